#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/Object.hpp"

namespace platform {
class Texture;
struct Image;
} // namespace platform

namespace openfl::display {

// A 32-bit ARGB picture. Its pixels live in a platform texture, which keeps a
// memory copy and is uploaded to the GPU when next drawn after a change. A bitmap
// made "GPU-only" (disposeImage, for the cacheOnGPU preference) frees that memory
// copy, like OpenFL's bitmap that wraps a texture: it keeps its size and still
// draws, but it is no longer readable (getPixel32 gives 0, pixel writes and
// copies from it do nothing). Headless there is no GPU to hand the pixels to, so
// they stay in memory and readable.
class BitmapData : public core::Object {
  public:
    // The largest side a bitmap has: the size pictures from files are held to.
    static constexpr int maxSide = 16384;

    // A new w x h bitmap filled with `fillColor` (ARGB; opaque when not transparent); larger than
    // maxSide, an empty one (traced). Made inside a script call, it counts against the pictures
    // scripts may keep (core::ScriptSandbox::pictureBudget), and past that it throws a core::Error.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    explicit BitmapData(std::shared_ptr<platform::Texture> texture);
    ~BitmapData() override;

    // Decodes a PNG; null (and a trace) when it cannot be read.
    static core::Ref<BitmapData> fromFile(const std::string& path);
    static core::Ref<BitmapData> fromImage(const platform::Image& image);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    // Whether the CPU pixels can be read (false once GPU-only or disposed).
    bool readable() const;

    // Straight ARGB; 0 outside the bitmap or when unreadable.
    std::uint32_t getPixel32(int x, int y) const;
    // RGB without alpha.
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    void setPixel(int x, int y, std::uint32_t rgb) { setPixel32(x, y, 0xFF000000u | (rgb & 0xFFFFFF)); }
    // Replaces the pixels of a rectangle (clipped), transparent colours included.
    void fillRect(int x, int y, int w, int h, std::uint32_t argb);
    // Copies a rectangle of `source` to (destX, destY); with mergeAlpha it is drawn over.
    void copyPixels(const BitmapData& source, int srcX, int srcY, int w, int h, int destX, int destY,
                    bool mergeAlpha = false);
    // An independent copy; a GPU-only bitmap gives a transparent one of its size.
    core::Ref<BitmapData> clone() const;

    // Frees the pixels and the texture; the size becomes 0.
    void dispose();
    bool disposed() const { return texture_ == nullptr; }
    // Drops the memory copy when the running app draws on a GPU (see above); headless,
    // without an app or on the null renderer it does nothing.
    void disposeImage();

    // The texture the renderer draws (null once disposed).
    const std::shared_ptr<platform::Texture>& texture() const { return texture_; }
    // Call after writing the texture's pixels directly.
    void markChanged();

    void destroy() override;

  private:
    // Counts a picture a script makes against the scripts' picture budget; throws past it.
    void charge(int width, int height);
    std::shared_ptr<platform::Texture> texture_;
    std::size_t charged_ = 0; // bytes counted against that budget, given back when freed
    int width_ = 0, height_ = 0;
    bool transparent_ = true;
};

} // namespace openfl::display
