/*
 * Fills in the snapshot of a text's look and registers it for scripts, along with the border style
 * enum, whose own header holds nothing but the enum.
 */
#include "flixel/text/FlxTextFormat.hpp"

#include "flixel/text/FlxTextBorderStyle.hpp"

namespace flixel::text {

FlxTextFormat::FlxTextFormat(util::FlxColor fontColor_, bool bold_, bool italic_, util::FlxColor borderColor_,
                             int size_)
    : fontColor(fontColor_), bold(bold_), italic(italic_), borderColor(borderColor_), size(size_) {}

} // namespace flixel::text

using flixel::text::FlxTextBorderStyle;
using flixel::text::FlxTextFormat;
// The type list repeats the constructor's parameters in order, so a change to one needs the same
// change here.
REFLECT(FlxTextFormat, "flixel.text.FlxTextFormat")
    .ctor<flixel::util::FlxColor, bool, bool, flixel::util::FlxColor, int>(0)
    .field("fontColor", &FlxTextFormat::fontColor)
    .field("bold", &FlxTextFormat::bold)
    .field("italic", &FlxTextFormat::italic)
    .field("borderColor", &FlxTextFormat::borderColor)
    .field("size", &FlxTextFormat::size);
// Scripts see the quoted names; renaming an enumerator in C++ need not change them.
REFLECT_ENUM(FlxTextBorderStyle, "flixel.text.FlxTextBorderStyle")
    .value("NONE", FlxTextBorderStyle::NONE)
    .value("SHADOW", FlxTextBorderStyle::SHADOW)
    .value("OUTLINE", FlxTextBorderStyle::OUTLINE)
    .value("OUTLINE_FAST", FlxTextBorderStyle::OUTLINE_FAST);
