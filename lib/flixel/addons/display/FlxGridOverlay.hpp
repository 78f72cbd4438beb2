#pragma once
#include "core/Object.hpp"
#include "flixel/util/FlxColor.hpp"

namespace openfl::display {
class BitmapData;
}
namespace flixel {
class FlxSprite;
}

namespace flixel::addons::display {

// Checkerboards: cells of cellW x cellH in two colours, the first at the
// top-left. With `alternate` each row starts with the other colour (a
// checkerboard), else every row is the same (columns).
class FlxGridOverlay {
  public:
    // Width or height <= 0: the game's size.
    static core::Ref<FlxSprite> create(int cellWidth, int cellHeight, int width = -1, int height = -1,
                                       bool alternate = true, util::FlxColor color1 = util::FlxColor(0xFFE7E6E6u),
                                       util::FlxColor color2 = util::FlxColor(0xFFD9D5D5u));
    static core::Ref<openfl::display::BitmapData> createGrid(int cellWidth, int cellHeight, int width, int height,
                                                             bool alternate = true,
                                                             util::FlxColor color1 = util::FlxColor(0xFFE7E6E6u),
                                                             util::FlxColor color2 = util::FlxColor(0xFFD9D5D5u));
};

} // namespace flixel::addons::display
