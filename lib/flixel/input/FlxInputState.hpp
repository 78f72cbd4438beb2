#pragma once

namespace flixel::input {

// The state of a key or button. Bindings and scripts use these numbers.
enum class FlxInputState : int { JUST_RELEASED = -1, RELEASED = 0, PRESSED = 1, JUST_PRESSED = 2 };

// A state number from a script; an unknown one asks for PRESSED.
inline FlxInputState inputStateFromInt(int s) {
    if (s < -1 || s > 2) return FlxInputState::PRESSED;
    return static_cast<FlxInputState>(s);
}

} // namespace flixel::input
