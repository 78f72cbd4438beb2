/*
 * Wraps angles and measures the direction between points, then registers the constants and
 * conversions for scripts under Flixel's class name.
 */
#include "flixel/math/FlxAngle.hpp"

#include "core/Reflect.hpp"
#include "flixel/math/FlxPoint.hpp"

#include <cmath>

namespace flixel::math {

double FlxAngle::wrapAngle(double degrees) {
    // fmod of an infinity is NaN, so non-finite input is answered with 0 first.
    if (!std::isfinite(degrees)) return 0;
    double a = std::fmod(degrees, 360.0);
    // fmod leaves a value between -360 and 360, so one turn is enough: 270 becomes -90 and -180
    // becomes 180.
    if (a > 180)
        a -= 360;
    else if (a <= -180)
        a += 360;
    return a;
}

double FlxAngle::angleBetweenPoint(const FlxPoint& a, const FlxPoint& b, bool degrees) {
    const double r = std::atan2(b.y - a.y, b.x - a.x);
    return degrees ? asDegrees(r) : r;
}

} // namespace flixel::math

namespace {
struct FlxAngleStatics : core::Object {};
using flixel::math::FlxAngle;
} // namespace

REFLECT(FlxAngleStatics, "flixel.math.FlxAngle")
    .constant("TO_DEG", FlxAngle::TO_DEG)
    .constant("TO_RAD", FlxAngle::TO_RAD)
    .staticMethod("asDegrees", &FlxAngle::asDegrees)
    .staticMethod("asRadians", &FlxAngle::asRadians)
    .staticMethod("wrapAngle", &FlxAngle::wrapAngle);
