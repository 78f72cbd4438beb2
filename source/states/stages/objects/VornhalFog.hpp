#pragma once

#include "flixel/group/FlxSpriteGroup.hpp"

namespace states::stages::objects {

// Two banks of smoke drifting towards each other, drawn additively; the group's alpha sets how
// strongly they show (0 at first).
class VornhalFog : public flixel::group::FlxSpriteGroup {
  public:
    VornhalFog();
};

} // namespace states::stages::objects
