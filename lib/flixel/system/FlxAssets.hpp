#pragma once

#include "core/Object.hpp"

#include <string>

namespace openfl::display {
class BitmapData;
}
namespace flixel::graphics {
class FlxGraphic;
}

namespace flixel::system {

// The framework's built-in pictures, drawn in code (there are no image files
// behind them).
class FlxAssets {
public:
    // The key the cross-hair is cached under.
    static const std::string CURSOR_CROSS_KEY;

    // A fresh 40 x 40 cross-hair: a 2 px white cross through the centre with a
    // 1 px black rim and a 4 px hole in the middle, on transparent pixels.
    static core::Ref<openfl::display::BitmapData> drawCursorCross();
    // The cross-hair as a cached graphic that survives cache clears
    // (loadGraphic(FlxAssets::graphicCursorCross())).
    static core::Ref<graphics::FlxGraphic> graphicCursorCross();
};

} // namespace flixel::system
