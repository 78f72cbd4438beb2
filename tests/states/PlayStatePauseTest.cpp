/*
 * Pauses and resumes a level and checks what stands still, what is reset, what is brought back
 * into step and what the Discord presence says about it. The pause helper asks the level for its
 * menu and runs a frame, and the resume helper presses ENTER and runs another, so the checks after
 * them see a settled state. Tests about music or presence go through a helper that first runs the
 * song to a given clock; the others boot straight into the count-in.
 */
#include "PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Difficulty.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/StrumNote.hpp"
#include "states/editors/CharacterEditorState.hpp"
#include "states/editors/ChartingState.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <string>

namespace {

using backend::Conductor;
using backend::DiscordClient;
using flixel::FlxG;
using playstatetest::PlayStateFixture;
using states::PlayState;
namespace Key = flixel::input::keyboard::FlxKey;

class PlayStatePauseTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        backend::Difficulty::list = {"Easy", "Normal", "Hard"};
        // Index 1 into the list above, which is where "Normal" in the expected presence text comes
        // from.
        PlayState::storyDifficulty = 1;
    }
    // A song playing its music at about `ms`.
    PlayState& playing(double ms) {
        // Audio and chart are put in place before the boot, so that the level starts with them.
        audio("tindlewop");
        chart(R"({"song": "Tindlewop", "needsVoices": true})");
        PlayState& ps = boot();
        runUntilClock(ms);
        return ps;
    }
    // Returns void because ASSERT macros return from the function they stand in. The menu is
    // looked for after one frame, as the request alone does not open it yet.
    void pause(PlayState& ps) {
        ps.openPauseMenu();
        game.step();
        ASSERT_NE(dynamic_cast<substates::PauseSubState*>(ps.subState()), nullptr);
    }
    void resume(PlayState& ps) {
        // ENTER accepts the menu's opening choice, and the menu has to be gone one frame later.
        game.press(Key::ENTER);
        game.step();
        ASSERT_EQ(ps.subState(), nullptr);
    }
    static std::string curAnim(objects::StrumNote& strum) {
        // With no current animation this gives an empty string, so a comparison fails cleanly
        // where a dereference would crash.
        const auto& anim = strum.animation()->curAnim;
        return anim ? anim->name : std::string();
    }
};

TEST_F(PlayStatePauseTest, PausingTheCountdownHoldsItsTimerAndResumesWithoutAResync) {
    PlayState& ps = boot();
    // Short enough that the count-in is still running, so its timer is what the pause has to hold.
    game.run(0.3);
    pause(ps);
    EXPECT_TRUE(ps.paused);
    EXPECT_FALSE(ps.startTimer->active);
    const double clock = Conductor::songPosition;
    const double timeLeft = ps.startTimer->timeLeft();
    // Two seconds would carry a running timer visibly forward; the exact comparisons below hold
    // only if clock and timer did not move at all.
    game.run(2);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, clock);
    EXPECT_DOUBLE_EQ(ps.startTimer->timeLeft(), timeLeft);
    resume(ps);
    EXPECT_FALSE(ps.paused);
    EXPECT_TRUE(ps.startTimer->active);
    // Resuming during the count-in must not start the song; that happens when the timer has run
    // out, well within the three seconds below.
    EXPECT_TRUE(ps.startingSong);
    game.run(3);
    EXPECT_FALSE(ps.startingSong);
}

TEST_F(PlayStatePauseTest, ResumingMidSongResynchronisesTheVoices) {
    PlayState& ps = playing(2000);
    pause(ps);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
    EXPECT_FALSE(ps.vocals->get_playing());
    // The voices are pushed 400 ms behind while paused, far outside the 20 ms allowed below, so
    // the test passes only if resuming lines them up with the music again.
    ps.vocals->set_time(ps.vocals->get_time() - 400);
    resume(ps);
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    EXPECT_TRUE(ps.vocals->get_playing());
    EXPECT_NEAR(ps.vocals->get_time(), FlxG::sound->music->get_time(), 20);
}

TEST_F(PlayStatePauseTest, PausingResetsThePlayersReceptorsUnlessBotplayIsOn) {
    struct Row {
        bool botplay;
        std::string after;
    } rows[] = {{false, "static"}, {true, "confirm"}};
    for (const Row& row : rows) {
        chart();
        PlayState& ps = boot();
        ps.cpuControlled = row.botplay;
        objects::StrumNote& strum = *ps.playerStrums->members[2];
        strum.playAnim("confirm", true);
        // A nonzero countdown shows whether the pause touched it: it drops to 0 with the "static"
        // animation for a human player, and stays 0.5 with "confirm" under botplay.
        strum.resetAnim = 0.5;
        pause(ps);
        EXPECT_EQ(curAnim(strum), row.after) << row.botplay;
        EXPECT_DOUBLE_EQ(strum.resetAnim, row.botplay ? 0.5 : 0) << row.botplay;
    }
}

TEST_F(PlayStatePauseTest, ScriptTweensAndTimersStandStillWhilePaused) {
    PlayState& ps = boot();
    auto sprite = core::make<flixel::FlxSprite>(0, 0);
    ps.add(sprite);
    ps.modchartTweens.set("slide", core::Value(flixel::tweens::FlxTween::tween(
                                       core::Value(sprite), core::Value::object({{"x", 100}}), 1)));
    int rang = 0;
    auto timer = core::make<flixel::util::FlxTimer>();
    timer->start(0.5, [&](flixel::util::FlxTimer&) { ++rang; });
    ps.modchartTimers.set("ring", core::Value(timer));
    // A quarter of the tween and half of the timer have passed here. The paused second would
    // finish both, and the second after resuming covers the 0.75 s and 0.25 s they have left.
    game.run(0.25);
    pause(ps);
    const double x = sprite->x;
    game.run(1);
    EXPECT_DOUBLE_EQ(sprite->x, x);
    EXPECT_EQ(rang, 0);
    resume(ps);
    game.run(1);
    EXPECT_DOUBLE_EQ(sprite->x, 100);
    EXPECT_EQ(rang, 1);
}

TEST_F(PlayStatePauseTest, ScriptTweensKeepRunningOnTheGameOverScreen) {
    PlayState& ps = boot();
    auto sprite = core::make<flixel::FlxSprite>(0, 0);
    ps.add(sprite);
    ps.modchartTweens.set("slide", core::Value(flixel::tweens::FlxTween::tween(
                                       core::Value(sprite), core::Value::object({{"x", 100}}), 1)));
    ps.set_health(0);
    // Two frames: one to notice the empty health, one for the substate to open. The 1.1 s run
    // after that outlasts the one-second tween.
    game.frames(2);
    ASSERT_NE(dynamic_cast<substates::GameOverSubstate*>(ps.subState()), nullptr);
    game.run(1.1);
    EXPECT_DOUBLE_EQ(sprite->x, 100);
}

TEST_F(PlayStatePauseTest, ThePresenceShowsPausingResumingAndTheChartEditor) {
    PlayState& ps = playing(1000);
    // Starts from a reset presence, so what is read below was set by the pause.
    DiscordClient::resetForTests();
    pause(ps);
    backend::DiscordRichPresence p = DiscordClient::presence();
    EXPECT_EQ(p.details, "Paused - Freeplay");
    EXPECT_EQ(p.state, "Tindlewop (Normal)");
    EXPECT_EQ(p.smallImageKey, "dad");
    // A paused song shows no running time; after resuming, the end lies after the start again.
    EXPECT_EQ(p.startTimestamp, 0);
    resume(ps);
    p = DiscordClient::presence();
    EXPECT_EQ(p.details, "Freeplay");
    EXPECT_GT(p.endTimestamp, p.startTimestamp);

    // Scripts may take the presence over; the chart editor still announces itself.
    ps.autoUpdateRPC = false;
    pause(ps);
    resume(ps);
    EXPECT_EQ(DiscordClient::presence().details, "Freeplay");
    ps.openChartEditor();
    EXPECT_EQ(DiscordClient::presence().details, "Chart Editor");
}

TEST_F(PlayStatePauseTest, LosingFocusOnlyChangesThePresenceAndNotAfterDeath) {
    PlayState& ps = playing(1000);
    game.focusLost();
    game.step();
    EXPECT_FALSE(ps.paused);
    EXPECT_EQ(DiscordClient::presence().details, "Paused - Freeplay");
    game.focusGained();
    game.step();
    EXPECT_EQ(DiscordClient::presence().details, "Freeplay");

    ps.set_health(0);
    // Death is set by hand and no frame runs afterwards, so "Game Over" is a marker that either
    // focus callback would overwrite if it ignored isDead.
    ps.isDead = true;
    DiscordClient::changePresence("Game Over");
    ps.onFocusLost();
    ps.onFocus();
    EXPECT_EQ(DiscordClient::presence().details, "Game Over");
}

TEST_F(PlayStatePauseTest, TheDebugKeysOpenTheEditors) {
    struct Row {
        int key;
        bool chart;
    } rows[] = {{Key::SEVEN, true}, {Key::EIGHT, false}};
    for (const Row& row : rows) {
        // A static flag: the first row leaves it true, which would spoil the second row's check.
        PlayState::chartingMode = false;
        // Transitions would delay the state switch. The flags are used up by a switch, so each row
        // sets them again.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        chart(R"({"player2": "dad"})");
        PlayState& ps = boot();
        game.run(0.2);
        EXPECT_FALSE(ps.paused);
        game.press(row.key);
        // Read before another frame is run, so the press itself has to get the key handled.
        EXPECT_EQ(PlayState::chartingMode, row.chart);
        game.run(0.2);
        if (row.chart) {
            EXPECT_TRUE(game.stateIs<states::editors::ChartingState>());
        } else {
            auto* editor = game.state<states::editors::CharacterEditorState>();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->_char, "dad");
            EXPECT_TRUE(editor->_goToPlayState);
        }
    }
}

} // namespace
