/*
 * Builds two randomised smoke sprites, mirrored and moving in opposite directions, and leaves
 * their motion to velocity. The owner fades both at once through the group's alpha.
 */
#include "states/stages/objects/VornhalFog.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/BGSprite.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/math/FlxRandom.hpp"

#include "core/Reflect.hpp"

namespace states::stages::objects {

namespace {

// The sign of the speed range gives the direction: 15 to 22 drifts right, -22 to -15 drifts left.
// Height, size and speed are drawn anew for each sprite, so the two banks do not look like copies.
core::Ref<::objects::BGSprite> smoke(double x, double minSpeed, double maxSpeed, bool mirrored) {
    flixel::math::FlxRandom& random = *flixel::FlxG::random;
    auto sprite = core::make<::objects::BGSprite>("smoke", x, 660 + random.float_(-20, 20), 1.2, 1.05);
    sprite->setGraphicSize(static_cast<int>(sprite->width * random.float_(1.1, 1.22)));
    sprite->updateHitbox();
    sprite->velocity->x = random.float_(minSpeed, maxSpeed);
    // Still background sprites skip their update; this one has to move.
    sprite->active = true;
    sprite->antialiasing = backend::ClientPrefs::data && backend::ClientPrefs::data->antialiasing;
    sprite->flipX = mirrored;
    return sprite;
}

} // namespace

VornhalFog::VornhalFog() : FlxSpriteGroup(0, 0) {
    set_alpha(0);
    set_blend(BlendMode::ADD);
    add(smoke(-1350, 15, 22, false));
    add(smoke(1750, -22, -15, true));
}

} // namespace states::stages::objects

REFLECT(states::stages::objects::VornhalFog, "states.stages.objects.VornhalFog",
        flixel::group::FlxSpriteGroup)
    .ctor<>();
