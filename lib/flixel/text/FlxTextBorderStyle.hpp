#pragma once

namespace flixel::text {

// NONE; SHADOW: one copy offset down-right by the border size; OUTLINE: copies all
// around (8 directions per pass); OUTLINE_FAST: the 4 diagonals only.
enum class FlxTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };

} // namespace flixel::text
