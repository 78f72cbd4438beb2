#pragma once
#include <string>
#include <string_view>

namespace flixel::text {

enum class FlxTextAlign { LEFT, CENTER, RIGHT, JUSTIFY };

// "left", "center", "right", "justify" (any case); LEFT for anything else.
FlxTextAlign alignFromString(std::string_view name);
std::string alignToString(FlxTextAlign align);

} // namespace flixel::text
