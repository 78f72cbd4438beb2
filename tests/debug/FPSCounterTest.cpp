#include "backend/ShellFixture.hpp"

#include "debug/FPSCounter.hpp"

#include "flixel/FlxG.hpp"

#include "platform/system/MemoryInfo.hpp"

#include "support/Game.hpp"

#include <gtest/gtest.h>

namespace {

using debug::FPSCounter;

class FpsOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        game.start([] { return core::make<flixel::FlxState>(); });
        counter = core::make<FPSCounter>(10, 3, 0xFFFFFF);
        counter->memory = &memory;
    }
    // Frames of `ms` each, the clock moving with them.
    void frames(int count, double ms) {
        for (int i = 0; i < count; ++i) {
            game.clock().advance(ms);
            counter->__enterFrame(ms);
        }
    }
    test::Game game;
    platform::FixedMemoryInfo memory{5452595};
    core::Ref<FPSCounter> counter;
};

TEST_F(FpsOverlay, ShowsRateAndMemoryWithTheByteFormatter) {
    frames(1, 16);
    EXPECT_EQ(counter->text, "FPS: 1\nMemory: 5.2MB");
    EXPECT_EQ(counter->textColor, 0xFFFF0000u); // 1 is under half of 60
    EXPECT_EQ(counter->get_memoryMegas(), 5452595.0);
}

TEST_F(FpsOverlay, RateClimbsThroughTheFirstSecond) {
    frames(10, 16);
    EXPECT_EQ(counter->currentFPS, 10);
    frames(20, 16);
    EXPECT_EQ(counter->currentFPS, 30);
}

TEST_F(FpsOverlay, RateIsCappedAtTheUpdateRate) {
    frames(144 * 2, 1000.0 / 144); // frames of the skipped kind included
    EXPECT_EQ(counter->currentFPS, 60);
    EXPECT_EQ(counter->textColor, 0xFFFFFFFFu);
}

TEST_F(FpsOverlay, RedBelowHalfTheDrawRate) {
    flixel::FlxG::setUpdateFramerate(120);
    flixel::FlxG::setDrawFramerate(120);
    struct Row {
        int perSecond;
        std::uint32_t color;
    };
    for (Row r : {Row{59, 0xFFFF0000u}, Row{60, 0xFFFFFFFFu}, Row{120, 0xFFFFFFFFu}}) {
        counter->times.clear();
        counter->deltaTimeout = 0;
        frames(r.perSecond, 1000.0 / r.perSecond);
        EXPECT_EQ(counter->currentFPS, r.perSecond);
        EXPECT_EQ(counter->textColor, r.color) << r.perSecond;
    }
}

TEST_F(FpsOverlay, AFrameAfterASecondOfFrameTimeIsSkipped) {
    frames(1, 1001); // counted; the gathered time is now over 1000 ms
    EXPECT_EQ(counter->times.size(), 1u);
    int updates = 0;
    counter->updateText = [&updates] { ++updates; };
    frames(1, 16);
    EXPECT_EQ(counter->times.size(), 1u);
    EXPECT_EQ(counter->deltaTimeout, 0);
    EXPECT_EQ(updates, 0);
    frames(1, 16);
    EXPECT_EQ(updates, 1);
}

TEST_F(FpsOverlay, AReplacedTextUpdateTakesOverWhileCountingGoesOn) {
    counter->updateText = [this] {
        counter->text = "mine " + std::to_string(counter->currentFPS);
        counter->textColor = 0xFF00FF00u;
    };
    frames(3, 16);
    EXPECT_EQ(counter->text, "mine 3");
    EXPECT_EQ(counter->textColor, 0xFF00FF00u);
}

} // namespace
