/*
 * Compares the easing curves with a table of expected values and checks how scripts get hold of
 * them. The table drives the first test: each row's name is looked up, the curve is sampled at
 * five times, and the names seen are then compared with the full list of curves. A curve that is
 * added, removed or renamed therefore needs the same change in the table. The second test goes
 * from a script value to the native function and back.
 */
#include "flixel/tweens/FlxEase.hpp"
#include "core/Reflect.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

using flixel::tweens::FlxEase;

namespace {
// One row of the table: the name to look up and the curve's expected results.
struct EaseCase {
    const char* name;
    // The ends are not pinned to 0 and 1: expoIn starts at 2^-10 = 0.000976562 and expoOut ends at
    // 1 - 2^-10. The back and elastic curves also leave the 0 to 1 range in between.
    std::array<double, 5> at; // t = 0, 0.25, 0.5, 0.75, 1
};

// Values of the textbook closed forms (written independently of the code).
const EaseCase easeTable[] = {
    {"linear", {0.000000000, 0.250000000, 0.500000000, 0.750000000, 1.000000000}},
    {"quadIn", {0.000000000, 0.062500000, 0.250000000, 0.562500000, 1.000000000}},
    {"quadOut", {0.000000000, 0.437500000, 0.750000000, 0.937500000, 1.000000000}},
    {"quadInOut", {0.000000000, 0.125000000, 0.500000000, 0.875000000, 1.000000000}},
    {"cubeIn", {0.000000000, 0.015625000, 0.125000000, 0.421875000, 1.000000000}},
    {"cubeOut", {0.000000000, 0.578125000, 0.875000000, 0.984375000, 1.000000000}},
    {"cubeInOut", {0.000000000, 0.062500000, 0.500000000, 0.937500000, 1.000000000}},
    {"quartIn", {0.000000000, 0.003906250, 0.062500000, 0.316406250, 1.000000000}},
    {"quartOut", {0.000000000, 0.683593750, 0.937500000, 0.996093750, 1.000000000}},
    {"quartInOut", {0.000000000, 0.031250000, 0.500000000, 0.968750000, 1.000000000}},
    {"quintIn", {0.000000000, 0.000976562, 0.031250000, 0.237304688, 1.000000000}},
    {"quintOut", {0.000000000, 0.762695312, 0.968750000, 0.999023438, 1.000000000}},
    {"quintInOut", {0.000000000, 0.015625000, 0.500000000, 0.984375000, 1.000000000}},
    {"sineIn", {0.000000000, 0.076120467, 0.292893219, 0.617316568, 1.000000000}},
    {"sineOut", {0.000000000, 0.382683432, 0.707106781, 0.923879533, 1.000000000}},
    {"sineInOut", {0.000000000, 0.146446609, 0.500000000, 0.853553391, 1.000000000}},
    {"bounceIn", {0.000000000, 0.027343750, 0.234375000, 0.527343750, 1.000000000}},
    {"bounceOut", {0.000000000, 0.472656250, 0.765625000, 0.972656250, 1.000000000}},
    {"bounceInOut", {0.000000000, 0.117187500, 0.500000000, 0.882812500, 1.000000000}},
    {"circIn", {0.000000000, 0.031754163, 0.133974596, 0.338562172, 1.000000000}},
    {"circOut", {0.000000000, 0.661437828, 0.866025404, 0.968245837, 1.000000000}},
    {"circInOut", {0.000000000, 0.066987298, 0.500000000, 0.933012702, 1.000000000}},
    {"expoIn", {0.000976562, 0.005524272, 0.031250000, 0.176776695, 1.000000000}},
    {"expoOut", {0.000000000, 0.823223305, 0.968750000, 0.994475728, 0.999023438}},
    {"expoInOut", {0.000488281, 0.015625000, 0.500000000, 0.984375000, 0.999511719}},
    {"backIn", {0.000000000, -0.064136563, -0.087697500, 0.182590312, 1.000000000}},
    {"backOut", {0.000000000, 0.817409688, 1.087697500, 1.064136563, 1.000000000}},
    {"backInOut", {0.000000000, -0.043848750, 0.500000000, 1.043848750, 1.000000000}},
    {"elasticIn", {-0.000976562, 0.003906250, 0.000000000, -0.125000000, 1.000000000}},
    {"elasticOut", {0.000000000, 1.125000000, 1.000000000, 0.996093750, 1.000976562}},
    {"elasticInOut", {0.000000000, -0.062500000, 0.500000000, 1.062500000, 1.000000000}},
    {"smoothStepIn", {0.000000000, 0.085937500, 0.312500000, 0.632812500, 1.000000000}},
    {"smoothStepOut", {0.000000000, 0.367187500, 0.687500000, 0.914062500, 1.000000000}},
    {"smoothStepInOut", {0.000000000, 0.156250000, 0.500000000, 0.843750000, 1.000000000}},
    {"smootherStepIn", {0.000000000, 0.032104492, 0.207031250, 0.550415039, 1.000000000}},
    {"smootherStepOut", {0.000000000, 0.449584961, 0.792968750, 0.967895508, 1.000000000}},
    {"smootherStepInOut", {0.000000000, 0.103515625, 0.500000000, 0.896484375, 1.000000000}},
};
} // namespace

// As an example, quadOut at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
TEST(FlxEase, EveryCurveMatchesItsFormulaAtQuarterSteps) {
    std::set<std::string> seen;
    for (const EaseCase& c : easeTable) {
        SCOPED_TRACE(c.name);
        auto fn = FlxEase::byName(c.name);
        // A failed lookup ends the test here, before the null function could be called.
        ASSERT_NE(fn, nullptr);
        // Multiples of 0.25 are exact in binary, so the inputs carry no error; the 1e-8 tolerance
        // covers the nine decimals of the table.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(fn(i * 0.25), c.at[static_cast<std::size_t>(i)], 1e-8) << "t=" << i * 0.25;
        seen.insert(c.name);
    }
    // The table covers the whole set, and the set has nothing else.
    std::set<std::string> all;
    for (const auto& n : FlxEase::all())
        all.insert(std::string(n.name));
    // Comparing whole sets catches both a curve without a row and a row without a curve.
    EXPECT_EQ(all, seen);
}

TEST(FlxEase, ScriptsReachEachCurveAsTheSameCallable) {
    const core::Value cls = core::Type::resolveClass("flixel.tweens.FlxEase");
    ASSERT_TRUE(cls.isClass());
    const core::Value quadOut = core::Reflect::getProperty(cls, "quadOut");
    ASSERT_TRUE(quadOut.isFunction());
    // The script value is called with an argument list like any other function: 1 - 0.5 * 0.5 =
    // 0.75.
    EXPECT_DOUBLE_EQ(quadOut({core::Value(0.5)}).toFloat(), 0.75);
    // Read twice, it is one value, and it maps back to the native curve.
    EXPECT_TRUE(core::Reflect::getProperty(cls, "quadOut") == quadOut);
    // The result is compared by address, so it must be the native curve itself and not a wrapper
    // with equal results.
    EXPECT_EQ(FlxEase::fromValue(quadOut), &FlxEase::quadOut);
    // A script function that is not one of the curves has no native counterpart and gives null.
    EXPECT_EQ(FlxEase::fromValue(core::Value::function([](core::Args) { return core::Value(1); })), nullptr);
    // An unknown name reads as null rather than raising an error.
    EXPECT_TRUE(core::Reflect::getProperty(cls, "noSuchEase").isNull());
}
