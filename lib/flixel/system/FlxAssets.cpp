/*
 * Draws a 40 by 40 crosshair in code and hands it out as a shared graphic, so no image file is
 * needed. The cache is asked first, and the drawing is done only when the key is not found there.
 */
#include "flixel/system/FlxAssets.hpp"

#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"

#include "core/Reflect.hpp"

#include <cstdlib>

namespace flixel::system {

const std::string FlxAssets::CURSOR_CROSS_KEY = "flixel/images/cursorCross";

core::Ref<openfl::display::BitmapData> FlxAssets::drawCursorCross() {
    constexpr int kSize = 40, kMid = kSize / 2, kHole = 2;
    auto bitmap = core::make<openfl::display::BitmapData>(kSize, kSize, true, 0x00000000u);
    // Distance of a pixel from the centre line, as the two middle rows/columns
    // (19 and 20) are the line itself.
    auto fromLine = [](int i) { return i < kMid ? kMid - 1 - i : i - kMid; };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Columns 19 and 20 give 0, 18 and 21 give 1, and 0 and 39 give 19.
            const int dx = fromLine(x), dy = fromLine(y);
            // Along the horizontal arm (dy small) or the vertical one (dx small), off the hole.
            const bool armH = dx >= kHole, armV = dy >= kHole;
            // White arms are two pixels wide with a black edge. Pixel (20,10) has dx 0 and dy 9,
            // so it is white; (21,10) has dx 1 and is black; (19,19) has both 0 and stays
            // transparent.
            if ((dy == 0 && armH) || (dx == 0 && armV))
                bitmap->setPixel32(x, y, 0xFFFFFFFFu);
            else if ((dy == 1 && dx >= kHole - 1) || (dx == 1 && dy >= kHole - 1) ||
                     (dy == 0 && dx == kHole - 1) || (dx == 0 && dy == kHole - 1))
                bitmap->setPixel32(x, y, 0xFF000000u);
        }
    return bitmap;
}

core::Ref<graphics::FlxGraphic> FlxAssets::graphicCursorCross() {
    auto& cache = frontEnds::BitmapFrontEnd::instance();
    if (auto cached = cache.get(CURSOR_CROSS_KEY)) return cached;
    auto graphic = graphics::FlxGraphic::fromBitmapData(drawCursorCross(), false, CURSOR_CROSS_KEY);
    if (graphic) {
        // Keeps the cached graphic when states switch or no sprite uses it.
        graphic->persist = true;
        graphic->destroyOnNoUse = false;
    }
    return graphic;
}

namespace {
// Empty type that carries the reflected name, as only a static method is registered.
struct FlxAssetsTag : core::Object {};
} // namespace

} // namespace flixel::system

REFLECT(flixel::system::FlxAssetsTag, "flixel.system.FlxAssets")
    .staticMethod("getGraphicCursorCross", &flixel::system::FlxAssets::graphicCursorCross);
