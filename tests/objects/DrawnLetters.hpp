#pragma once

#include "objects/Alphabet.hpp"
#include "support/DrawnInk.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace test {

// Whether a sprite-font character ends on the row's line: letters and digits without descenders.
inline bool standsOnTheLine(const std::string& c) {
    if (c.size() != 1) return false;
    const char ch = c[0];
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    return alnum && std::string("gjpqyJQ").find(ch) == std::string::npos;
}

// Whether it reaches the capitals' height: capitals, digits and the tall small letters.
inline bool reachesCapHeight(const std::string& c) {
    if (c.size() != 1) return false;
    const char ch = c[0];
    return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           std::string("bdfhklt").find(ch) != std::string::npos;
}

// The top of a text's tallest letters on its first row, as drawn; nothing without such letters.
inline std::optional<double> drawnCapTop(const objects::Alphabet& text) {
    std::optional<double> top;
    for (const auto& letter : text.letters)
        if (letter && letter->exists && letter->row == 0 && reachesCapHeight(letter->character))
            if (const auto ink = drawnInk(*letter)) top = top ? std::min(*top, ink->top) : ink->top;
    return top;
}

// The first row of a sprite-font text as drawn (see drawnRow).
inline std::optional<DrawnRow> drawnLetters(const objects::Alphabet& text) {
    std::vector<const flixel::FlxSprite*> standing;
    for (const auto& letter : text.letters)
        if (letter && letter->exists && letter->row == 0 && standsOnTheLine(letter->character))
            standing.push_back(letter.get());
    return drawnRow(standing);
}

} // namespace test
