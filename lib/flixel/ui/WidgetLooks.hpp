#pragma once

#include "flixel/graphics/FlxGraphic.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace openfl::display {
class BitmapData;
}

namespace flixel::ui::looks {

// The widgets' pictures are painted by code, once per size, and kept in the
// graphic cache under `key`.
core::Ref<graphics::FlxGraphic> painted(const std::string& key, int width, int height,
                                        const std::function<void(openfl::display::BitmapData&)>& paint);

// A filled rectangle with a one-pixel frame.
void box(openfl::display::BitmapData& bitmap, int x, int y, int w, int h, std::uint32_t fill,
         std::uint32_t frame);
// A raised button face: light top-left edge, dark bottom-right edge.
void bevel(openfl::display::BitmapData& bitmap, int x, int y, int w, int h, std::uint32_t face,
           std::uint32_t light, std::uint32_t dark);

} // namespace flixel::ui::looks
