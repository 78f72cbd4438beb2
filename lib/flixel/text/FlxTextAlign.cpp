/*
 * Turns alignment names into the enum and back, and gives scripts the lower-case names as
 * constants. fromOpenFL passes a string through both conversions, so "Centre" comes back as
 * "center" and an unknown name as "left".
 */
#include "flixel/text/FlxTextAlign.hpp"

#include <algorithm>
#include <cctype>

#include "core/Reflect.hpp"

namespace flixel::text {

FlxTextAlign alignFromString(std::string_view name) {
    std::string n(name);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (n == "center" || n == "centre") return FlxTextAlign::CENTER;
    if (n == "right") return FlxTextAlign::RIGHT;
    if (n == "justify") return FlxTextAlign::JUSTIFY;
    return FlxTextAlign::LEFT;
}

std::string alignToString(FlxTextAlign align) {
    switch (align) {
    case FlxTextAlign::CENTER: return "center";
    case FlxTextAlign::RIGHT: return "right";
    case FlxTextAlign::JUSTIFY: return "justify";
    // LEFT shares the return below, which also gives a value outside the enum a name.
    case FlxTextAlign::LEFT: break;
    }
    return "left";
}

namespace {
// Scripts pass alignments as the strings these constants hold.
struct FlxTextAlignClass : core::Object {};
} // namespace

} // namespace flixel::text

REFLECT(flixel::text::FlxTextAlignClass, "flixel.text.FlxTextAlign")
    .constant("LEFT", "left")
    .constant("CENTER", "center")
    .constant("RIGHT", "right")
    .constant("JUSTIFY", "justify")
    .staticMethod("fromOpenFL", [](std::string s) { return flixel::text::alignToString(flixel::text::alignFromString(s)); });
