// Numbers read and written the same whatever the process locale: with the C locale switched to
// one that writes "0,5" (as a script or a library may switch it), every number text the game
// reads or writes is what it is in the "C" locale.

#include "core/Json.hpp"
#include "core/Std.hpp"
#include "support/CommaLocale.hpp"

#include <gtest/gtest.h>

#include <cmath>

using core::Json;
using core::Std;
using core::Value;

namespace {

struct Reading {
    const char* text;
    double value;
    std::size_t used;
};

TEST(LocaleNumbers, TextsReadAndPrintAsInTheCLocale) {
    test::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.reason();

    const Reading readings[] = {
        {"0.5", 0.5, 3},        {"  -2.25e1x", -22.5, 9}, {"1.", 1.0, 2},
        {".25", 0.25, 3},       {"0x1.8p1", 3.0, 7},      {"0x", 0.0, 1},
        {"1e400", HUGE_VAL, 5}, {"-1.5e-400", -0.0, 9},   {"Infinity!", HUGE_VAL, 8},
        {"0,5", 0.0, 1},        {"abc", 0.0, 0},
    };
    for (const Reading& r : readings) {
        std::size_t used = 99;
        const double v = Std::scanFloat(r.text, used);
        EXPECT_EQ(v, r.value) << r.text;
        EXPECT_EQ(used, r.used) << r.text;
    }
    std::size_t used = 0;
    EXPECT_TRUE(std::isnan(Std::scanFloat("nan(x1)", used)));
    EXPECT_EQ(used, 7u);
    EXPECT_EQ(Std::wholeFloat("0.75"), 0.75);
    EXPECT_FALSE(Std::wholeFloat("0.75 "));
    EXPECT_FALSE(Std::wholeFloat(" 0.75"));
    EXPECT_EQ(Std::parseFloat("1.5e400"), HUGE_VAL);
    EXPECT_EQ(Std::parseFloat("2.5 apples"), 2.5);

    EXPECT_EQ(Std::formatFloat(0.75), "0.75");
    EXPECT_EQ(Value(0.1 + 0.2).toString(), "0.3");

    const Value chart =
        Json::parse(R"({"bpm": 150.5, "speed": 2.75e0, "far": 1e999, "notes": [[0.5, 1, 0.25]]})");
    EXPECT_EQ(chart.get("bpm").asFloat(), 150.5);
    EXPECT_EQ(chart.get("speed").asFloat(), 2.75);
    EXPECT_EQ(chart.get("far").asFloat(), HUGE_VAL);
    EXPECT_EQ(chart.get("notes").at(0).at(2).asFloat(), 0.25);
    EXPECT_EQ(Json::stringify(Value::array({0.5, 1e-7, 0.1 + 0.2})), "[0.5,1e-07,0.30000000000000004]");
}

} // namespace
