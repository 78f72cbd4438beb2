/*
 * Rounding and random helpers built on Std, registered with direct wrappers over the C++ math
 * library as the static members scripts reach under "Math". Rounding is done in double and then
 * narrowed by Std::int_; the ffloor, fceil and fround entries leave out that last step and return
 * the double. The class keeps no state of its own, since the generator lives in Std.
 */
#include "Math.hpp"

#include "Reflect.hpp"
#include "Std.hpp"

#include <cmath>
#include <limits>

namespace core {

// The fraction must still be there when floor runs, so narrowing comes last: -1.5 becomes -2.0 and
// then the Int -2.
std::int32_t Math::floor(double x) noexcept { return Std::int_(std::floor(x)); }
std::int32_t Math::ceil(double x) noexcept { return Std::int_(std::ceil(x)); }
// Halves go towards positive infinity, where std::round would take them away from zero: 2.5 gives
// floor(3.0) = 3, and -2.5 gives floor(-2.0) = -2.
std::int32_t Math::round(double x) noexcept { return Std::int_(std::floor(x + 0.5)); }

double Math::random() noexcept { return Std::randomFloat(); }
// The table below offers scripts random but not this call.
void Math::seedRandom(std::uint64_t seed) noexcept { Std::seedRandom(seed); }

// Nothing in C++ needs this file, so it also shows that whole-archive linking
// keeps registrations that only scripts use.
REFLECT(Math, "Math")
    .constant("PI", Math::PI)
    .constant("POSITIVE_INFINITY", std::numeric_limits<double>::infinity())
    .constant("NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity())
    .constant("NaN", std::numeric_limits<double>::quiet_NaN())
    .staticMethod("floor", &Math::floor)
    .staticMethod("ceil", &Math::ceil)
    .staticMethod("round", &Math::round)
    .staticMethod("ffloor", [](double x) { return std::floor(x); })
    .staticMethod("fceil", [](double x) { return std::ceil(x); })
    .staticMethod("fround", [](double x) { return std::floor(x + 0.5); })
    .staticMethod("abs", [](double x) { return std::fabs(x); })
    .staticMethod("min", [](double a, double b) { return std::isnan(a) || std::isnan(b) ? std::nan("") : std::fmin(a, b); })
    .staticMethod("max", [](double a, double b) { return std::isnan(a) || std::isnan(b) ? std::nan("") : std::fmax(a, b); })
    .staticMethod("sin", [](double x) { return std::sin(x); })
    .staticMethod("cos", [](double x) { return std::cos(x); })
    .staticMethod("tan", [](double x) { return std::tan(x); })
    .staticMethod("asin", [](double x) { return std::asin(x); })
    .staticMethod("acos", [](double x) { return std::acos(x); })
    .staticMethod("atan", [](double x) { return std::atan(x); })
    .staticMethod("atan2", [](double y, double x) { return std::atan2(y, x); })
    .staticMethod("exp", [](double x) { return std::exp(x); })
    .staticMethod("log", [](double x) { return std::log(x); })
    .staticMethod("sqrt", [](double x) { return std::sqrt(x); })
    .staticMethod("pow", [](double a, double b) { return std::pow(a, b); })
    .staticMethod("isNaN", [](double x) { return std::isnan(x); })
    .staticMethod("isFinite", [](double x) { return std::isfinite(x); })
    .staticMethod("random", &Math::random);

} // namespace core
