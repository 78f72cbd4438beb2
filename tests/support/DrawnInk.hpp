#pragma once

#include "flixel/FlxSprite.hpp"

#include <optional>
#include <vector>

namespace test {

// Where a sprite's current picture puts ink on the screen, read from the frame's own pixels
// (alpha at least `minAlpha`) and placed as the sprite draws it: position, drawing offset, origin,
// scale and the frame's trim offset. Unturned sprites on a camera that has not scrolled.
struct DrawnInk {
    double left = 0, top = 0, right = 0, bottom = 0;
    double middleY() const { return (top + bottom) / 2; }
};
std::optional<DrawnInk> drawnInk(const flixel::FlxSprite& sprite, int minAlpha = 128);

// A row of letters as a reader sees it: from the top of the tallest to the line they stand on
// (the bottom most of them share), and the middle of the two. Give it the letters that end on the
// line (no descenders, commas or raised signs); nothing when none of them shows ink.
struct DrawnRow {
    double top = 0, baseline = 0;
    double middle() const { return (top + baseline) / 2; }
};
std::optional<DrawnRow> drawnRow(const std::vector<const flixel::FlxSprite*>& standing);

} // namespace test
