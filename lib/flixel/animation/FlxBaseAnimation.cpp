/*
 * Records the sprite frame index an animation stands on and passes it to the controller while that
 * animation is current.
 */
#include "flixel/animation/FlxBaseAnimation.hpp"

#include "core/Reflect.hpp"
#include "flixel/animation/FlxAnimationController.hpp"

namespace flixel::animation {

void FlxBaseAnimation::setCurIndex(int index) {
    curIndex_ = index;
    // Only the playing animation moves the sprite.
    if (parent && parent->curAnim.get() == this) parent->onFrameShown(index);
}

void FlxBaseAnimation::destroy() {
    // From here on setCurIndex still stores the index but no longer reaches the controller.
    parent = nullptr;
    core::Object::destroy();
}

} // namespace flixel::animation

using flixel::animation::FlxBaseAnimation;

REFLECT(FlxBaseAnimation, "flixel.animation.FlxBaseAnimation")
    .field("name", &FlxBaseAnimation::name)
    .property("curIndex", &FlxBaseAnimation::curIndex, &FlxBaseAnimation::setCurIndex);
