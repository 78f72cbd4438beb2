/*
 * Compares two objects by their y through byValues and registers the comparators and order
 * constants for scripts.
 */
#include "flixel/util/FlxSort.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxObject.hpp"

namespace flixel::util {

// With ASCENDING (-1), y of 10 against 20 gives -1, so a goes first.
int FlxSort::byY(int order, const FlxObject* a, const FlxObject* b) {
    return byValues(order, a ? a->y : 0.0, b ? b->y : 0.0);
}

} // namespace flixel::util

namespace {
// Stands for FlxSort in the registration, as FlxSort does not derive from core::Object.
struct FlxSortStatics : core::Object {};
using flixel::util::FlxSort;
} // namespace

REFLECT(FlxSortStatics, "flixel.util.FlxSort")
    .constant("ASCENDING", FlxSort::ASCENDING)
    .constant("DESCENDING", FlxSort::DESCENDING)
    .staticMethod("byValues", &FlxSort::byValues)
    .staticMethod("byY", [](int order, flixel::FlxObject* a, flixel::FlxObject* b) {
        return FlxSort::byY(order, a, b);
    });
