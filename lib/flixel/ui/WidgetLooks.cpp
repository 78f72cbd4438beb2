/*
 * Paints widget pictures into bitmaps and shares them through the graphic cache, with helpers for
 * framed boxes and bevelled faces.
 */
#include "flixel/ui/WidgetLooks.hpp"

#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"

namespace flixel::ui::looks {

// A cached picture is returned without a look at the size or the painter, so the key must differ
// wherever either does.
core::Ref<graphics::FlxGraphic> painted(const std::string& key, int width, int height,
                                        const std::function<void(openfl::display::BitmapData&)>& paint) {
    auto& cache = system::frontEnds::BitmapFrontEnd::instance();
    if (auto cached = cache.get(key)) {
        if (cached->isLoaded()) return cached;
        cache.removeKey(key); // destroyed under its key: paint it again
    }
    auto bitmap = core::make<openfl::display::BitmapData>(std::max(1, width), std::max(1, height), true, 0u);
    paint(*bitmap);
    bitmap->markChanged();
    return graphics::FlxGraphic::fromBitmapData(bitmap, false, key);
}

void box(openfl::display::BitmapData& b, int x, int y, int w, int h, std::uint32_t fill,
         std::uint32_t frame) {
    b.fillRect(x, y, w, h, frame);
    if (w > 2 && h > 2) b.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

void bevel(openfl::display::BitmapData& b, int x, int y, int w, int h, std::uint32_t face,
           std::uint32_t light, std::uint32_t dark) {
    // Each fill covers part of the one before, so the order matters. At 10 by 10, a black outline
    // is left around a dark 8 by 8, a light 7 by 7 and a 6 by 6 face, which leaves light at the
    // top left and dark at the bottom right.
    b.fillRect(x, y, w, h, 0xFF000000u);
    if (w <= 2 || h <= 2) return;
    b.fillRect(x + 1, y + 1, w - 2, h - 2, dark);
    b.fillRect(x + 1, y + 1, w - 3, h - 3, light);
    b.fillRect(x + 2, y + 2, w - 4, h - 4, face);
}

} // namespace flixel::ui::looks
