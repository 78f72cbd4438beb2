/*
 * Advances a sprite's current animation by the frame time multiplied by the controller's own
 * timeScale and, while followGlobalSpeed is set, by the global animation speed; install builds
 * such a controller and hands it to the sprite.
 */
#include "backend/animation/QuarvAnimationController.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"

namespace backend::animation {

QuarvAnimationController::QuarvAnimationController(flixel::FlxSprite* sprite)
    : flixel::animation::FlxAnimationController(sprite) {
    followGlobalSpeed = true;
}

void QuarvAnimationController::update(double elapsed) {
    // Sprites here are never pre-rotated, so without a current animation there is nothing to do.
    if (!curAnim) return;
    double speed = timeScale;
    // With a timeScale of 1.5 and a global scale of 2, an elapsed of 0.01 moves the animation on
    // by 0.03; with the flag off, by 0.015.
    if (followGlobalSpeed) speed *= flixel::FlxG::animationTimeScale;
    curAnim->update(elapsed * speed);
}

core::Ref<QuarvAnimationController> QuarvAnimationController::install(flixel::FlxSprite* sprite) {
    auto controller = core::make<QuarvAnimationController>(sprite);
    if (sprite) sprite->set_animation(controller);
    return controller;
}

REFLECT(backend::animation::QuarvAnimationController, "backend.animation.QuarvAnimationController",
        flixel::animation::FlxAnimationController)
    .ctor<flixel::FlxSprite*>();

} // namespace backend::animation
