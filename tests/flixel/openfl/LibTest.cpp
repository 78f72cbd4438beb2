/*
 * Checks the script-visible timer against a clock set by hand, and that the library's current
 * object is the stage.
 */
#include "flixel/openfl/Lib.hpp"
#include "flixel/openfl/display/Stage.hpp"

#include "core/Reflect.hpp"
#include "platform/time/TestClock.hpp"

#include <gtest/gtest.h>

TEST(OpenflLib, GetTimerIsWholeMillisecondsOfTheClockAndNeverNegative) {
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    struct Case {
        double nowMs;
        int want;
    };
    // Fractions are cut off, not rounded: 1234.9 gives 1234. Negative times give 0, and 1e12 stops
    // at the largest int.
    for (Case c : {Case{0, 0}, Case{-250, 0}, Case{1234.9, 1234}, Case{60000, 60000}, Case{1e12, 2147483647}}) {
        clock.setNow(c.nowMs);
        EXPECT_EQ(openfl::Lib::getTimer(), c.want) << c.nowMs;
    }
    clock.setNow(500);
    core::Value lib = core::Type::resolveClass("openfl.Lib");
    EXPECT_EQ(core::Reflect::invoke(lib, "getTimer", {}).toInt(), 500);
    EXPECT_EQ(core::Reflect::getProperty(lib, "current").asInstance(), &openfl::display::Stage::current());
}
