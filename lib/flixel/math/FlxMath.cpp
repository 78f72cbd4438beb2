/*
 * Implements the numeric helpers as stateless functions and registers them for scripts. Most are
 * bound directly; small lambdas wrap those that must cope with omitted arguments, null points or
 * doubles that do not fit an integer. fastCos builds on fastSin, and getDistance on vectorLength.
 */
#include "flixel/math/FlxMath.hpp"

#include "core/Reflect.hpp"
#include "flixel/math/FlxPoint.hpp"

#include <cmath>

namespace flixel::math {

// A negative precision rounds left of the decimal point: 1234 with -2 is scaled to 12.34, floored
// to 12 and comes back as 1200. Since halves go up, -2.5 with precision 0 gives -2.
double FlxMath::roundDecimal(double value, int precision) {
    const double mult = std::pow(10.0, precision);
    return std::floor(value * mult + 0.5) / mult;
}

// The upper limit is applied last, so it wins when the limits are crossed: bound(5, 10, 0) gives
// 0. NaN fails both comparisons and passes through.
double FlxMath::bound(double value, double min, double max) {
    const double lower = value < min ? min : value;
    return lower > max ? max : lower;
}

// NaN is neither greater nor less, so it compares as 0 with everything.
int FlxMath::numericComparison(double a, double b) {
    if (b > a) return -1;
    if (a > b) return 1;
    return 0;
}

std::int32_t FlxMath::wrap(std::int64_t value, std::int64_t min, std::int64_t max) {
    const std::int64_t range = max - min + 1;
    // An inverted range has nothing to wrap into; returning min also keeps the modulo from
    // dividing by zero.
    if (range <= 0) return static_cast<std::int32_t>(min);
    std::int64_t offset = (value - min) % range;
    // C++ remainders take the sign of the dividend. For wrap(-1, 0, 3) the range is 4 and the
    // offset -1, which becomes 3.
    if (offset < 0) offset += range;
    return static_cast<std::int32_t>(min + offset);
}

// start1 and stop1 must differ, as their distance is the divisor. Mapping 5 from [0, 10] to [100,
// 200] gives 100 + 5 * 10 = 150.
double FlxMath::remapToRange(double value, double start1, double stop1, double start2, double stop2) {
    return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
}

bool FlxMath::equal(double a, double b, double diff) {
    return std::fabs(a - b) <= diff;
}

std::int32_t FlxMath::absInt(std::int32_t v) {
    // The smallest int has no positive counterpart; saturate rather than overflow.
    if (v == MIN_VALUE_INT) return MAX_VALUE_INT;
    return v < 0 ? -v : v;
}

double FlxMath::vectorLength(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

double FlxMath::getDistance(const FlxPoint& a, const FlxPoint& b) {
    return vectorLength(a.x - b.x, a.y - b.y);
}

double FlxMath::fastSin(double n) {
    // Parabola fit on [-pi, pi] with a correction step.
    n = std::remainder(n, 2 * M_PI);
    // The two branches mirror each other, which keeps the curve odd. For n = pi/6 this gives s =
    // 0.6667 - 0.1111 = 0.5556.
    double s = n < 0 ? 1.27323954 * n + 0.405284735 * n * n : 1.27323954 * n - 0.405284735 * n * n;
    // Blends s with s * |s| to pull the parabola toward the sine: 0.5556 becomes 0.225 * (0.3086 -
    // 0.5556) + 0.5556 = 0.5.
    return s < 0 ? 0.225 * (s * -s - s) + s : 0.225 * (s * s - s) + s;
}

double FlxMath::fastCos(double n) {
    return fastSin(n + M_PI / 2);
}

} // namespace flixel::math

namespace {
// Carries no data; it only gives the registration a type to hang the static members on.
struct FlxMathStatics : core::Object {};
using flixel::math::FlxMath;
using flixel::math::FlxPoint;
} // namespace

REFLECT(FlxMathStatics, "flixel.math.FlxMath")
    .constant("MIN_VALUE_FLOAT", FlxMath::MIN_VALUE_FLOAT)
    .constant("MAX_VALUE_FLOAT", FlxMath::MAX_VALUE_FLOAT)
    .constant("MIN_VALUE_INT", FlxMath::MIN_VALUE_INT)
    .constant("MAX_VALUE_INT", FlxMath::MAX_VALUE_INT)
    .constant("SQUARE_ROOT_OF_TWO", FlxMath::SQUARE_ROOT_OF_TWO)
    .constant("EPSILON", FlxMath::EPSILON)
    .staticMethod("roundDecimal", &FlxMath::roundDecimal)
    .staticMethod("bound",
                  [](core::Args a) {
                      // Either limit may be left out (null), as in Flixel.
                      double v = a.size() > 0 ? a[0].toFloat() : 0.0;
                      if (a.size() > 1 && !a[1].isNull() && v < a[1].toFloat()) v = a[1].toFloat();
                      // Checked after the lower limit, so the upper one wins here as it does in
                      // FlxMath::bound.
                      if (a.size() > 2 && !a[2].isNull() && v > a[2].toFloat()) v = a[2].toFloat();
                      return v;
                  })
    .staticMethod("lerp", &FlxMath::lerp)
    .staticMethod("inBounds", &FlxMath::inBounds)
    .staticMethod("isOdd", &FlxMath::isOdd)
    .staticMethod("isEven", &FlxMath::isEven)
    .staticMethod("signOf", &FlxMath::signOf)
    .staticMethod("sameSign", &FlxMath::sameSign)
    .staticMethod("numericComparison", &FlxMath::numericComparison)
    .staticMethod("wrap",
                  [](double v, double mn, double mx) {
                      auto i64 = [](double d) -> std::int64_t {
                          // Casting a double that is out of range is undefined, so such values
                          // become 0. NaN fails both comparisons and becomes 0 as well; fractions
                          // are cut toward zero.
                          return d > -9e18 && d < 9e18 ? static_cast<std::int64_t>(d) : 0;
                      };
                      return FlxMath::wrap(i64(v), i64(mn), i64(mx));
                  })
    .staticMethod("remapToRange", &FlxMath::remapToRange)
    .staticMethod("equal",
                  [](core::Args a) {
                      // C++ default arguments are not applied through a script call, so the
                      // default tolerance is filled in by hand.
                      double diff = a.size() > 2 && !a[2].isNull() ? a[2].toFloat() : FlxMath::EPSILON;
                      return FlxMath::equal(a.size() > 0 ? a[0].toFloat() : 0,
                                            a.size() > 1 ? a[1].toFloat() : 0, diff);
                  })
    .staticMethod("maxInt", &FlxMath::maxInt)
    .staticMethod("minInt", &FlxMath::minInt)
    .staticMethod("absInt", &FlxMath::absInt)
    .staticMethod("dotProduct", &FlxMath::dotProduct)
    .staticMethod("vectorLength", &FlxMath::vectorLength)
    .staticMethod("getDistance",
                  [](const core::Ref<FlxPoint>& a, const core::Ref<FlxPoint>& b) {
                      return a && b ? FlxMath::getDistance(*a, *b) : 0.0;
                  })
    .staticMethod("fastSin", &FlxMath::fastSin)
    .staticMethod("fastCos", &FlxMath::fastCos);
