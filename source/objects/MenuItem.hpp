#pragma once

#include "flixel/FlxSprite.hpp"
#include "flixel/util/FlxColor.hpp"

#include <string>

namespace objects {

// A week's title picture in a story week list: glides towards the slot of its targetY (slot 0 at
// y 480, slots 120 apart) and, once its week is chosen, flashes between a highlight and white.
class MenuItem : public flixel::FlxSprite {
  public:
    // The picture is "storymenu/" + the week's name.
    explicit MenuItem(double x = 0, double y = 0, const std::string& weekName = "");

    double targetY = 0;
    bool isFlashing = false;
    double _flashingElapsed = 0;
    flixel::util::FlxColor _flashColor{0xFF33FFFFu};
    int flashes_ps = 6;

    // Switching on or off restarts the flash clock and sets the colour at once.
    bool set_isFlashing(bool value = true);

    void update(float elapsed) override;
};

} // namespace objects
