#pragma once

#include <cstdint>
#include <limits>

namespace flixel::math {

class FlxPoint;

// Small numeric helpers with Flixel's names and rounding rules.
class FlxMath {
  public:
    static constexpr double MIN_VALUE_FLOAT = 0.0000000000000001;
    static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
    static constexpr std::int32_t MIN_VALUE_INT = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int32_t MAX_VALUE_INT = std::numeric_limits<std::int32_t>::max();
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr double EPSILON = 0.0000001;

    // floor(v * 10^precision + 0.5) / 10^precision: halves go toward +infinity.
    static double roundDecimal(double value, int precision);
    // Clamps into [min, max].
    static double bound(double value, double min, double max);
    static double lerp(double a, double b, double ratio) { return a + ratio * (b - a); }
    static bool inBounds(double value, double min, double max) { return value >= min && value <= max; }
    static bool isOdd(double n) { return (static_cast<std::int64_t>(n) & 1) != 0; }
    static bool isEven(double n) { return !isOdd(n); }
    // -1 for negatives, else 1.
    static int signOf(double n) { return n < 0 ? -1 : 1; }
    static bool sameSign(double a, double b) { return signOf(a) == signOf(b); }
    // -1, 0 or 1 like a comparator.
    static int numericComparison(double a, double b);
    // Wraps into [min, max] with both ends included (max + 1 becomes min).
    static std::int32_t wrap(std::int64_t value, std::int64_t min, std::int64_t max);
    // Maps value from [start1, stop1] onto [start2, stop2] (not clamped).
    static double remapToRange(double value, double start1, double stop1, double start2, double stop2);
    static bool equal(double a, double b, double diff = EPSILON);
    static std::int32_t maxInt(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
    static std::int32_t minInt(std::int32_t a, std::int32_t b) { return a > b ? b : a; }
    static std::int32_t absInt(std::int32_t v);
    static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
    static double vectorLength(double dx, double dy);
    static double getDistance(const FlxPoint& a, const FlxPoint& b);
    // Sine and cosine good to about 0.001, without a library call.
    static double fastSin(double n);
    static double fastCos(double n);
};

} // namespace flixel::math
