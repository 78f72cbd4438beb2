#include "flixel/math/FlxAngle.hpp"

#include "core/Reflect.hpp"
#include "flixel/math/FlxPoint.hpp"

#include <cmath>

namespace flixel::math {

double FlxAngle::wrapAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double a = std::fmod(degrees, 360.0);
    if (a > 180)
        a -= 360;
    else if (a <= -180)
        a += 360;
    return a;
}

void FlxAngle::sinCos(double degrees, double& sin, double& cos) {
    // Down to within 45 degrees of a quarter turn, then short series: beyond a billion degrees
    // (or for NaN and infinities) the library does the reduction.
    if (!(std::abs(degrees) < 1e9)) {
        sin = std::sin(degrees * TO_RAD);
        cos = std::cos(degrees * TO_RAD);
        return;
    }
    // Rounded to the nearest whole quarter by the add-and-take-away of 1.5 * 2^52 (no library call).
    constexpr double kRound = 6755399441055744.0;
    const double quarters = (degrees * (1.0 / 90.0) + kRound) - kRound;
    const double x = (degrees - quarters * 90.0) * TO_RAD; // exact subtraction; |x| <= pi/4 (and a hair)
    // Taylor terms to x^15 and x^16 (below 1e-14 on this range), evaluated in pairs so that the
    // multiplications do not wait on each other one by one.
    const double y = x * x, y2 = y * y, y4 = y2 * y2;
    const double s01 = 1 - y * (1.0 / 6), s23 = 1.0 / 120 - y * (1.0 / 5040);
    const double s45 = 1.0 / 362880 - y * (1.0 / 39916800),
                 s67 = 1.0 / 6227020800 - y * (1.0 / 1307674368000);
    const double s = x * ((s01 + y2 * s23) + y4 * (s45 + y2 * s67));
    const double c01 = 1 - y * (1.0 / 2), c23 = 1.0 / 24 - y * (1.0 / 720);
    const double c45 = 1.0 / 40320 - y * (1.0 / 3628800), c67 = 1.0 / 479001600 - y * (1.0 / 87178291200);
    const double c = (c01 + y2 * c23) + y4 * ((c45 + y2 * c67) + y4 * (1.0 / 20922789888000));
    switch (static_cast<long long>(quarters) & 3) {
    case 0:
        sin = s;
        cos = c;
        break;
    case 1:
        sin = c;
        cos = -s;
        break;
    case 2:
        sin = -s;
        cos = -c;
        break;
    default:
        sin = -c;
        cos = s;
        break;
    }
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
