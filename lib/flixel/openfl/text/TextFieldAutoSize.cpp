/*
 * Registers the sizing modes for reflection under the same names that the C++ enum gives them.
 */
#include "flixel/openfl/text/TextFieldAutoSize.hpp"

#include "core/Reflect.hpp"

using openfl::text::TextFieldAutoSize;

REFLECT_ENUM(TextFieldAutoSize, "openfl.text.TextFieldAutoSize")
    .value("NONE", TextFieldAutoSize::NONE)
    .value("LEFT", TextFieldAutoSize::LEFT)
    .value("CENTER", TextFieldAutoSize::CENTER)
    .value("RIGHT", TextFieldAutoSize::RIGHT);
