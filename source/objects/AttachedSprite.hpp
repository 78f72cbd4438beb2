#pragma once

#include "flixel/FlxSprite.hpp"

#include <string>

namespace objects {

// A sprite that sticks to another one: each frame it takes the followed sprite's position plus
// an offset, its scroll factor and, by switches, its angle, alpha and visibility.
class AttachedSprite : public flixel::FlxSprite {
  public:
    // With an animation prefix the file is an atlas looping "idle" (when `loop`); with only a
    // file, a still image; with neither, no graphic (the owner gives it one).
    explicit AttachedSprite(const std::string& file = "", const std::string& anim = "",
                            const std::string& library = "", bool loop = false);

    core::Ref<flixel::FlxSprite> sprTracker;
    double xAdd = 0;
    double yAdd = 0;
    double angleAdd = 0;
    double alphaMult = 1;
    bool copyAngle = true;
    bool copyAlpha = true;
    bool copyVisible = false;

    void update(float elapsed) override;
};

} // namespace objects
