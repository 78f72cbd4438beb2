#include "flixel/openfl/text/TextFormat.hpp"

#include "core/Reflect.hpp"

using openfl::text::TextFormat;

REFLECT(TextFormat, "openfl.text.TextFormat")
    .ctorFn([](core::Args args) -> core::Value {
        std::string font = args.size() > 0 && args[0].isString() ? args[0].toString() : "";
        int size = args.size() > 1 && args[1].isNumber() ? int(args[1].toFloat()) : 12;
        auto color = args.size() > 2 && args[2].isNumber() ? std::uint32_t(args[2].toInt()) : 0u;
        return core::Value(core::make<TextFormat>(font, size, color));
    })
    .field("font", &TextFormat::font)
    .field("size", &TextFormat::size)
    .property("color", [](TextFormat& f) { return int(f.color); },
              [](TextFormat& f, int c) { f.color = std::uint32_t(c) & 0xFFFFFFu; });
