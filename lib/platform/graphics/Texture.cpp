/*
 * Keeps a texture's pixels in memory as premultiplied RGBA, and starts a second, straight copy
 * once a see-through texel carries a colour that premultiplying would blank. Writes store the
 * premultiplied form first, then update or drop the straight copy, and finally raise the dirty
 * flag that tells a backend to upload. Reads use the straight copy when there is one, else divide
 * the alpha back out. The end of the code is a locked store of GL names waiting for deletion, so a
 * destructor needs no GL context.
 */
#include "platform/graphics/Texture.hpp"

#include "platform/graphics/Image.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace platform {

namespace {
// Ids start at 1, and the atomic step keeps them distinct when textures are made on several
// threads.
std::atomic<std::uint64_t> g_nextId{1};

// Adding 127 rounds to the nearest: c = 3 at a = 128 is 384 + 127 = 511, over 255 gives 2, where
// plain division gives 1.
inline std::uint8_t mulDiv255(unsigned c, unsigned a) {
    return std::uint8_t((c * a + 127) / 255);
}

void copyRow(std::uint8_t* dst, const std::uint8_t* src, int n, Texture::Alpha alpha) {
    if (alpha == Texture::Alpha::Premultiplied) {
        std::memcpy(dst, src, std::size_t(n) * 4);
        return;
    }
    for (int i = 0; i < n; ++i, dst += 4, src += 4) {
        unsigned a = src[3];
        dst[0] = mulDiv255(src[0], a);
        dst[1] = mulDiv255(src[1], a);
        dst[2] = mulDiv255(src[2], a);
        dst[3] = std::uint8_t(a);
    }
}

// Takes 0xAARRGGBB and writes bytes in R, G, B, A order: 0x80FF0000 becomes 128, 0, 0, 128.
void premultiplyArgb(std::uint32_t argb, std::uint8_t* out) {
    unsigned a = argb >> 24;
    out[0] = mulDiv255((argb >> 16) & 0xff, a);
    out[1] = mulDiv255((argb >> 8) & 0xff, a);
    out[2] = mulDiv255(argb & 0xff, a);
    out[3] = std::uint8_t(a);
}

// A see-through texel over a colour: premultiplied, its colour is gone.
inline bool loses(const std::uint8_t* px) {
    return px[3] == 0 && (px[0] | px[1] | px[2]) != 0;
}

struct Garbage {
    std::mutex mutex;
    // While false, put() forgets names instead of storing them, so the lists cannot grow with
    // nobody to empty them.
    bool collecting = false;
    std::vector<unsigned> textures, framebuffers, programs;
};
// Built on first use, which C++ makes thread-safe, so no start-up order matters.
Garbage& garbage() {
    static Garbage g;
    return g;
}
// The member pointer picks the list. Name 0 means no GL object was ever made. The flag is read
// under the lock, so no name can slip in after setCollecting(false) has cleared the lists.
void put(std::vector<unsigned> Garbage::*list, unsigned name) {
    if (name == 0) return;
    Garbage& g = garbage();
    std::lock_guard lock(g.mutex);
    if (g.collecting) (g.*list).push_back(name);
}
// Swaps the list out under the lock, so the caller can make its GL calls without holding it.
std::vector<unsigned> take(std::vector<unsigned> Garbage::*list) {
    Garbage& g = garbage();
    std::lock_guard lock(g.mutex);
    std::vector<unsigned> out;
    out.swap(g.*list);
    return out;
}
} // namespace

// The sizes are clamped first because pixels_ is sized from them; this relies on their being
// declared before it.
Texture::Texture(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), id_(g_nextId++),
      pixels_(std::size_t(width_) * height_ * 4, 0) {}

Texture::~Texture() {
    GpuGarbage::releaseTexture(glName_);
}

std::shared_ptr<Texture> Texture::create(int width, int height, const std::uint8_t* rgba, Alpha alpha) {
    std::shared_ptr<Texture> t(new Texture(width, height));
    if (rgba) {
        for (int y = 0; y < t->height_; ++y)
            copyRow(&t->pixels_[std::size_t(y) * t->width_ * 4], rgba + std::size_t(y) * t->width_ * 4,
                    t->width_, alpha);
        if (alpha == Alpha::Straight)
            t->keepStraight(0, 0, t->width_, t->height_, rgba, std::size_t(t->width_) * 4);
    }
    return t;
}

// Texels of alpha 0 start as black, since their colour is already gone. The clamp to 255 covers
// texels holding more colour than alpha.
void Texture::startStraight() {
    if (!straight_.empty()) return;
    straight_.resize(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        for (int c = 0; c < 3; ++c)
            straight_[i + c] = a == 0 ? 0 : std::uint8_t(std::min(255u, (pixels_[i + c] * 255u + a / 2) / a));
        straight_[i + 3] = std::uint8_t(a);
    }
}

void Texture::keepStraight(int x0, int y0, int w, int h, const std::uint8_t* rows, std::size_t rowStride) {
    // Until a coloured see-through texel turns up, no second copy is paid for. Once it exists, all
    // straight rows must go into it, because getPixel32 then reads nothing else.
    if (straight_.empty()) {
        bool needed = false;
        for (int row = 0; row < h && !needed; ++row)
            for (int i = 0; i < w && !needed; ++i)
                needed = loses(rows + row * rowStride + std::size_t(i) * 4);
        if (!needed) return;
        startStraight();
    }
    for (int row = 0; row < h; ++row)
        std::memcpy(&straight_[(std::size_t(y0 + row) * width_ + x0) * 4], rows + row * rowStride,
                    std::size_t(w) * 4);
}

std::shared_ptr<Texture> Texture::fromImage(const Image& image) {
    return create(image.width, image.height, image.rgba.empty() ? nullptr : image.rgba.data());
}

std::shared_ptr<Texture> Texture::loadPng(const std::string& path, std::string* error) {
    Image img = Image::load(path, error);
    if (img.empty()) return nullptr;
    return fromImage(img);
}

std::shared_ptr<Texture> Texture::solid(int width, int height, std::uint32_t argb) {
    std::shared_ptr<Texture> t(new Texture(width, height));
    t->fill(argb);
    return t;
}

std::uint32_t Texture::getPixel32(int x, int y) const {
    if (memoryReleased_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::size_t at = (std::size_t(y) * width_ + x) * 4;
    // The written bytes come back exactly here. Through the premultiplied pixels, 200 at alpha 2
    // is stored as 2 and would read back as 255.
    if (!straight_.empty()) {
        const std::uint8_t* s = &straight_[at];
        return (std::uint32_t(s[3]) << 24) | (std::uint32_t(s[0]) << 16) | (std::uint32_t(s[1]) << 8) | s[2];
    }
    const std::uint8_t* p = &pixels_[at];
    unsigned a = p[3];
    if (a == 0) return 0;
    auto un = [a](unsigned c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return (a << 24) | (un(p[0]) << 16) | (un(p[1]) << 8) | un(p[2]);
}

void Texture::setPixel32(int x, int y, std::uint32_t argb) {
    if (memoryReleased_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    premultiplyArgb(argb, &pixels_[(std::size_t(y) * width_ + x) * 4]);
    const std::uint8_t px[4] = {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb),
                                std::uint8_t(argb >> 24)};
    keepStraight(x, y, 1, 1, px, 4);
    dirty_ = true;
}

void Texture::fill(std::uint32_t argb) {
    if (memoryReleased_) return;
    std::uint8_t px[4];
    premultiplyArgb(argb, px);
    for (std::size_t i = 0; i < pixels_.size(); i += 4)
        std::memcpy(&pixels_[i], px, 4);
    // No old texel survives a fill, so the straight copy is rebuilt only for a colour such as
    // 0x00FF0000.
    dropStraight();
    const std::uint8_t straight[4] = {std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb),
                                      std::uint8_t(argb >> 24)};
    if (loses(straight)) {
        straight_.resize(pixels_.size());
        for (std::size_t i = 0; i < straight_.size(); i += 4)
            std::memcpy(&straight_[i], straight, 4);
    }
    dirty_ = true;
}

void Texture::update(int x, int y, int w, int h, const std::uint8_t* rgba, Alpha alpha) {
    if (!rgba || memoryReleased_) return;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0; row < y1; ++row) {
        // The source keeps its stride of w texels even when clipped: x = -2 with w = 5 starts two
        // texels into each row and copies three.
        const std::uint8_t* src = rgba + (std::size_t(row - y) * w + (x0 - x)) * 4;
        copyRow(&pixels_[(std::size_t(row) * width_ + x0) * 4], src, x1 - x0, alpha);
    }
    if (alpha == Alpha::Straight) {
        keepStraight(x0, y0, x1 - x0, y1 - y0, rgba + (std::size_t(y0 - y) * w + (x0 - x)) * 4,
                     std::size_t(w) * 4);
    } else if (!straight_.empty()) {
        // Premultiplied rows say nothing more than their pixels: read back from those.
        dropStraight();
    }
    dirty_ = true;
}

void Texture::replace(int width, int height, const std::uint8_t* rgba, Alpha alpha) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // This must be cleared, and the pixels sized, before update(), which ignores a released
    // texture. The GL name is kept, so the next upload reuses it at the new size.
    memoryReleased_ = false;
    pixels_.assign(std::size_t(width_) * height_ * 4, 0);
    dropStraight();
    if (rgba) update(0, 0, width_, height_, rgba, alpha);
    dirty_ = true;
}

// A released 64x64 texture counts as refilled only when mutablePixels() holds all 16384 bytes
// again. Otherwise the flag stays off and nothing empty is uploaded.
void Texture::markDirty() {
    if (memoryReleased_ && pixels_.size() == std::size_t(width_) * height_ * 4 && !pixels_.empty())
        memoryReleased_ = false;
    dirty_ = !memoryReleased_;
}

void Texture::discardMemoryCopy() {
    std::vector<std::uint8_t>().swap(pixels_); // clear() alone keeps the allocation
    dropStraight();
    memoryReleased_ = true;
    dirty_ = false;
}

void GpuGarbage::releaseTexture(unsigned name) {
    put(&Garbage::textures, name);
}
void GpuGarbage::releaseFramebuffer(unsigned name) {
    put(&Garbage::framebuffers, name);
}
void GpuGarbage::releaseProgram(unsigned name) {
    put(&Garbage::programs, name);
}
void GpuGarbage::setCollecting(bool on) {
    Garbage& g = garbage();
    std::lock_guard lock(g.mutex);
    g.collecting = on;
    // Names still waiting are forgotten, as nobody will take them now.
    if (!on) {
        g.textures.clear();
        g.framebuffers.clear();
        g.programs.clear();
    }
}
std::vector<unsigned> GpuGarbage::takeTextures() {
    return take(&Garbage::textures);
}
std::vector<unsigned> GpuGarbage::takeFramebuffers() {
    return take(&Garbage::framebuffers);
}
std::vector<unsigned> GpuGarbage::takePrograms() {
    return take(&Garbage::programs);
}

} // namespace platform
