/*
 * Creates, edits, copies and frees pictures whose pixels sit in a shared platform texture, and
 * registers them for scripts. Sized bitmaps and clones are counted against the script picture
 * budget before their texture is made, and the amount is kept in the bitmap until dispose or the
 * destructor gives it back. Bitmaps that wrap an existing texture, including loaded images, are
 * not counted here. Reading and copying need the memory copy of the pixels, which disposeImage may
 * drop while the bitmap stays drawable.
 */
#include "flixel/openfl/display/BitmapData.hpp"

#include <algorithm>
#include <utility>

#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/util/FlxColor.hpp"
#include "platform/App.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Texture.hpp"

namespace openfl::display {

static_assert(BitmapData::maxSide == core::ScriptSandbox::maxBitmapSide, "one limit for pictures");

// Negative sides become 0, and a picture with either side too large becomes 0 x 0 instead of being
// cut down.
BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(std::max(0, width)), height_(std::max(0, height)), transparent_(transparent) {
    if (width_ > maxSide || height_ > maxSide) {
        core::trace("BitmapData: " + std::to_string(width_) + " x " + std::to_string(height_) +
                    " is larger than " + std::to_string(maxSide) + " pixels a side");
        width_ = height_ = 0;
    }
    // Charged before the texture is made, so a picture past the budget throws without its pixels
    // being allocated.
    charge(width_, height_);
    if (!transparent) fillColor |= 0xFF000000u;
    texture_ = platform::Texture::solid(width_, height_, fillColor);
}

// Counts four bytes a pixel, so 1024 x 1024 takes 4 MiB. The sandbox records the charge in
// charged_, the amount to be released later.
void BitmapData::charge(int width, int height) {
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (core::ScriptSandbox::chargePicture(bytes, charged_)) return;
    throw core::Error("BitmapData: " + std::to_string(width) + " x " + std::to_string(height) +
                      " would take the pictures scripts made past " +
                      std::to_string(core::ScriptSandbox::pictureBudget >> 20) + " MiB");
}

// The size follows the texture; a null texture gives a 0 x 0 bitmap that counts as disposed.
// charged_ stays 0, so a caller that wants the picture counted must set it, as clone does.
BitmapData::BitmapData(std::shared_ptr<platform::Texture> texture) : texture_(std::move(texture)) {
    if (texture_) {
        width_ = texture_->width();
        height_ = texture_->height();
    }
}

BitmapData::~BitmapData() {
    core::ScriptSandbox::releasePicture(charged_);
}

core::Ref<BitmapData> BitmapData::fromImage(const platform::Image& image) {
    if (image.empty()) return {};
    return core::make<BitmapData>(platform::Texture::create(image.width, image.height, image.rgba.data()));
}

// The image is traced by path, with the loader's reason when it gave one, and callers must be
// ready for a null result.
core::Ref<BitmapData> BitmapData::fromFile(const std::string& path) {
    std::string error;
    platform::Image image = platform::Image::load(path, &error);
    if (image.empty()) {
        core::trace("Could not load the image \"" + path + "\"" + (error.empty() ? "" : ": " + error));
        return {};
    }
    return fromImage(image);
}

bool BitmapData::readable() const { return texture_ && !texture_->memoryReleased(); }

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (!readable()) return 0;
    return texture_->getPixel32(x, y);
}

// On an opaque bitmap the alpha is forced to 255, so 0x00FF0000 is stored as 0xFFFF0000. Only a
// disposed bitmap is turned away here; the position is passed to the texture unchecked.
void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (!texture_) return;
    if (!transparent_) argb |= 0xFF000000u;
    texture_->setPixel32(x, y, argb);
}

void BitmapData::fillRect(int x, int y, int w, int h, std::uint32_t argb) {
    if (!texture_) return;
    if (!transparent_) argb |= 0xFF000000u;
    // Clips to the bitmap: x -5 with w 8 leaves columns 0 to 2. A rectangle wholly outside, or
    // with no size, ends with start at or past end and draws nothing.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    // Covering the whole bitmap is handed to the texture as one fill instead of a call for each
    // pixel.
    if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) {
        texture_->fill(argb);
        return;
    }
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col) texture_->setPixel32(col, row, argb);
}

void BitmapData::copyPixels(const BitmapData& source, int srcX, int srcY, int w, int h, int destX, int destY,
                            bool mergeAlpha) {
    // Both sides need their memory copy, because the loop works directly on the two byte arrays.
    if (!readable() || !source.readable()) return;
    const auto& src = source.texture_->pixels();
    auto& dst = texture_->mutablePixels();
    int sw = source.width_, sh = source.height_;
    for (int row = 0; row < h; ++row) {
        int sy = srcY + row, dy = destY + row;
        // Clipping is done per row and per column against both bitmaps, so source and destination
        // stay in step when either rectangle hangs over an edge.
        if (sy < 0 || sy >= sh || dy < 0 || dy >= height_) continue;
        for (int col = 0; col < w; ++col) {
            int sx = srcX + col, dx = destX + col;
            if (sx < 0 || sx >= sw || dx < 0 || dx >= width_) continue;
            // Four bytes a pixel, rows packed without gaps, alpha in the last byte.
            const std::uint8_t* s = &src[(std::size_t(sy) * sw + sx) * 4];
            std::uint8_t* d = &dst[(std::size_t(dy) * width_ + dx) * 4];
            if (!mergeAlpha) {
                std::copy(s, s + 4, d);
            } else {
                // Premultiplied "over".
                unsigned inv = 255 - s[3];
                // Adding 127 rounds the division to nearest. With source 100 at alpha 128 over
                // 200, inv is 127 and the result is 100 + 100 = 200. A premultiplied colour is at
                // most its alpha, so the sum stays within 255.
                for (int c = 0; c < 4; ++c) d[c] = std::uint8_t(s[c] + (d[c] * inv + 127) / 255);
            }
        }
    }
    // Copied pixels may carry any alpha, so an opaque bitmap has every alpha byte set back to 255.
    if (!transparent_)
        for (std::size_t i = 3; i < dst.size(); i += 4) dst[i] = 255;
    // The bytes were written past the texture's own setters, so it has to be told to upload them
    // again.
    texture_->markDirty();
}

core::Ref<BitmapData> BitmapData::clone() const {
    if (!texture_) return core::make<BitmapData>(0, 0);
    // Without a memory copy there is nothing to read, and null is passed in place of the pixels.
    const std::uint8_t* pixels = readable() ? texture_->pixels().data() : nullptr;
    // The constructor used below does not charge, so the copy is counted here first and the amount
    // handed to it, to be released when the copy is freed.
    std::size_t charged = 0;
    if (!core::ScriptSandbox::chargePicture(std::size_t(width_) * std::size_t(height_) * 4, charged))
        throw core::Error("BitmapData: a copy of " + std::to_string(width_) + " x " + std::to_string(height_) +
                          " would take the pictures scripts made past " +
                          std::to_string(core::ScriptSandbox::pictureBudget >> 20) + " MiB");
    auto copy = core::make<BitmapData>(
        platform::Texture::create(width_, height_, pixels, platform::Texture::Alpha::Premultiplied));
    // The wrapping constructor leaves the charge at 0 and transparent at true, so both are set by
    // hand.
    copy->charged_ = charged;
    copy->transparent_ = transparent_;
    return copy;
}

void BitmapData::dispose() {
    // The exchange leaves 0 behind, so a second dispose or the destructor does not give the same
    // bytes back twice.
    core::ScriptSandbox::releasePicture(std::exchange(charged_, 0));
    // Drops only this bitmap's share; a texture also held elsewhere lives on.
    texture_.reset();
    width_ = height_ = 0;
}

void BitmapData::disposeImage() {
    // Without a GPU the memory copy is the only copy; keep it.
    platform::App* app = platform::App::current();
    if (!texture_ || !app || app->headless() || app->renderer().isNull()) return;
    app->renderer().releaseMemoryCopy(*texture_);
}

void BitmapData::markChanged() {
    if (texture_) texture_->markDirty();
}

void BitmapData::destroy() {
    dispose();
    core::Object::destroy();
}

} // namespace openfl::display

using openfl::display::BitmapData;

namespace {
// Rectangles come from scripts as any object with x, y, width and height.
int rectPart(const core::Value& rect, const char* name) {
    return core::Reflect::getProperty(rect, name).toInt();
}
} // namespace

REFLECT(BitmapData, "openfl.display.BitmapData")
    .ctorFn([](core::Args a) -> core::Value {
        // Without two leading numbers the script gets an empty value instead of a bitmap.
        if (a.size() < 2 || !a[0].isNumber() || !a[1].isNumber()) return {};
        // Compared as floating point before toInt narrows the sizes. Scripts get an error here,
        // where the constructor itself only traces and makes an empty bitmap.
        if (a[0].toFloat() > BitmapData::maxSide || a[1].toFloat() > BitmapData::maxSide)
            throw core::Error("BitmapData: " + a[0].toString() + " x " + a[1].toString() +
                              " is larger than " + std::to_string(BitmapData::maxSide) + " pixels a side");
        // A missing or null third argument means transparent, and a fill that is not a number
        // becomes opaque white.
        bool transparent = a.size() > 2 && !a[2].isNull() ? a[2].truthy() : true;
        std::uint32_t fill = a.size() > 3 && a[3].isNumber() ? core::Convert<flixel::util::FlxColor>::from(a[3]).argb()
                                                              : 0xFFFFFFFFu;
        return core::Value(core::make<BitmapData>(a[0].toInt(), a[1].toInt(), transparent, fill));
    })
    .property("width", &BitmapData::width)
    .property("height", &BitmapData::height)
    .property("transparent", &BitmapData::transparent)
    .property("readable", &BitmapData::readable)
    .method("getPixel32", &BitmapData::getPixel32)
    .method("getPixel", &BitmapData::getPixel)
    .method("setPixel32",
            [](BitmapData& self, int x, int y, flixel::util::FlxColor c) { self.setPixel32(x, y, c.argb()); })
    .method("setPixel", [](BitmapData& self, int x, int y, flixel::util::FlxColor c) { self.setPixel(x, y, c.argb()); })
    .method("fillRect", [](BitmapData& self, core::Value rect, flixel::util::FlxColor color) {
        self.fillRect(rectPart(rect, "x"), rectPart(rect, "y"), rectPart(rect, "width"), rectPart(rect, "height"),
                      color.argb());
    })
    .method("clone", &BitmapData::clone)
    .method("dispose", &BitmapData::dispose)
    .method("disposeImage", &BitmapData::disposeImage)
    .staticMethod("fromFile", &BitmapData::fromFile);
