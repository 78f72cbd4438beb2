#pragma once

namespace flixel::input {

// The state of a key or button. Bindings and scripts use these numbers.
enum class FlxInputState : int { JUST_RELEASED = -1, RELEASED = 0, PRESSED = 1, JUST_PRESSED = 2 };

} // namespace flixel::input
