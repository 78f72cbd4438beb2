/*
 * Drives timers without a real clock: the fixture's step feeds chosen frame lengths to the global
 * manager, which advances the timers started under it. The tests then compare how often a callback
 * ran with what the timer reports about itself. A new manager for each test keeps timers of one
 * test from ticking in another. Most frame lengths are 0.25 or 0.5, which are exact in binary, so
 * their sums land precisely on a timer's end.
 */
#include "flixel/util/FlxTimer.hpp"
#include "core/Reflect.hpp"
#include "flixel/util/FlxTimerManager.hpp"

#include <gtest/gtest.h>

#include <vector>

using flixel::util::FlxTimer;
using flixel::util::FlxTimerManager;

namespace {
class FlxTimerTest : public ::testing::Test {
  protected:
    void SetUp() override { FlxTimer::globalManager = core::make<FlxTimerManager>(); }
    // Callbacks hold references to locals of the test body, which are gone by now, so this relies
    // on clear dropping timers without calling them.
    void TearDown() override { FlxTimer::globalManager->clear(); }
    void step(double seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            FlxTimer::globalManager->update(seconds);
    }
};
} // namespace

TEST_F(FlxTimerTest, OneShotFiresOnceAtItsTime) {
    int fired = 0;
    auto timer = core::make<FlxTimer>();
    timer->start(1, [&](FlxTimer& t) {
        ++fired;
        // The timer is already marked finished when its last callback runs.
        EXPECT_TRUE(t.finished);
    });
    step(0.25);
    EXPECT_DOUBLE_EQ(timer->progress(), 0.25);
    EXPECT_DOUBLE_EQ(timer->timeLeft(), 0.75);
    step(0.5);
    EXPECT_EQ(fired, 0);
    step(0.25);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer->finished);
    step(1, 3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(FlxTimer::globalManager->count(), 0);
}

TEST_F(FlxTimerTest, LoopsCountDownAndZeroLoopsRunForever) {
    std::vector<int> loopsLeft;
    auto countdown = core::make<FlxTimer>();
    // The loop is counted before the callback runs, so the first of five calls sees 4 left and the
    // last sees 0.
    countdown->start(
        0.5, [&](FlxTimer& t) { loopsLeft.push_back(t.loopsLeft()); }, 5);
    int endless = 0;
    auto forever = core::make<FlxTimer>();
    forever->start(
        0.5, [&](FlxTimer&) { ++endless; }, 0);
    // 40 frames of 0.25 make 10 seconds, or 20 loops of 0.5 for the endless timer; the countdown
    // is done after 2.5 seconds.
    step(0.25, 40);
    EXPECT_EQ(loopsLeft, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(countdown->elapsedLoops(), 5);
    EXPECT_TRUE(countdown->finished);
    EXPECT_EQ(endless, 20);
    EXPECT_FALSE(forever->finished);
}

TEST_F(FlxTimerTest, ALongFrameRunsEveryLoopItCovers) {
    int fired = 0;
    auto timer = core::make<FlxTimer>();
    timer->start(
        0.1, [&](FlxTimer&) { ++fired; }, 10);
    // 0.35 covers the ends at 0.1, 0.2 and 0.3. The remaining 0.05 carries into the fourth loop
    // and is not lost.
    step(0.35);
    EXPECT_EQ(fired, 3);
    EXPECT_NEAR(timer->elapsedTime(), 0.05, 1e-12);
}

TEST_F(FlxTimerTest, ZeroTimeEndlessTimerFiresOncePerFrame) {
    int fired = 0;
    auto timer = core::make<FlxTimer>();
    timer->start(
        0, [&](FlxTimer&) { ++fired; }, 0);
    // Any frame covers endlessly many loops of length zero, so one call per frame is what lets
    // update return.
    step(1.0 / 60, 3);
    EXPECT_EQ(fired, 3);
}

TEST_F(FlxTimerTest, CancelPauseAndClear) {
    int fired = 0;
    auto cancelled = core::make<FlxTimer>();
    cancelled->start(0.5, [&](FlxTimer&) { ++fired; });
    auto paused = core::make<FlxTimer>();
    paused->start(0.5, [&](FlxTimer&) { ++fired; });
    cancelled->cancel();
    paused->active = false;
    step(1);
    EXPECT_EQ(fired, 0);
    paused->active = true;
    // The second that passed while paused did not count, so the timer still needs its whole 0.5.
    step(0.5);
    EXPECT_EQ(fired, 1);

    auto pending = core::make<FlxTimer>();
    pending->start(1, [&](FlxTimer&) { ++fired; });
    FlxTimer::globalManager->clear();
    step(2);
    EXPECT_EQ(fired, 1);
    // Clearing marks a pending timer finished without running its callback.
    EXPECT_TRUE(pending->finished);
}

TEST_F(FlxTimerTest, CallbackMayRestartItsTimer) {
    int fired = 0;
    auto timer = core::make<FlxTimer>();
    timer->start(0.5, [&](FlxTimer& t) {
        // Fires at 0.5, then at 0.75 and 1.0 after the resets. A reset inside the callback must
        // outlast the finishing of the loop that called it.
        if (++fired < 3) t.reset(0.25);
    });
    step(0.25, 4);
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(timer->finished);
}

TEST_F(FlxTimerTest, ScriptsStartTimersThroughReflection) {
    const core::Value cls = core::Type::resolveClass("flixel.util.FlxTimer");
    ASSERT_TRUE(cls.isClass());
    const core::Value timer = core::Type::createInstance(cls, {});
    ASSERT_TRUE(timer.isInstance());
    int fired = 0;
    core::Value seen;
    const core::Value args[] = {core::Value(0.5), core::Value::function([&](core::Args a) {
                                    ++fired;
                                    seen = a.empty() ? core::Value() : a[0];
                                    return core::Value();
                                }),
                                core::Value(2)};
    core::Reflect::invoke(timer, "start", args);
    // The third step goes past the two loops asked for and must add no call.
    step(0.5, 3);
    EXPECT_EQ(fired, 2);
    // The script callback receives the very instance it started, not a copy.
    EXPECT_TRUE(seen == timer);
    EXPECT_TRUE(core::Reflect::getProperty(timer, "finished").truthy());
    EXPECT_EQ(core::Reflect::getProperty(timer, "loopsLeft").toInt(), 0);
}

TEST_F(FlxTimerTest, CallbackMayDestroyItsOwnTimer) {
    const std::string note = "a note long enough to live outside the callback's own storage";
    std::vector<std::string> seen;
    auto timer = core::make<FlxTimer>();
    timer->start(
        0.5,
        [note, &seen](FlxTimer& t) {
            t.destroy();
            // Reads a capture after destroy, so the callback must stay alive until it returns even
            // though its timer has let go of it.
            seen.push_back(note);
        },
        0);
    // An endless timer would fire four times here; a single note shows that destroy ended it.
    step(0.5, 4);
    EXPECT_EQ(seen, std::vector<std::string>{note});
    EXPECT_TRUE(timer->finished);
}
