/*
 * Registers the text format for reflection, with a lenient constructor and a colour property that
 * keeps only RGB.
 */
#include "flixel/openfl/text/TextFormat.hpp"

#include "core/Reflect.hpp"
#include "flixel/util/FlxColor.hpp"

using openfl::text::TextFormat;

REFLECT(TextFormat, "openfl.text.TextFormat")
    .ctorFn([](core::Args args) -> core::Value {
        // Arguments of the wrong type fall back like missing ones: an empty font, size 12. A
        // fractional size is truncated, 14.9 to 14.
        std::string font = args.size() > 0 && args[0].isString() ? args[0].toString() : "";
        int size = args.size() > 1 && args[1].isNumber() ? int(args[1].toFloat()) : 12;
        auto color = args.size() > 2 ? flixel::util::colorOr(args[2], 0).argb() : 0u;
        return core::Value(core::make<TextFormat>(font, size, color));
    })
    .field("font", &TextFormat::font)
    .field("size", &TextFormat::size)
    .property("color", [](TextFormat& f) { return int(f.color); },
              [](TextFormat& f, flixel::util::FlxColor c) { f.color = c.argb() & 0xFFFFFFu; });
