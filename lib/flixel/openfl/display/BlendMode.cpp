/*
 * Registers the blend modes for scripts under their OpenFL names; the enum is an alias of the
 * renderer's own, so a mode picked in a script needs no translation before drawing.
 */
#include "flixel/openfl/display/BlendMode.hpp"

#include "core/Reflect.hpp"

using openfl::display::BlendMode;

REFLECT_ENUM(BlendMode, "openfl.display.BlendMode")
    .value("ADD", BlendMode::ADD)
    .value("ALPHA", BlendMode::ALPHA)
    .value("DARKEN", BlendMode::DARKEN)
    .value("DIFFERENCE", BlendMode::DIFFERENCE)
    .value("ERASE", BlendMode::ERASE)
    .value("HARDLIGHT", BlendMode::HARDLIGHT)
    .value("INVERT", BlendMode::INVERT)
    .value("LAYER", BlendMode::LAYER)
    .value("LIGHTEN", BlendMode::LIGHTEN)
    .value("MULTIPLY", BlendMode::MULTIPLY)
    .value("NORMAL", BlendMode::NORMAL)
    .value("OVERLAY", BlendMode::OVERLAY)
    .value("SCREEN", BlendMode::SCREEN)
    .value("SHADER", BlendMode::SHADER)
    .value("SUBTRACT", BlendMode::SUBTRACT);
