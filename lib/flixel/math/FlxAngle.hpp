#pragma once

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
    // through this every frame.
    static void sinCos(double degrees, double& sin, double& cos);
    // From a to b, in radians (or degrees with asDegrees).
    static double angleBetweenPoint(const FlxPoint& a, const FlxPoint& b, bool asDegrees = false);
};

} // namespace flixel::math
