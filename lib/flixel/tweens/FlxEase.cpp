/*
 * Holds the easing curves that map a tween's progress, 0 to 1, to an eased amount, and the table
 * that names them. An "In" curve starts slowly, "Out" is its mirror, and "InOut" joins the two at
 * the midpoint. Names, function pointers and script callables are matched through the table, where
 * the callable at an index belongs to the entry at the same index. At start-up each ease becomes a
 * constant of the script class.
 */
#include "flixel/tweens/FlxEase.hpp"

#include "core/Reflect.hpp"

#include <cmath>
#include <vector>

namespace flixel::tweens {

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double PI2 = PI / 2;
// B1, B2 and B4 are where one bounce arc hands over to the next; B3, B5 and B6 are the middles of
// the later arcs.
constexpr double B1 = 1 / 2.75;
constexpr double B2 = 2 / 2.75;
constexpr double B3 = 1.5 / 2.75;
constexpr double B4 = 2.5 / 2.75;
constexpr double B5 = 2.25 / 2.75;
constexpr double B6 = 2.625 / 2.75;
constexpr double ELASTIC_AMPLITUDE = 1;
// With amplitude 1 the shift below is a quarter period, 0.1, which elasticInOut writes out as
// ELASTIC_PERIOD / 4.
constexpr double ELASTIC_PERIOD = 0.4;
// Where the sine starts so the curve meets its ends: period / (2 pi) * asin(1 / amplitude).
const double ELASTIC_SHIFT = ELASTIC_PERIOD / (2 * PI) * std::asin(1 / ELASTIC_AMPLITUDE);

double bounceCurve(double t) {
    if (t < B1) return 7.5625 * t * t;
    if (t < B2) return 7.5625 * (t - B3) * (t - B3) + .75;
    if (t < B4) return 7.5625 * (t - B5) * (t - B5) + .9375;
    return 7.5625 * (t - B6) * (t - B6) + .984375;
}
} // namespace

double FlxEase::linear(double t) {
    return t;
}

double FlxEase::quadIn(double t) {
    return t * t;
}
double FlxEase::quadOut(double t) {
    // The same as 1 - (1 - t)^2: 0.5 gives 0.75.
    return -t * (t - 2);
}
double FlxEase::quadInOut(double t) {
    return t <= .5 ? t * t * 2 : 1 - (t - 1) * (t - 1) * 2;
}

double FlxEase::cubeIn(double t) {
    return t * t * t;
}
double FlxEase::cubeOut(double t) {
    // An odd power keeps the minus sign of t - 1, so it is added to 1; the even powers in
    // quadInOut and quartOut are subtracted.
    return 1 + (t - 1) * (t - 1) * (t - 1);
}
double FlxEase::cubeInOut(double t) {
    return t <= .5 ? t * t * t * 4 : 1 + (t - 1) * (t - 1) * (t - 1) * 4;
}

double FlxEase::quartIn(double t) {
    return t * t * t * t;
}
double FlxEase::quartOut(double t) {
    const double u = t - 1;
    return 1 - u * u * u * u;
}
double FlxEase::quartInOut(double t) {
    if (t <= .5) return t * t * t * t * 8;
    // Maps the second half to -1..0, so the curve lands on 1: t = 0.75 gives u = -0.5 and 0.96875.
    const double u = t * 2 - 2;
    return (1 - u * u * u * u) / 2 + .5;
}

double FlxEase::quintIn(double t) {
    return t * t * t * t * t;
}
double FlxEase::quintOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double FlxEase::quintInOut(double t) {
    double u = t * 2;
    if (u < 1) return u * u * u * u * u / 2;
    // u ran from 1 to 2 here and now runs from -1 to 0; t = 0.75 gives 0.984375.
    u -= 2;
    return (u * u * u * u * u + 2) / 2;
}

double FlxEase::sineIn(double t) {
    return -std::cos(PI2 * t) + 1;
}
double FlxEase::sineOut(double t) {
    return std::sin(PI2 * t);
}
double FlxEase::sineInOut(double t) {
    return -std::cos(PI * t) / 2 + .5;
}

double FlxEase::bounceIn(double t) {
    // The bounce played backwards and upside down, so the small bounces come first.
    return 1 - bounceCurve(1 - t);
}
double FlxEase::bounceOut(double t) {
    return bounceCurve(t);
}
double FlxEase::bounceInOut(double t) {
    // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 - 0.765625)
    // / 2, about 0.117.
    if (t < .5) return (1 - bounceCurve(1 - t * 2)) / 2;
    return bounceCurve(t * 2 - 1) / 2 + .5;
}

double FlxEase::circIn(double t) {
    // The root needs t within -1..1; beyond that the result is NaN. circOut and circInOut have
    // similar limits.
    return -(std::sqrt(1 - t * t) - 1);
}
double FlxEase::circOut(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
double FlxEase::circInOut(double t) {
    if (t <= .5) return (std::sqrt(1 - t * t * 4) - 1) / -2;
    const double u = t * 2 - 2;
    return (std::sqrt(1 - u * u) + 1) / 2;
}

double FlxEase::expoIn(double t) {
    // Starts at 2^-10, about 0.001, not at exactly 0; expoOut ends the same distance below 1.
    return std::pow(2, 10 * (t - 1));
}
double FlxEase::expoOut(double t) {
    return -std::pow(2, -10 * t) + 1;
}
double FlxEase::expoInOut(double t) {
    if (t < .5) return std::pow(2, 10 * (t * 2 - 1)) / 2;
    return (-std::pow(2, -10 * (t * 2 - 1)) + 2) / 2;
}

double FlxEase::backIn(double t) {
    // The factors differ by 1, so the curve ends at 1. It is negative until t is about 0.63: 0.5
    // gives about -0.088.
    return t * t * (2.70158 * t - 1.70158);
}
double FlxEase::backOut(double t) {
    const double u = t - 1;
    // backIn mirrored, so it overshoots 1 before settling: 0.5 gives about 1.088.
    return 1 - u * u * (-2.70158 * u - 1.70158);
}
double FlxEase::backInOut(double t) {
    double u = t * 2;
    if (u < 1) return u * u * (2.70158 * u - 1.70158) / 2;
    u -= 2;
    return (1 - u * u * (-2.70158 * u - 1.70158)) / 2 + .5;
}

double FlxEase::elasticIn(double t) {
    const double u = t - 1;
    // A sine whose swing grows towards the end. At t = 1 the shift puts the sine at -1, and the
    // leading minus makes the result 1.
    return -(ELASTIC_AMPLITUDE * std::pow(2, 10 * u) *
             std::sin((u - ELASTIC_SHIFT) * (2 * PI) / ELASTIC_PERIOD));
}
double FlxEase::elasticOut(double t) {
    return ELASTIC_AMPLITUDE * std::pow(2, -10 * t) *
               std::sin((t - ELASTIC_SHIFT) * (2 * PI) / ELASTIC_PERIOD) +
           1;
}
double FlxEase::elasticInOut(double t) {
    // Measured from the midpoint, where both branches give 0.5, so the swings are widest there and
    // fade towards both ends.
    const double u = t - .5;
    if (t < .5)
        return -.5 * (std::pow(2, 10 * u) * std::sin((u - ELASTIC_PERIOD / 4) * (2 * PI) / ELASTIC_PERIOD));
    return std::pow(2, -10 * u) * std::sin((u - ELASTIC_PERIOD / 4) * (2 * PI) / ELASTIC_PERIOD) * .5 + 1;
}

double FlxEase::smoothStepIn(double t) {
    // Stretches the first half of the S-curve over the whole range: 0.5 gives 2 * 0.15625 =
    // 0.3125.
    return 2 * smoothStepInOut(t / 2);
}
double FlxEase::smoothStepOut(double t) {
    // The second half, stretched likewise and moved down by 1: 0.5 gives 0.6875.
    return 2 * smoothStepInOut(t / 2 + .5) - 1;
}
double FlxEase::smoothStepInOut(double t) {
    return t * t * (t * -2 + 3);
}
double FlxEase::smootherStepIn(double t) {
    return 2 * smootherStepInOut(t / 2);
}
double FlxEase::smootherStepOut(double t) {
    return 2 * smootherStepInOut(t / 2 + .5) - 1;
}
double FlxEase::smootherStepInOut(double t) {
    // Both slope and curvature are zero at 0 and 1, where smoothStepInOut flattens only the slope.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

namespace {
// An entry here is enough for lookup by name, the script callable and the script constant. Names
// must be unique, as byName returns the first match.
constexpr FlxEase::Named table[] = {
    {"linear", FlxEase::linear},
    {"quadIn", FlxEase::quadIn},
    {"quadOut", FlxEase::quadOut},
    {"quadInOut", FlxEase::quadInOut},
    {"cubeIn", FlxEase::cubeIn},
    {"cubeOut", FlxEase::cubeOut},
    {"cubeInOut", FlxEase::cubeInOut},
    {"quartIn", FlxEase::quartIn},
    {"quartOut", FlxEase::quartOut},
    {"quartInOut", FlxEase::quartInOut},
    {"quintIn", FlxEase::quintIn},
    {"quintOut", FlxEase::quintOut},
    {"quintInOut", FlxEase::quintInOut},
    {"sineIn", FlxEase::sineIn},
    {"sineOut", FlxEase::sineOut},
    {"sineInOut", FlxEase::sineInOut},
    {"bounceIn", FlxEase::bounceIn},
    {"bounceOut", FlxEase::bounceOut},
    {"bounceInOut", FlxEase::bounceInOut},
    {"circIn", FlxEase::circIn},
    {"circOut", FlxEase::circOut},
    {"circInOut", FlxEase::circInOut},
    {"expoIn", FlxEase::expoIn},
    {"expoOut", FlxEase::expoOut},
    {"expoInOut", FlxEase::expoInOut},
    {"backIn", FlxEase::backIn},
    {"backOut", FlxEase::backOut},
    {"backInOut", FlxEase::backInOut},
    {"elasticIn", FlxEase::elasticIn},
    {"elasticOut", FlxEase::elasticOut},
    {"elasticInOut", FlxEase::elasticInOut},
    {"smoothStepIn", FlxEase::smoothStepIn},
    {"smoothStepOut", FlxEase::smoothStepOut},
    {"smoothStepInOut", FlxEase::smoothStepInOut},
    {"smootherStepIn", FlxEase::smootherStepIn},
    {"smootherStepOut", FlxEase::smootherStepOut},
    {"smootherStepInOut", FlxEase::smootherStepInOut},
};
constexpr std::size_t easeCount = sizeof(table) / sizeof(table[0]);

// One callable per ease, made once, so a script passing FlxEase.quadOut back
// to a tween is recognised and run natively.
const std::vector<core::Value>& easeValues() {
    // Built on the first call, so it is ready even when start-up registration asks for it.
    static const std::vector<core::Value> values = [] {
        std::vector<core::Value> out;
        out.reserve(easeCount);
        for (const FlxEase::Named& n : table) {
            EaseFunction fn = n.fn;
            // Called without arguments, the ease is evaluated at 0.
            out.push_back(core::Value::function(
                [fn](core::Args a) -> core::Value { return fn(a.empty() ? 0.0 : a[0].toFloat()); },
                std::string(n.name)));
        }
        return out;
    }();
    return values;
}
} // namespace

std::span<const FlxEase::Named> FlxEase::all() {
    return {table, easeCount};
}

// The match is case-sensitive; an unknown name gives nullptr.
EaseFunction FlxEase::byName(std::string_view name) {
    for (const Named& n : table)
        if (n.name == name) return n.fn;
    return nullptr;
}

core::Value FlxEase::asValue(EaseFunction fn) {
    for (std::size_t i = 0; i < easeCount; ++i)
        if (table[i].fn == fn) return easeValues()[i];
    return {};
}

// Compares identity, not behaviour: a script's own function gives nullptr even if it computes the
// same curve.
EaseFunction FlxEase::fromValue(const core::Value& v) {
    if (!v.isFunction()) return nullptr;
    const auto& values = easeValues();
    for (std::size_t i = 0; i < easeCount; ++i)
        if (values[i].payload() == v.payload()) return table[i].fn;
    return nullptr;
}

} // namespace flixel::tweens

namespace {
struct FlxEaseStatics : core::Object {};

// The builder returns itself, so the eases are added in one loop at start-up.
[[maybe_unused]] const bool easesRegistered = [] {
    // Runs during static initialisation, which works because the table is constexpr and the
    // callables are built on demand.
    auto builder = core::ClassBuilder<FlxEaseStatics>("flixel.tweens.FlxEase", nullptr);
    for (const auto& n : flixel::tweens::FlxEase::all())
        builder.constant(std::string(n.name), flixel::tweens::FlxEase::asValue(n.fn));
    return true;
}();
} // namespace
