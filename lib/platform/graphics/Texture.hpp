#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Image;

// A picture the renderer can draw. The pixels live in memory in premultiplied
// RGBA (a transparent texel is all zero) on every backend, so reading a pixel
// works headless; the GL backend uploads them when the texture is next drawn
// after a change. Once uploaded, the memory copy can be dropped
// (Renderer::releaseMemoryCopy) so only the GPU holds the pixels: the size stays
// known and it still draws, but reads give transparent and writes do nothing
// until replace() gives it new pixels.
class Texture {
  public:
    enum class Alpha { Straight, Premultiplied };

    // `rgba` may be null (a transparent texture). Straight input is premultiplied here.
    static std::shared_ptr<Texture> create(int width, int height, const std::uint8_t* rgba = nullptr,
                                           Alpha alpha = Alpha::Straight);
    // From a decoded picture, or straight from a PNG file (nullptr with `error` set when unreadable).
    static std::shared_ptr<Texture> fromImage(const Image& image);
    static std::shared_ptr<Texture> loadPng(const std::string& path, std::string* error = nullptr);
    // A texture filled with one straight ARGB colour (0xAARRGGBB).
    static std::shared_ptr<Texture> solid(int width, int height, std::uint32_t argb);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }

    // Premultiplied RGBA, width*height*4 bytes; empty once the memory copy is dropped.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Whether only the GPU holds the pixels.
    bool memoryReleased() const { return memoryReleased_; }
    // Straight ARGB at (x, y), as it was written (a see-through texel keeps its colour); 0 outside
    // the texture.
    std::uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, std::uint32_t argb);
    void fill(std::uint32_t argb);
    // Replaces a rectangle (clipped to the texture) from straight or premultiplied RGBA rows of w pixels.
    void update(int x, int y, int w, int h, const std::uint8_t* rgba, Alpha alpha = Alpha::Straight);
    // Replaces everything; resizes when the size differs.
    void replace(int width, int height, const std::uint8_t* rgba, Alpha alpha = Alpha::Straight);
    // Direct access; call markDirty() after writing. Empty once the memory copy is dropped.
    std::vector<std::uint8_t>& mutablePixels() {
        dropStraight();
        return pixels_;
    }
    // A dropped memory copy has nothing newer to upload, unless the writer refilled it whole.
    void markDirty();

    // Backend state (GL texture name, whether the memory copy is newer than the GPU's).
    unsigned glName() const { return glName_; }
    void setGlName(unsigned name) { glName_ = name; }
    bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }
    // For a render target's texture the GPU copy is the real one: memory is refreshed by read-back.
    bool gpuOwned() const { return gpuOwned_; }
    void setGpuOwned(bool v) { gpuOwned_ = v; }
    // Frees the memory copy; for backends, after they have uploaded it (see Renderer).
    void discardMemoryCopy();

  private:
    Texture(int width, int height);
    int width_, height_;
    std::uint64_t id_;
    std::vector<std::uint8_t> pixels_;
    // Straight RGBA of every texel, kept only while some texel's colour lives nowhere else: one of
    // alpha 0 over a colour other than black, which premultiplying blanks. Direct pixel writes
    // drop it (what they write is premultiplied and stands for itself).
    std::vector<std::uint8_t> straight_;
    void dropStraight() { std::vector<std::uint8_t>().swap(straight_); }
    // Makes the straight copy from the premultiplied pixels, when there is none yet.
    void startStraight();
    // Writes straight rows of w texels at (x0, y0) into the copy, starting it when they hold a
    // colour the premultiplied pixels cannot keep.
    void keepStraight(int x0, int y0, int w, int h, const std::uint8_t* rows, std::size_t rowStride);
    unsigned glName_ = 0;
    bool dirty_ = true;
    bool gpuOwned_ = false;
    bool memoryReleased_ = false;
};

// GL names released by textures, targets and programs; the GL renderer deletes them
// on the main thread at its next flush, and nothing is kept when no GL renderer exists.
struct GpuGarbage {
    static void releaseTexture(unsigned name);
    static void releaseFramebuffer(unsigned name);
    static void releaseProgram(unsigned name);
    static void setCollecting(bool on);
    static std::vector<unsigned> takeTextures();
    static std::vector<unsigned> takeFramebuffers();
    static std::vector<unsigned> takePrograms();
};

} // namespace platform
