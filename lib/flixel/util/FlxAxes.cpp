/*
 * Registers the axis values with reflection, each under its own name.
 */
#include "flixel/util/FlxAxes.hpp"

#include "core/Reflect.hpp"

using flixel::util::FlxAxes;

REFLECT_ENUM(FlxAxes, "flixel.util.FlxAxes")
    .value("NONE", FlxAxes::NONE)
    .value("X", FlxAxes::X)
    .value("Y", FlxAxes::Y)
    .value("XY", FlxAxes::XY);
