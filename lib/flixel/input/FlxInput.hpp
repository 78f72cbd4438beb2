#pragma once
#include "flixel/input/FlxInputState.hpp"

namespace flixel::input {

// One key or button with its edges. Events call press()/release() as they arrive;
// update() runs once per frame (after that frame's events) and turns a just-pressed
// or just-released state into a held one on the following frame.
class FlxInput {
  public:
    void press();
    void release();
    void update();
    void reset();

    bool hasState(FlxInputState state) const;
    bool pressed() const { return current == FlxInputState::PRESSED || current == FlxInputState::JUST_PRESSED; }
    bool released() const { return current == FlxInputState::RELEASED || current == FlxInputState::JUST_RELEASED; }
    bool justPressed() const { return current == FlxInputState::JUST_PRESSED; }
    bool justReleased() const { return current == FlxInputState::JUST_RELEASED; }

    FlxInputState current = FlxInputState::RELEASED;
    FlxInputState last = FlxInputState::RELEASED;
};

} // namespace flixel::input
