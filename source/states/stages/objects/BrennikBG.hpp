#pragma once

#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"

namespace states::stages::objects {

// A background figure that runs across the stage with the song clock, is shot once the song
// passes its strumTime, plays the shot once and then removes itself. Its place comes from the
// song position every frame, so seeking moves it too.
class BrennikBG : public flixel::FlxSprite {
  public:
    // Free for stages and scripts that time runners; nothing in the game reads it.
    static core::Value animationNotes;

    BrennikBG(double x, double y, bool goingRight);

    double ordnikSpeed = 0.7; // world units per millisecond of song time
    double endingOffset = 0;  // how far short of its base finishing point it stops
    bool goingRight = false;
    double strumTime = 0; // song time (ms) at which it reaches its finishing point

    // Re-arms the runner for another run: new place and direction, a new random finishing
    // offset and speed. The animation and strumTime stay as they are.
    void resetShit(double x, double y, bool goingRight);
    void update(float elapsed) override;
};

} // namespace states::stages::objects
