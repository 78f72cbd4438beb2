#pragma once

#include "core/Value.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include <string>

namespace quarvlua {

// A texture-atlas sprite a script made by tag, with draw offsets per animation like
// ModchartSprite's.
class ModchartAnimateSprite : public flxanimate::FlxAnimate {
  public:
    // The atlas folder and the player settings are passed on unchanged; antialiasing follows the
    // preference as it is now.
    explicit ModchartAnimateSprite(double x = 0, double y = 0, const std::string& path = "",
                                   const core::Value& settings = {});

    core::Value animOffsets = core::Value::map(core::Value::MapKeys::String);

    void playAnim(const std::string& name, bool forced = false, bool reverse = false, int startFrame = 0);
    void addOffset(const std::string& name, double x = 0, double y = 0);
};

} // namespace quarvlua
