#pragma once

#include "core/Object.hpp"

#include <cstdint>
#include <string>

namespace openfl::text {

// The look a text field gives its text: a font (file path or registered family
// name, "_sans" for the generic one), a size in pixels and an RGB colour.
class TextFormat : public core::Object {
public:
    explicit TextFormat(std::string font = "", int size = 12, std::uint32_t color = 0x000000)
        : font(std::move(font)), size(size), color(color & 0xFFFFFFu) {}

    std::string font;
    int size = 12;
    // RGB; an alpha byte is ignored.
    std::uint32_t color = 0x000000;
};

} // namespace openfl::text
