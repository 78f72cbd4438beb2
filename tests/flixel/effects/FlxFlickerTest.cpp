/*
 * Flickers plain objects and checks their visibility as timers fire. Flickers run on the global
 * timer manager, which the fixture replaces before each test and clears afterwards, so time moves
 * only when step is called.
 */
#include "flixel/effects/FlxFlicker.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/util/FlxTimer.hpp"
#include "flixel/util/FlxTimerManager.hpp"

#include <gtest/gtest.h>

#include <vector>

using flixel::FlxObject;
using flixel::effects::FlxFlicker;
using flixel::util::FlxTimer;

namespace {
class FlxFlickerTest : public ::testing::Test {
  protected:
    void SetUp() override { FlxTimer::globalManager = core::make<flixel::util::FlxTimerManager>(); }
    void TearDown() override { FlxTimer::globalManager->clear(); }
    // The seconds are the length of each update, not the total: step(0.25, 4) advances one second.
    void step(double seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            FlxTimer::globalManager->update(seconds);
    }
};
} // namespace

TEST_F(FlxFlickerTest, TogglesVisibilityThenSettlesOnTheEndValue) {
    auto obj = core::make<FlxObject>();
    std::vector<bool> seen;
    int completed = 0;
    FlxFlicker::flicker(
        obj.get(), 1, 0.25, false, true, [&](FlxFlicker&) { ++completed; },
        [&](FlxFlicker& f) { seen.push_back(f.object()->visible); });
    EXPECT_TRUE(FlxFlicker::isFlickering(obj.get()));
    // Four toggles fill the duration of 1 s. The last one turns the object visible, then the end
    // value false is applied, so the final state differs from the last value seen.
    step(0.25, 4);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(obj->visible);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(FlxFlicker::isFlickering(obj.get()));
}

TEST_F(FlxFlickerTest, StopRestartAndDestroyedObjects) {
    auto obj = core::make<FlxObject>();
    auto first = FlxFlicker::flicker(obj.get(), 0, 0.1); // until stopped
    step(0.1);
    EXPECT_FALSE(obj->visible);
    // Without forceRestart the running flicker is kept.
    EXPECT_EQ(FlxFlicker::flicker(obj.get(), 1, 0.1, true, false).get(), first.get());
    FlxFlicker::stopFlickering(obj.get());
    EXPECT_TRUE(obj->visible);
    EXPECT_FALSE(FlxFlicker::isFlickering(obj.get()));
    // Half a second more would toggle five times if the stopped flicker's timer were still
    // running.
    step(0.1, 5);
    EXPECT_TRUE(obj->visible);

    auto doomed = core::make<FlxObject>();
    FlxFlicker::flicker(doomed.get(), 1, 0.1);
    // Destroyed in the middle of its flicker; the later ticks must cope with that and leave no
    // flicker registered.
    doomed->destroy();
    step(0.1, 3);
    EXPECT_FALSE(FlxFlicker::isFlickering(doomed.get()));
}
