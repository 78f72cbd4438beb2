#pragma once

namespace flixel::util {

// Which axes an operation works on (screenCenter, camera shake).
enum class FlxAxes : int { NONE = 0x00, X = 0x01, Y = 0x10, XY = 0x11 };

inline bool hasX(FlxAxes a) { return (static_cast<int>(a) & 0x01) != 0; }
inline bool hasY(FlxAxes a) { return (static_cast<int>(a) & 0x10) != 0; }

} // namespace flixel::util
