#pragma once

#include <cmath>

namespace flixel::math {

class FlxPoint;

// Angle conversions. Degrees run clockwise on screen (y points down).
class FlxAngle {
  public:
    static constexpr double TO_DEG = 180.0 / 3.14159265358979323846;
    static constexpr double TO_RAD = 3.14159265358979323846 / 180.0;

    static double asDegrees(double radians) { return radians * TO_DEG; }
    static double asRadians(double degrees) { return degrees * TO_RAD; }
    // Into (-180, 180].
    static double wrapAngle(double degrees);
    // Sine and cosine of an angle in degrees, as std::sin/std::cos of its radians give them
    // (to about 1e-14), several times faster, and exact at whole quarter turns. Sprites turn
    // through this every frame, so it is inline.
    static void sinCos(double degrees, double& sin, double& cos);
    // From a to b, in radians (or degrees with asDegrees).
    static double angleBetweenPoint(const FlxPoint& a, const FlxPoint& b, bool asDegrees = false);
};

inline void FlxAngle::sinCos(double degrees, double& sin, double& cos) {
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

} // namespace flixel::math
