/*
 * Steps the overlay by hand and checks the rate, the memory text and the colour it works out. The
 * fixture moves the game's clock and passes the same time to the counter, which keeps the stamps
 * of recent frames, while a fixed memory reading makes the text predictable. Later tests replace
 * the counter's update hook and reach its properties by name, as a script would.
 */
#include "backend/ShellFixture.hpp"

#include "debug/FPSCounter.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/openfl/text/TextFormat.hpp"

#include "core/Reflect.hpp"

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
        // The clock moves before the counter is told of the frame, so the frame is stamped with
        // its own time and not with that of the frame before.
        for (int i = 0; i < count; ++i) {
            game.clock().advance(ms);
            counter->__enterFrame(ms);
        }
    }
    test::Game game;
    // 5452595 / 1048576 is 5.2, hence the 5.2MB in the text. The counter holds a plain pointer to
    // this member, which is declared first and so outlives the fixture's reference to the counter.
    platform::FixedMemoryInfo memory{5452595};
    core::Ref<FPSCounter> counter;
};

TEST_F(FpsOverlay, ShowsRateAndMemoryWithTheByteFormatter) {
    frames(1, 16);
    EXPECT_EQ(counter->get_text(), "FPS: 1\nMemory: 5.2MB");
    EXPECT_EQ(counter->get_textColor(), 0xFF0000u); // 1 is under half of 60
    EXPECT_EQ(counter->get_memoryMegas(), 5452595.0);
}

// 30 frames of 16 ms take 480 ms, so no stamp is a second old yet and the rate equals the number
// of frames so far.
TEST_F(FpsOverlay, RateClimbsThroughTheFirstSecond) {
    frames(10, 16);
    EXPECT_EQ(counter->currentFPS, 10);
    frames(20, 16);
    EXPECT_EQ(counter->currentFPS, 30);
}

TEST_F(FpsOverlay, RateIsCappedAtTheUpdateRate) {
    // Two seconds at 144 frames a second would give a count far above 60 without the cap.
    frames(144 * 2, 1000.0 / 144); // frames of the skipped kind included
    EXPECT_EQ(counter->currentFPS, 60);
    EXPECT_EQ(counter->get_textColor(), 0xFFFFFFu);
}

TEST_F(FpsOverlay, RedBelowHalfTheDrawRate) {
    // The update rate is raised first because the draw rate cannot go above it.
    flixel::FlxG::setUpdateFramerate(120);
    flixel::FlxG::setDrawFramerate(120);
    struct Row {
        int perSecond;
        std::uint32_t color;
    };
    // Half of 120 is 60: a rate of 59 is red, while exactly 60 is already white.
    for (Row r : {Row{59, 0xFF0000u}, Row{60, 0xFFFFFFu}, Row{120, 0xFFFFFFu}}) {
        // Without this the stamps and gathered time of the row before would run into this row's
        // count.
        counter->times.clear();
        counter->deltaTimeout = 0;
        frames(r.perSecond, 1000.0 / r.perSecond);
        EXPECT_EQ(counter->currentFPS, r.perSecond);
        EXPECT_EQ(counter->get_textColor(), r.color) << r.perSecond;
    }
}

TEST_F(FpsOverlay, AFrameAfterASecondOfFrameTimeIsSkipped) {
    frames(1, 1001); // counted; the gathered time is now over 1000 ms
    EXPECT_EQ(counter->times.size(), 1u);
    int updates = 0;
    counter->updateText = [&updates] { ++updates; };
    // The skipped frame adds no stamp, sets the gathered time back to 0 and leaves the hook
    // uncalled; the frame after it is handled normally.
    frames(1, 16);
    EXPECT_EQ(counter->times.size(), 1u);
    EXPECT_EQ(counter->deltaTimeout, 0);
    EXPECT_EQ(updates, 0);
    frames(1, 16);
    EXPECT_EQ(updates, 1);
}

TEST_F(FpsOverlay, AReplacedTextUpdateTakesOverWhileCountingGoesOn) {
    // The hook runs after the frame is counted, so on the third frame it already reads 3.
    counter->updateText = [this] {
        counter->set_text("mine " + std::to_string(counter->currentFPS));
        counter->set_textColor(0xFF00FF00u);
    };
    frames(3, 16);
    EXPECT_EQ(counter->get_text(), "mine 3");
    // The alpha byte given to the setter does not come back from the getter.
    EXPECT_EQ(counter->get_textColor(), 0x00FF00u);
}

TEST_F(FpsOverlay, IsALeftAnchoredSansFieldInTheGivenColourThatScriptsReachByName) {
    const core::Ref<openfl::text::TextFormat> format = counter->get_defaultTextFormat();
    EXPECT_EQ(format->font, "_sans");
    EXPECT_EQ(format->size, 14);
    EXPECT_EQ(format->color, 0xFFFFFFu);
    EXPECT_EQ(counter->get_autoSize(), openfl::text::TextFieldAutoSize::LEFT);
    EXPECT_TRUE(counter->multiline);
    EXPECT_FALSE(counter->selectable);
    EXPECT_FALSE(counter->mouseEnabled);
    EXPECT_EQ(counter->get_text(), "FPS: ");
    EXPECT_EQ(FPSCounter().get_textColor(), 0x000000u);

    // The text field's own names work on the overlay.
    core::Value self(core::Ref<core::Object>(counter.get()));
    core::Reflect::setProperty(self, "text", core::Value("from a script"));
    core::Reflect::setProperty(self, "textColor", core::Value(0x00FF00));
    EXPECT_EQ(counter->get_text(), "from a script");
    EXPECT_EQ(core::Reflect::getProperty(self, "textColor").toInt(), 0x00FF00);

    // Made by name, left-out arguments keep the constructor's defaults.
    const core::Value cls = core::Type::resolveClass("debug.FPSCounter");
    const core::Value made = core::Type::createInstance(cls, {});
    EXPECT_EQ(core::Reflect::getProperty(made, "x").toFloat(), 10);
    EXPECT_EQ(core::Reflect::getProperty(made, "y").toFloat(), 10);
    // A y of 3 differs from the default of 10, so it shows that the arguments arrive in order.
    const core::Value args[] = {core::Value(10), core::Value(3), core::Value(0xFFFFFF)};
    const core::Value white = core::Type::createInstance(cls, args);
    EXPECT_EQ(core::Reflect::getProperty(white, "y").toFloat(), 3);
    EXPECT_EQ(core::Reflect::getProperty(white, "textColor").toInt(), 0xFFFFFF);
}

} // namespace
