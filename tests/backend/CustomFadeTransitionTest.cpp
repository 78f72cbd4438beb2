/*
 * Runs real screen changes in a small game and counts frames to check when the fade starts, when
 * the switch is requested and when it lands. switchState opens a fade-out on the current screen;
 * its end requests the switch, the next frame carries it out, and the new screen opens a fade-in.
 * The skip flags, the finish callback and the next camera are static and are used up along the
 * way, so the order of setting them and calling matters. Other tests build the transition directly
 * to check its callback and geometry.
 */
#include "backend/ShellFixture.hpp"

#include "backend/CustomFadeTransition.hpp"
#include "backend/MusicBeatState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"

#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using backend::CustomFadeTransition;
using backend::MusicBeatState;
using flixel::FlxG;
using Trans = flixel::addons::transition::FlxTransitionableState;

// Counts its instances: made goes up with each construction, while alive drops only in the
// destructor, so a screen that something still refers to counts as alive.
struct ScreenA : MusicBeatState {
    static inline int made = 0;
    static inline int alive = 0;
    ScreenA() { ++made, ++alive; }
    ~ScreenA() override { --alive; }
};
struct ScreenB : MusicBeatState {};

class ScreenChange : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before boot, so the first screen is number 1. alive needs no reset, as each
        // destructor takes back its own count.
        ScreenA::made = 0;
        game.boot<ScreenA>();
        game.run(1.0); // the fade-in of the first screen is over
    }
    // Frames until the game has a switch to carry out (at most two seconds).
    int framesUntilRequested() {
        // Steps first and looks afterwards, so the result is the number of frames run. The -1
        // after two seconds fails the callers' checks for a positive count.
        for (int i = 1; i <= 120; ++i) {
            game.step();
            if (game.game().requestedState()) return i;
        }
        return -1;
    }
    // Gives null when there is no screen, no substate or a substate of another kind, so it also
    // serves to check that no fade is open.
    CustomFadeTransition* fade() const {
        return dynamic_cast<CustomFadeTransition*>(FlxG::state() ? FlxG::state()->subState() : nullptr);
    }
    test::Game game;
};

TEST_F(ScreenChange, SwitchFadesOutAndLandsOnTheFrameAfterTheFade) {
    auto next = core::make<ScreenB>();
    MusicBeatState::switchState(next);
    game.step();
    ASSERT_NE(fade(), nullptr);
    EXPECT_FALSE(fade()->isTransIn);
    const int frames = framesUntilRequested();
    // 0.6 s at 60 frames a second is 36 frames; one frame of slack allows for rounding in the
    // added-up time.
    EXPECT_NEAR(frames, 36, 1); // 0.6 s
    EXPECT_TRUE(game.stateIs<ScreenA>());
    // The request alone leaves the old screen in place; this further frame carries it out.
    game.step();
    EXPECT_EQ(FlxG::state(), next.get());
    // The new screen opens its fade-in, which closes itself after 0.7 s.
    game.step();
    ASSERT_NE(fade(), nullptr);
    EXPECT_TRUE(fade()->isTransIn);
    game.run(0.7);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_EQ(game.game().requestedState(), nullptr);
}

TEST_F(ScreenChange, NullOrTheCurrentScreenRestartsIt) {
    for (bool passCurrent : {false, true}) {
        // Kept only to compare addresses: the restart has to bring a new object of the same type.
        auto* before = FlxG::state();
        MusicBeatState::switchState(passCurrent ? core::Ref<flixel::FlxState>(before) : nullptr);
        ASSERT_GT(framesUntilRequested(), 0);
        game.step();
        EXPECT_TRUE(game.stateIs<ScreenA>());
        EXPECT_NE(FlxG::state(), before);
        // Lets the new screen's fade-in finish before the next pass starts another switch.
        game.run(1.0);
    }
}

TEST_F(ScreenChange, SkipNextTransInSwitchesAtOnceAndIsCleared) {
    Trans::skipNextTransIn = true;
    auto next = core::make<ScreenB>();
    MusicBeatState::switchState(next);
    // The flag is used up inside the call and the request is already there, without a frame in
    // between.
    EXPECT_FALSE(Trans::skipNextTransIn);
    EXPECT_EQ(game.game().requestedState(), next.get());
    game.step();
    EXPECT_EQ(FlxG::state(), next.get());
}

TEST_F(ScreenChange, SkipNextTransOutOpensTheNextScreenUncoveredOnce) {
    // Both flags together: no fade-out and no fade-in.
    Trans::skipNextTransIn = true;
    Trans::skipNextTransOut = true;
    MusicBeatState::switchState(core::make<ScreenB>());
    game.step();
    EXPECT_TRUE(game.stateIs<ScreenB>());
    EXPECT_EQ(fade(), nullptr);
    // Besides no open fade, none may be waiting to open on the next frame either.
    EXPECT_FALSE(FlxG::state()->subStateRequested());
    EXPECT_FALSE(Trans::skipNextTransOut);
    // The one after that fades in again.
    Trans::skipNextTransIn = true;
    MusicBeatState::switchState(core::make<ScreenA>());
    game.step();
    ASSERT_NE(fade(), nullptr);
    EXPECT_TRUE(fade()->isTransIn);
}

TEST_F(ScreenChange, ResetKeepsOneFreshScreenAndDestroysTheExtraOne) {
    MusicBeatState::resetState();
    ASSERT_GT(framesUntilRequested(), 0);
    game.step(); // the switch: the fade-out's destroy asks for yet another instance
    game.run(1.0);
    // The booted screen, the one requested when the fade-out ended, and the extra one requested
    // when that fade was destroyed. Only one may survive.
    EXPECT_EQ(ScreenA::made, 3);
    EXPECT_EQ(ScreenA::alive, 1);
    EXPECT_EQ(game.game().requestedState(), nullptr);
}

TEST_F(ScreenChange, AResetRequestReplacedBeforeItLandsIsDestroyed) {
    MusicBeatState::resetState();
    ASSERT_GT(framesUntilRequested(), 0);
    // Holds the first request, so that it can still be examined after another one has replaced it.
    core::Ref<flixel::FlxState> first(game.game().requestedState());
    // The finished fade-out goes before the switch (another substate took its place).
    fade()->destroy();
    EXPECT_NE(game.game().requestedState(), first.get());
    EXPECT_TRUE(first->isDestroyed());
    // Lets go of the replaced screen; otherwise this reference would keep it in the alive count
    // below.
    first = nullptr;
    game.step();
    game.run(1.0);
    EXPECT_EQ(ScreenA::alive, 1);
}

TEST_F(ScreenChange, FadeOutCallsFinishTwiceAndFadeInNever) {
    int calls = 0;
    for (bool transIn : {false, true}) {
        calls = 0;
        auto t = core::make<CustomFadeTransition>(0.6, transIn);
        // The callback is static and shared by all transitions, so it is set anew for each one. A
        // fade-out calls it at its end and again from destroy.
        CustomFadeTransition::finishCallback = [&calls] { ++calls; };
        game.run(0.7);
        EXPECT_EQ(calls, transIn ? 0 : 1);
        t->destroy();
        EXPECT_EQ(calls, transIn ? 0 : 2);
    }
    // The lambda refers to the local counter, so it must not stay behind in the static callback.
    CustomFadeTransition::finishCallback = nullptr;
}

TEST_F(ScreenChange, GeometryFollowsTheCameraZoomWithinBounds) {
    struct Row {
        double zoom;
        int width, height;
        double x;
    };
    // The view is 1280 by 720, divided by the zoom and centred: at 0.9 the width is 1422 and x is
    // (1280 - 1422) / 2 = -71. Zooming in does not shrink it below the view. 0.01 is treated as
    // 0.05, which gives 25600, and a zoom that is not a number counts as 1.
    const Row rows[] = {{1, 1280, 720, 0},       {0.9, 1422, 800, -71},          {0.5, 2560, 1440, -640},
                        {2, 1280, 720, 0},       {0.01, 25600, 14400, -12160},
                        {std::numeric_limits<double>::quiet_NaN(), 1280, 720, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.zoom);
        FlxG::camera->setZoom(r.zoom);
        for (bool transIn : {true, false}) {
            auto t = core::make<CustomFadeTransition>(0.6, transIn);
            EXPECT_EQ(t->transGradient->width, r.width);
            EXPECT_EQ(t->transGradient->height, r.height);
            EXPECT_EQ(t->transBlack->width, r.width);
            EXPECT_EQ(t->transBlack->height, r.height + 400);
            EXPECT_EQ(t->transGradient->x, r.x);
            EXPECT_EQ(t->transBlack->x, r.x);
            // The black part is 400 taller than the gradient, so a fade-in starts that much
            // higher. At zoom 1 it begins at -1120 and a fade-out at -720; both end at 770, 50
            // below the view.
            EXPECT_EQ(t->transGradient->y, transIn ? -(r.height + 400.0) : -double(r.height));
            game.run(0.6);
            EXPECT_NEAR(t->transGradient->y, r.height + 50.0, 1e-6);
            t->destroy();
        }
    }
}

TEST_F(ScreenChange, NextCameraIsUsedByOneTransitionOnly) {
    auto camera = core::make<flixel::FlxCamera>();
    // Added with false, so it is not among the default cameras and can only be reached through
    // nextCamera.
    FlxG::cameras->add(camera, false);
    CustomFadeTransition::nextCamera = camera;
    auto first = core::make<CustomFadeTransition>(0.6, true);
    EXPECT_EQ(first->transBlack->getCameras(), flixel::FlxBasic::CameraList{camera});
    EXPECT_EQ(first->transGradient->getCameras(), flixel::FlxBasic::CameraList{camera});
    // The first transition takes the camera and clears the static, so the second falls back to the
    // defaults.
    EXPECT_EQ(CustomFadeTransition::nextCamera, nullptr);
    auto second = core::make<CustomFadeTransition>(0.6, true);
    EXPECT_EQ(second->transBlack->getCameras(), FlxG::cameras->defaults);
}

} // namespace
