/*
 * Drives the gameplay settings page with simulated key input and checks what reaches the shared
 * preferences, the row texts, the framework's pause flag and the sounds. A test opens the page,
 * walks the cursor down to a row, then taps or holds keys and reads the results back. Rows are
 * addressed by position, so the page's order is part of what these tests rely on.
 */
#include "options/GameplaySettingsSubState.hpp"

#include "options/OptionsTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "options/Option.hpp"

#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"

#include <gtest/gtest.h>

namespace {

using flixel::FlxG;
using options::GameplaySettingsSubState;
using optionstest::latest;
namespace Key = flixel::input::keyboard::FlxKey;

// Positions in optionsArray. Adding or moving a row shifts these and the literal rows 9 to 12 used
// for the judgement windows.
constexpr int kAutoPause = 6, kHitsound = 8, kSafeFrames = 13;

class GameplayPage : public ::testing::Test {
  protected:
    GameplaySettingsSubState& open() {
        GameplaySettingsSubState& p = pages.open<GameplaySettingsSubState>();
        game.frames(5);
        return p;
    }
    // The row must exist, because the loop ends only when the cursor lands on it.
    void select(GameplaySettingsSubState& p, int row) {
        while (p.curSelected != row)
            game.press(Key::DOWN);
    }
    // The extra frame after the release lets the page see the key up before the next input.
    void holdFor(int key, double seconds) {
        game.hold(key);
        game.run(seconds);
        game.release(key);
        game.step();
    }
    backend::SaveVariables& prefs() { return *backend::ClientPrefs::data; }

    // Must stay declared before game, which is a reference into it and is bound in declaration
    // order.
    optionstest::PageGame pages;
    test::Game& game = pages.game;
};

// Four seconds of holding is meant to reach either end from any starting value; the widest range,
// badWindow, spans 120.
TEST_F(GameplayPage, JudgementRowsStayInTheirRanges) {
    GameplaySettingsSubState& p = open();
    ASSERT_EQ(p.optionsArray.size(), 15u);
    struct Case {
        int row;
        const char* variable;
        int low, high;
    };
    for (const Case c : {Case{9, "ratingOffset", -30, 30}, Case{10, "sickWindow", 15, 45},
                         Case{11, "goodWindow", 15, 90}, Case{12, "badWindow", 15, 135}}) {
        SCOPED_TRACE(c.variable);
        select(p, c.row);
        holdFor(Key::LEFT, 4);
        EXPECT_EQ(prefs().getField(c.variable), c.low);
        holdFor(Key::RIGHT, 4);
        EXPECT_EQ(prefs().getField(c.variable), c.high);
        // One more tap at the top must leave the value there rather than wrap round to the low
        // end.
        game.press(Key::RIGHT);
        EXPECT_EQ(prefs().getField(c.variable), c.high);
        EXPECT_EQ(p.optionsArray[c.row]->get_text(), std::to_string(c.high) + "ms");
    }
}

TEST_F(GameplayPage, SafeFramesStepByATenthAndStopAtTwo) {
    GameplaySettingsSubState& p = open();
    select(p, kSafeFrames);
    // The comparison is exact, so the stored value has to equal the literal 9.9 and then 9.8,
    // without rounding residue.
    for (double expected : {9.9, 9.8}) {
        game.press(Key::LEFT);
        EXPECT_EQ(prefs().safeFrames, expected);
        game.step();
    }
    EXPECT_EQ(p.optionsArray[kSafeFrames]->get_text(), "9.8");
    // From 9.8 down to 2 is 78 steps of a tenth, which the hold has to cover before the lower
    // limit stops it.
    holdFor(Key::LEFT, 3);
    EXPECT_EQ(prefs().safeFrames, 2);
}

TEST_F(GameplayPage, AutoPauseTakesEffectWhileThePageIsOpen) {
    struct Case {
        int toggles;
        bool pausesOnFocusLoss;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.toggles);
        // Both the preference and the framework's flag are put back to true, since the one-toggle
        // case leaves them off.
        prefs().autoPause = true;
        FlxG::autoPause = true;
        GameplaySettingsSubState& p = open();
        select(p, kAutoPause);
        for (int i = 0; i < c.toggles; ++i) {
            game.press(Key::ENTER);
            game.step();
        }
        EXPECT_EQ(FlxG::autoPause, c.pausesOnFocusLoss);
        // A paused game ignores the DOWN press, so the cursor stays on row 6; with auto-pause off
        // it moves on to row 7.
        game.focusLost();
        game.step();
        game.press(Key::DOWN);
        game.step();
        EXPECT_EQ(p.curSelected, c.pausesOnFocusLoss ? kAutoPause : kAutoPause + 1);
        // Focus comes back before the close, so that a paused game runs again and can process it.
        game.focusGained();
        game.step();
        p.close();
        game.step();
    }
}

TEST_F(GameplayPage, HitSoundPlaysOnEveryChangeAtTheNewVolume) {
    GameplaySettingsSubState& p = open();
    select(p, kHitsound);
    game.press(Key::RIGHT);
    ASSERT_NE(latest("hitsound"), nullptr);
    EXPECT_DOUBLE_EQ(latest("hitsound")->get_volume(), 0.1);
    EXPECT_EQ(p.optionsArray[kHitsound]->get_text(), "10%");

    // Held past the delay: one new sound each frame, also once the value sits at 1.
    game.hold(Key::RIGHT);
    game.run(0.6);
    for (int frame = 0; frame < 50; ++frame) {
        // Comparing pointers tells a newly played sound from the previous one, even when both have
        // the same volume.
        const flixel::sound::FlxSound* before = latest("hitsound");
        game.step();
        ASSERT_NE(latest("hitsound"), before) << "frame " << frame;
        EXPECT_DOUBLE_EQ(latest("hitsound")->get_volume(), prefs().hitsoundVolume);
    }
    EXPECT_EQ(prefs().hitsoundVolume, 1);
    game.release(Key::RIGHT);
    game.step();

    // Reset to 0 still has to play a new sound, only with zero volume.
    const flixel::sound::FlxSound* before = latest("hitsound");
    game.press(Key::R);
    EXPECT_EQ(prefs().hitsoundVolume, 0);
    ASSERT_NE(latest("hitsound"), before);
    EXPECT_EQ(latest("hitsound")->get_volume(), 0) << "played silently";
}

} // namespace
