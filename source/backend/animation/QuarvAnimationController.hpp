#pragma once

#include "flixel/animation/FlxAnimationController.hpp"

namespace backend::animation {

// The animation controller of notes, receptors, splashes and characters. It is the
// framework's controller, except that it can be told to ignore the global animation
// speed (which the play state ties to the song's playback rate).
class QuarvAnimationController : public flixel::animation::FlxAnimationController {
  public:
    explicit QuarvAnimationController(flixel::FlxSprite* sprite);

    void update(double elapsed) override;

    // Installs a new controller on `sprite` in place of its current one.
    static core::Ref<QuarvAnimationController> install(flixel::FlxSprite* sprite);
};

} // namespace backend::animation
