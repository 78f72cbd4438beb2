#pragma once

#include "flixel/text/FlxText.hpp"

namespace quarvlua {

// One script message line on the play screen: white 16-pixel text with a black outline, fixed
// on screen, fading out during the last of its six seconds.
class DebugLuaText : public flixel::text::FlxText {
  public:
    DebugLuaText();

    // Seconds left to live.
    double disableTime = 6;

    void update(float elapsed) override;
};

} // namespace quarvlua
