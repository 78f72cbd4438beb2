/*
 * Runs a headless game and checks the display list around it: stage events as branches join and
 * leave, per-frame events, vector drawing, window resizing, and key listeners added by scripts.
 * Objects are attached to the stage or to the game, a frame is stepped or a key pressed, and the
 * recorded events or the renderer's quad counts are compared. The stage is a single shared object,
 * so listeners and children would carry over if it were not reset between tests.
 */
#include "support/Game.hpp"

#include "flixel/openfl/display/Sprite.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/openfl/events/Event.hpp"

#include "core/Reflect.hpp"

#include "platform/graphics/null/NullRenderer.hpp"

#include <gtest/gtest.h>

using openfl::display::Sprite;
using openfl::display::Stage;
using openfl::events::Event;

namespace {
class DisplayListTest : public ::testing::Test {
protected:
    test::Game game; // resets the stage around each test
};
} // namespace

TEST_F(DisplayListTest, AddedToStageReachesEachObjectOnceWhenItsBranchJoinsTheStage) {
    auto branch = core::make<Sprite>(), leaf = core::make<Sprite>();
    std::vector<std::string> seen;
    // The event type is recorded here as well, so the expected text also fixes the name that
    // scripts use.
    branch->addEventListener(Event::ADDED_TO_STAGE, [&](Event& e) { seen.push_back("branch:" + e.type); });
    leaf->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { seen.push_back("leaf"); });
    leaf->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { seen.push_back("leaf gone"); });
    branch->addChild(leaf);
    EXPECT_TRUE(seen.empty()); // not on the stage yet
    Stage::current().addChild(branch);
    // The parent hears the event before its child, and each hears it once, although only the
    // branch was added directly.
    EXPECT_EQ(seen, (std::vector<std::string>{"branch:addedToStage", "leaf"}));
    // contains looks below direct children: leaf is a grandchild of the stage.
    EXPECT_TRUE(Stage::current().contains(leaf.get()));
    EXPECT_EQ(leaf->stage(), &Stage::current());
    branch->removeChild(leaf.get());
    EXPECT_EQ(seen.back(), "leaf gone");
    EXPECT_EQ(leaf->stage(), nullptr);
}

TEST_F(DisplayListTest, EnterFrameRunsEveryFrameAndListenersMayRemoveThemselves) {
    game.boot<flixel::FlxState>();
    auto overlay = core::make<Sprite>();
    game.game().addChild(overlay);
    int frames = 0, once = 0;
    overlay->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    // Declared before the listener, which captures it by reference and reads it during a later
    // frame, when addEventListener has already returned the id.
    int id = 0;
    id = overlay->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        ++once;
        // Removal happens while the event is being dispatched. The other listener must still be
        // called in each of the three frames.
        overlay->removeEventListener(Event::ENTER_FRAME, id);
    });
    game.frames(3);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(once, 1);
}

TEST_F(DisplayListTest, VectorDrawingOnTheGameIsDrawnWhileVisible) {
    game.boot<flixel::FlxState>();
    auto popup = core::make<Sprite>();
    popup->graphics().beginFill(0xFF000000u);
    popup->graphics().drawRoundRect(0, 0, 200, 60, 16, 16);
    popup->graphics().endFill();
    popup->graphics().drawRect(0, 0, 10, 10); // after endFill: no fill, nothing drawn
    game.game().addChild(popup);
    // The counters are reset before each step, so each reading covers a single frame.
    game.renderer().resetStats();
    game.step();
    const int withPopup = game.renderer().quadsDrawn();
    popup->visible = false;
    game.renderer().resetStats();
    game.step();
    // The same scene is drawn with and without the popup, so the difference is its own cost. The
    // rounded shape must add at least three quads.
    EXPECT_GT(withPopup, game.renderer().quadsDrawn() + 2);
}

TEST_F(DisplayListTest, StageAlignAcceptsOnlyItsNames) {
    struct Case {
        const char* text;
        const char* want;
    };
    // Names are matched exactly, case included. "tl" comes right after the valid "bottom", so an
    // empty result shows that an unknown name clears the alignment and does not keep the last one.
    for (Case c : {Case{"topLeft", "topLeft"}, Case{"bottom", "bottom"}, Case{"tl", ""}, Case{"TOPLEFT", ""},
                   Case{"", ""}}) {
        Stage::current().setAlign(c.text);
        EXPECT_EQ(Stage::current().align(), c.want) << c.text;
    }
}

TEST_F(DisplayListTest, WindowResizeReachesStageListenersAndTheGameSignal) {
    game.boot<flixel::FlxState>();
    int resizes = 0, signalW = 0;
    Stage::current().addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    flixel::FlxG::signals->gameResized->add([&](int w, int) { signalW = w; });
    game.window().resize(640, 360);
    game.step();
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(signalW, 640);
    // The scale follows the new window size: 640 by 360 is half the size the game is laid out for.
    EXPECT_DOUBLE_EQ(game.game().scale(), 0.5);
}

TEST_F(DisplayListTest, ScriptKeyListenersGetTheKeyCodeAndMayKeepTheEvent) {
    game.boot<flixel::FlxState>();
    core::Value kept;
    core::Value fn = core::Value::function([&](core::Args args) {
        // The event is kept past the callback and read after press has returned, so it has to be
        // an object that lives as long as a script refers to it.
        kept = args[0];
        return core::Value();
    });
    core::Reflect::invoke(core::Value(core::refOf(&Stage::current())), "addEventListener",
                          std::vector<core::Value>{core::Value("keyDown"), fn});
    game.press(65);
    ASSERT_TRUE(kept.isInstance());
    EXPECT_EQ(core::Reflect::getProperty(kept, "keyCode").asInt(), 65);
    // Scripts remove a listener by passing the same function value, where the C++ calls above use
    // an id.
    core::Reflect::invoke(core::Value(core::refOf(&Stage::current())), "removeEventListener",
                          std::vector<core::Value>{core::Value("keyDown"), fn});
    // Cleared so that a call from the removed listener would show up as a non-null value.
    kept = core::Value();
    game.press(66);
    EXPECT_TRUE(kept.isNull());
}

namespace {
// Records the time passed to each frame, then hands on to Sprite so that its own frame handling
// still runs.
struct FrameTimer : Sprite {
    std::vector<double> deltas;
    void __enterFrame(double deltaMs) override {
        deltas.push_back(deltaMs);
        Sprite::__enterFrame(deltaMs);
    }
};
} // namespace

TEST_F(DisplayListTest, OverlaysGetTheRealFrameTimeNotTheCappedStep) {
    game.boot<flixel::FlxState>();
    auto overlay = core::make<FrameTimer>();
    game.game().addChild(overlay);
    game.step(0.5); // a hitch far past the update cap
    game.step(1.0 / 60);
    ASSERT_EQ(overlay->deltas.size(), 2u);
    // Steps are given in seconds and overlays receive milliseconds, so 0.5 arrives as 500. A
    // capped value would be smaller.
    EXPECT_NEAR(overlay->deltas[0], 500.0, 1e-6);
    EXPECT_NEAR(overlay->deltas[1], 1000.0 / 60, 1e-6);
}
