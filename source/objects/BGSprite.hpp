#pragma once

#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"

#include <optional>
#include <string>
#include <vector>

namespace objects {

// A piece of stage scenery: a still image (inactive, so it costs no update), a block the owner
// paints, or atlas animations whose first one is the idle that `dance` replays.
class BGSprite : public flixel::FlxSprite {
  public:
    BGSprite(const core::Value& image = {}, double x = 0, double y = 0, double scrollX = 1,
             double scrollY = 1, const std::optional<std::vector<std::string>>& animArray = std::nullopt,
             bool loop = false);

    // The animation `dance` plays; null for a still sprite.
    core::Value idleAnim;

    void dance(bool forceplay = false);
};

} // namespace objects
