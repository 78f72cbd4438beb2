#pragma once

#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"

#include <string>

namespace quarvlua {

// A sprite a script made by tag, with draw offsets per animation that its playAnim applies.
class ModchartSprite : public flixel::FlxSprite {
  public:
    // Antialiasing follows the preference as it is now; later changes do not reach the sprite.
    explicit ModchartSprite(double x = 0, double y = 0);

    // Animation name -> [x, y].
    core::Value animOffsets = core::Value::map(core::Value::MapKeys::String);

    // Plays the animation; a name with an offset entry moves the draw offset to it, any other
    // name leaves the offset as it was.
    void playAnim(const std::string& name, bool forced = false, bool reverse = false, int startFrame = 0);
    void addOffset(const std::string& name, double x = 0, double y = 0);

    // What both script sprite kinds do after starting an animation.
    static void applyOffset(const core::Value& animOffsets, flixel::math::FlxPoint& offset,
                            const std::string& name);
};

} // namespace quarvlua
