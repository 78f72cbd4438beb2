/*
 * Drives the pause menu over a small generated song and checks its rows, sound, timing and the way
 * out that each row takes. The fixture writes silent audio and a chart, boots a PlayState and runs
 * its clock to a chosen time, and then the helpers open the menu as the play state would. Input
 * arrives as simulated key or pad presses, and results are read from the menu, the PlayState and
 * its static fields. A substate opens and closes with the next frame, so the number of steps
 * between a press and a check matters.
 */
#include "substates/PauseSubState.hpp"

#include "states/PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Note.hpp"
#include "options/OptionsState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxStringUtil.hpp"
#include "platform/KeyCodes.hpp"

#include <cmath>
#include <filesystem>

namespace {

namespace Key = platform::Key;
using backend::Conductor;
using flixel::FlxG;
namespace FlxGamepadInputID = flixel::input::gamepad::FlxGamepadInputID;
using states::PlayState;
using substates::PauseSubState;
using Rows = std::vector<std::string>;

// Adds the menu's own assets and the helpers for opening it to the play state fixture. The usual
// order is playing(), then pause() or request(), then select() or choose().
class PauseSubStateTest : public playstatetest::PlayStateFixture {
  protected:
    void SetUp() override {
        // The base has to run first, because the files below are written into the content folder
        // it prepares.
        PlayStateFixture::SetUp();
        backend::Difficulty::resetList();
        silentSound("sounds/scrollMenu", 2);
        silentSound("music/quellory", 120);
        silentSound("music/sol-varna", 90);
        silentSound("music/jumblyMenu", 30);
        // The rows are Alphabet objects, so the real letter sheet is copied in instead of a
        // generated one.
        for (const char* name : {"alphabet.png", "alphabet.xml"})
            std::filesystem::copy_file(std::filesystem::path(ZELQ_SOURCE_DIR) / "assets/shared/images" / name,
                                       content.file(std::string("mods/images/") + name),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // A song that has started, the clock at about `ms`.
    PlayState& playing(double ms = 1000) {
        // Audio and chart have to be in place before boot() creates the play state that loads
        // them.
        audio("test-song");
        chart(R"({"needsVoices": true})");
        PlayState& ps = boot();
        runUntilClock(ms);
        return ps;
    }

    // What the play state does on the pause key, then the opening is left to the next frame.
    core::Ref<PauseSubState> request(PlayState& ps) {
        // Stops the state and both tracks first, so the song stands still for as long as the menu
        // is open.
        ps.persistentUpdate = false;
        ps.paused = true;
        if (FlxG::sound->music) FlxG::sound->music->pause();
        if (ps.vocals) ps.vocals->pause();
        auto menu = core::make<PauseSubState>(0, 0);
        ps.openSubState(menu);
        return menu;
    }
    // Opened, created and updated once.
    PauseSubState& pause(PlayState& ps) {
        core::Ref<PauseSubState> menu = request(ps);
        // openSubState() only asks for the menu; this frame creates it and gives it its first
        // update.
        game.step();
        return *menu;
    }
    // Compares addresses without using the menu's contents, and a missing state counts as closed.
    bool isOpen(const PauseSubState& menu) const {
        return FlxG::state() && FlxG::state()->subState() == &menu;
    }

    // Finds sounds by their buffer, since a playing sound is not looked up by key. Only those
    // still marked as existing count, so a check has to come soon after the sound.
    static int played(const std::string& key) {
        auto buffer = backend::Paths::sound(key);
        int count = 0;
        for (const auto& s : FlxG::sound->list->members)
            if (s && s->exists && buffer && s->buffer() == buffer) ++count;
        return count;
    }
    // Jumps straight to a row instead of pressing keys. ASSERT_GE returns from this helper alone,
    // so the selection stays as it was when the label is not in the list.
    void select(PauseSubState& menu, const std::string& label) {
        const int at = menu.menuItems.indexOf(label);
        ASSERT_GE(at, 0) << label;
        menu.curSelected = at;
        // Refreshes the rows for the index just set, with the same side effects as moving there by
        // key, such as resetting the skip target.
        menu.changeSelection();
    }
    // The row is accepted by a real key press, so the game runs its frame with the menu's own
    // input handling.
    void choose(PauseSubState& menu, const std::string& label) {
        select(menu, label);
        game.press(Key::ENTER);
    }
    // Length of the song in milliseconds. It needs FlxG::sound->music, so it cannot be used once a
    // test has cleared that.
    double length() const { return FlxG::sound->music->get_length(); }
};

TEST_F(PauseSubStateTest, RowsFollowChartingModeAndWhetherTheSongHasStarted) {
    struct Case {
        bool charting;
        bool started;
        Rows rows;
    } cases[] = {
        {false, true, {"Resume", "Restart Song", "Options", "Exit to menu"}},
        {true,
         false,
         {"Resume", "Restart Song", "Leave Charting Mode", "End Song", "Toggle Practice Mode",
          "Toggle Botplay", "Options", "Exit to menu"}},
        {true,
         true,
         {"Resume", "Restart Song", "Leave Charting Mode", "Skip Time", "End Song", "Toggle Practice Mode",
          "Toggle Botplay", "Options", "Exit to menu"}},
    };
    PlayState& ps = boot();
    for (const Case& c : cases) {
        PlayState::chartingMode = c.charting;
        // The flag is set by hand, so both halves of the song's start can be tested on one play
        // state without running it.
        ps.startingSong = !c.started;
        auto menu = core::make<PauseSubState>(0, 0);
        EXPECT_EQ(menu->menuItems.toVector(), c.rows);
        // Both names refer to the same list, so a change through one shows through the other.
        EXPECT_EQ(menu->menuItems.value(), menu->menuItemsOG.value()) << "one list object";
        ASSERT_EQ(menu->grpMenuShit->members.size(), c.rows.size());
        // The skip-time objects exist only together with their row and are null otherwise, so code
        // using them has to check first.
        EXPECT_EQ(menu->skipTimeTracker != nullptr, c.charting && c.started);
        EXPECT_EQ(menu->skipTimeText != nullptr, c.charting && c.started);
        // These menus are built but not opened by the state, so the test has to destroy them
        // itself.
        menu->destroy();
    }
}

TEST_F(PauseSubStateTest, OpeningSelectsResumeWithOneScrollSoundAndTheSelectionWraps) {
    PlayState& ps = playing();
    PauseSubState& menu = pause(ps);
    // Opening selects the first row through the normal selection path, which plays the scroll
    // sound once.
    EXPECT_EQ(played("scrollMenu"), 1);
    EXPECT_EQ(menu.curSelected, 0);
    EXPECT_DOUBLE_EQ(menu.grpMenuShit->members[0]->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(menu.grpMenuShit->members[1]->get_alpha(), 0.6);

    game.press(Key::UP);
    // Moving up from row 0 of four wraps to row 3.
    EXPECT_EQ(menu.curSelected, 3);
    EXPECT_EQ(menu.grpMenuShit->members[3]->targetY, 0);
    // targetY is the row's distance from the selection: 0 - 3 = -3.
    EXPECT_EQ(menu.grpMenuShit->members[0]->targetY, -3);
    game.press(Key::DOWN);
    EXPECT_EQ(menu.curSelected, 0);
    // One sound from opening, one from Up and one from Down.
    EXPECT_EQ(played("scrollMenu"), 3);
}

// On a pad, accept is ignored during the first tenth of a second, while back works at once. On the
// keyboard neither waits. The cases share one play state, so each must leave the menu closed for
// the next.
TEST_F(PauseSubStateTest, AcceptWaitsATenthOfASecondOnlyOnAPadWhileBackClosesAtOnce) {
    struct Case {
        bool pad;
        bool accept; // else back
        bool closedOnFirstFrame;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, true}, {true, false, true}};
    PlayState& ps = playing();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pad ? "pad " : "keyboard ") + (c.accept ? "accept" : "back"));
        // request() is used here because pause() would already spend the menu's first update
        // before the press.
        core::Ref<PauseSubState> menu = request(ps);
        // The press arrives with the frame that opens the menu, so its first update sees it.
        if (c.pad)
            game.padDown(c.accept ? FlxGamepadInputID::A : FlxGamepadInputID::B);
        else
            game.hold(c.accept ? Key::ENTER : Key::ESCAPE);
        game.step();
        EXPECT_EQ(backend::Controls::instance->controllerMode, c.pad);
        game.step(); // a close takes effect with the next frame
        EXPECT_EQ(!isOpen(*menu), c.closedOnFirstFrame);
        if (c.pad)
            game.padUp(c.accept ? FlxGamepadInputID::A : FlxGamepadInputID::B);
        else
            game.release(c.accept ? Key::ENTER : Key::ESCAPE);
        game.step();
        // Only the pad's accept gets here with the menu open. It is pressed again after the wait,
        // which also closes the menu for the next case.
        if (isOpen(*menu)) {
            game.run(0.1);
            game.padPress(FlxGamepadInputID::A);
            game.step();
            EXPECT_FALSE(isOpen(*menu)) << "accepted once 0.1 s have passed";
        }
    }
}

TEST_F(PauseSubStateTest, TheTrackIsTheRawNameOrThePreferenceAndNoneIsSilent) {
    struct Case {
        std::optional<std::string> songName;
        std::string preference;
        std::optional<std::string> track; // music key heard, none for silence
    } cases[] = {
        {std::nullopt, "Quellory", "quellory"},  {std::nullopt, "Sol Varna", "sol-varna"},
        {std::nullopt, "None", std::nullopt},    {"None", "Quellory", std::nullopt},
        {"NONE", "Quellory", std::nullopt},      {"sol-varna", "Quellory", "sol-varna"},
        {"Sol Varna", "Quellory", std::nullopt}, // a raw key: no file of that name
    };
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.songName.value_or("null") + " / " + c.preference);
        // A song name set here overrides the preference and is used as the key unchanged, while
        // the preference is turned into one: "Sol Varna" becomes "sol-varna" only when it comes
        // from there. "None" in any case means silence.
        PauseSubState::songName = c.songName;
        backend::ClientPrefs::data->pauseMusic = c.preference;
        auto menu = core::make<PauseSubState>(0, 0);
        if (c.track) {
            EXPECT_EQ(menu->pauseMusic->buffer(), backend::Paths::music(*c.track));
            EXPECT_TRUE(menu->pauseMusic->get_playing());
        } else {
            EXPECT_EQ(menu->pauseMusic->buffer(), nullptr);
        }
        // Even a playing track starts at volume 0, since the menu raises it later while it
        // updates.
        EXPECT_DOUBLE_EQ(menu->pauseMusic->get_volume(), 0);
        menu->destroy();
    }
}

TEST_F(PauseSubStateTest, TheTrackStartsAtASeededPointOfItsFirstHalfAndRisesToHalfVolumeOverFiftySeconds) {
    PlayState& ps = playing();
    for (int seed : {7, 99, 12345}) {
        // The seed is set right before the menu is made, so the menu's draw is the first one after
        // it.
        FlxG::random->setCurrentSeed(seed);
        auto menu = core::make<PauseSubState>(0, 0);
        // A second generator with the same seed repeats that draw, which predicts the start point
        // without fixing a number in the test.
        flixel::math::FlxRandom same(seed);
        same.setCurrentSeed(seed);
        // For a track of 120000 ms the start lies between 0 and 60000 ms.
        const int half = static_cast<int>(std::floor(menu->pauseMusic->get_length() / 2));
        EXPECT_NEAR(menu->pauseMusic->get_time(), same.int_(0, half), 1) << seed;
        menu->destroy();
    }

    PauseSubState& menu = pause(ps);
    game.run(10);
    // The volume rises by 0.01 a second, so ten seconds give 0.1.
    EXPECT_NEAR(menu.pauseMusic->get_volume(), 0.1, 0.002);
    game.run(39.5);
    // After 49.5 seconds it is about 0.495, just short of the limit.
    EXPECT_LT(menu.pauseMusic->get_volume(), 0.5);
    game.run(1);
    EXPECT_NEAR(menu.pauseMusic->get_volume(), 0.5, 0.0002);
    game.run(20);
    // Twenty more seconds change nothing, so the rise stops at 0.5.
    EXPECT_NEAR(menu.pauseMusic->get_volume(), 0.5, 0.0002);
}

TEST_F(PauseSubStateTest, SkipTimeMovesBySecondsScrubsWhenHeldAndWrapsAroundTheSong) {
    PlayState::chartingMode = true;
    PlayState& ps = playing(2000);
    PauseSubState& menu = pause(ps);
    const double position = Conductor::songPosition;
    // An arbitrary target that selecting the row has to overwrite with the song position, or 0
    // when the position is negative.
    menu.curTime = 12345;
    select(menu, "Skip Time");
    EXPECT_DOUBLE_EQ(menu.curTime, std::max(0.0, position)) << "selecting the row resets the target";
    game.step();
    EXPECT_TRUE(menu.skipTimeText->visible);

    game.press(Key::RIGHT);
    EXPECT_DOUBLE_EQ(menu.curTime, position + 1000);

    // Held for half a second: only the press's second; beyond that 45 s of song per second.
    game.hold(Key::RIGHT);
    // 29 frames at 60 a second are about 0.48 s, still under the half second after which scrubbing
    // begins.
    game.frames(29);
    // One second from the earlier press and one from this hold.
    EXPECT_DOUBLE_EQ(menu.curTime, position + 2000);
    game.frames(12);
    game.release(Key::RIGHT);
    game.step();
    // Each scrubbing frame adds 45000 / 60 = 750 ms, and twelve of them add 9000. The tolerance is
    // one and a half frames, because the exact frame on which scrubbing starts may vary.
    EXPECT_NEAR(menu.curTime, position + 2000 + 45000 * 0.2, 45000.0 / 60 * 1.5);

    // One left press below a second wraps to the end part in that same frame.
    menu.curTime = 400;
    game.press(Key::LEFT);
    // 400 - 1000 = -600, and the song's length is added to bring it back inside the song.
    EXPECT_DOUBLE_EQ(menu.curTime, 400 - 1000 + length());
    // Passing the end wraps to the start.
    menu.curTime = length() - 300;
    game.press(Key::RIGHT);
    // The target goes 700 ms past the end, and taking off the length leaves 700.
    EXPECT_DOUBLE_EQ(menu.curTime, 700);
    // The text counts whole seconds rounded down, so a target of 700 ms shows as 0:00.
    EXPECT_EQ(menu.skipTimeText->get_text(),
              "0:00 / " + flixel::util::FlxStringUtil::formatTime(std::floor(length() / 1000)));
}

TEST_F(PauseSubStateTest, SkipTimeWithoutMusicKeepsItsTargetAndShowsNoLength) {
    PlayState::chartingMode = true;
    PlayState& ps = playing(2000);
    PauseSubState& menu = pause(ps);
    select(menu, "Skip Time");
    // Removed only after the row is selected, so the next update has no length to wrap by.
    FlxG::sound->music = nullptr;
    menu.curTime = 500;
    game.press(Key::LEFT);
    // 500 - 1000 stays at -500, as there is no length to add.
    EXPECT_DOUBLE_EQ(menu.curTime, -500);
    EXPECT_TRUE(menu.skipTimeText->get_text().ends_with("/ 0:00")) << menu.skipTimeText->get_text();
}

// The target is compared with the current position: equal just closes, later moves the running
// song, earlier needs a new play state because passed notes are gone.
TEST_F(PauseSubStateTest, SkipTimeAcceptClosesJumpsForwardOrRestartsBackwards) {
    enum class Target { Same, Later, Earlier };
    for (Target target : {Target::Same, Target::Later, Target::Earlier}) {
        SCOPED_TRACE(static_cast<int>(target));
        // Each case gets a fresh game. The framework's own SetUp comes before the first pair and
        // its TearDown after the last, so the calls stay balanced.
        TearDown();
        SetUp();
        PlayState::chartingMode = true;
        const std::string notes = R"([[3000, 0, 0], [4500, 1, 0], [9000, 2, 0]])";
        audio("test-song");
        chart(R"({"needsVoices": true, "notes": [{"sectionNotes": )" + notes +
              R"(, "mustHitSection": true, "sectionBeats": 4}]})");
        PlayState& ps = boot();
        runUntilClock(2000);
        ps.debugNum = 77;
        PauseSubState& menu = pause(ps);
        select(menu, "Skip Time");
        const double now = Conductor::songPosition;
        // The clock stands near 2000, which puts 5000 ahead of it and 1000 behind.
        menu.curTime = target == Target::Same ? now : (target == Target::Later ? 5000 : 1000);
        game.press(Key::ENTER);
        // Copied before the next frame, in which the new play state may already use the value up.
        const double startOnTime = PlayState::startOnTime;
        game.step();
        switch (target) {
        case Target::Same:
            EXPECT_FALSE(isOpen(menu));
            // A note may have moved from the waiting list to the active one by now, so the two are
            // counted together.
            EXPECT_EQ(ps.unspawnNotes.size() + ps.notes->length(), 3u);
            break;
        case Target::Later: {
            EXPECT_FALSE(isOpen(menu));
            // The music runs on during the step above, hence a tolerance of one frame plus a
            // millisecond.
            EXPECT_NEAR(FlxG::sound->music->get_time(), 5000, 1000.0 / 60 + 1);
            // Notes before the target or within 350 ms after it are gone.
            std::vector<double> left;
            for (const auto& n : ps.unspawnNotes)
                left.push_back(n->strumTime);
            for (const auto& n : ps.notes->members)
                if (n) left.push_back(n->strumTime);
            // 3000 and 4500 lie before 5000, and the margin reaches 5350, so only the note at 9000
            // remains.
            EXPECT_EQ(left, std::vector<double>{9000});
            break;
        }
        case Target::Earlier:
            // No fade: the new play state is there with the next frame, starting at the target.
            ASSERT_TRUE(game.stateIs<PlayState>());
            EXPECT_EQ(game.state<PlayState>()->debugNum, 0);
            EXPECT_DOUBLE_EQ(startOnTime, 1000);
            break;
        }
    }
}

TEST_F(PauseSubStateTest, TheTogglesShowAtOnceAndMarkTheSongAsChanged) {
    PlayState::chartingMode = true;
    PlayState& ps = playing();
    PauseSubState& menu = pause(ps);
    // Puts the botplay text in the middle of its fade, so the reset to full alpha and 0 can be
    // seen below.
    ps.botplaySine = 77;
    ps.botplayTxt->set_alpha(0.2);

    choose(menu, "Toggle Practice Mode");
    EXPECT_TRUE(ps.practiceMode);
    EXPECT_TRUE(menu.practiceText->visible);
    EXPECT_TRUE(PlayState::changedDifficulty);
    choose(menu, "Toggle Practice Mode");
    EXPECT_FALSE(menu.practiceText->visible);

    // Cleared so that the botplay toggle has to set the flag by itself.
    PlayState::changedDifficulty = false;
    choose(menu, "Toggle Botplay");
    EXPECT_TRUE(ps.cpuControlled);
    EXPECT_TRUE(ps.botplayTxt->visible);
    EXPECT_DOUBLE_EQ(ps.botplayTxt->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(ps.botplaySine, 0);
    EXPECT_TRUE(PlayState::changedDifficulty);
    // Unlike the rows that leave, a toggle keeps the menu open, so several can be changed in one
    // pause.
    EXPECT_TRUE(isOpen(menu));
}

TEST_F(PauseSubStateTest, EndSongEmptiesTheNotesAndCloses) {
    PlayState::chartingMode = true;
    audio("test-song");
    // Both notes lie after the pause at about 1000 ms, so they are still to come when the song is
    // ended.
    chart(R"({"needsVoices": true, "notes": [{"sectionNotes": [[1500, 0, 0], [8000, 1, 0]],
              "mustHitSection": true, "sectionBeats": 4}]})");
    PlayState& ps = boot();
    runUntilClock(1000);
    PauseSubState& menu = pause(ps);
    choose(menu, "End Song");
    // Waiting and active notes are both cleared, so none is left over when the song ends early.
    EXPECT_TRUE(ps.unspawnNotes.empty());
    EXPECT_EQ(ps.notes->length(), 0);
    game.step();
    EXPECT_FALSE(isOpen(menu));
}

TEST_F(PauseSubStateTest, ExitLeadsToTheMainMenuFromStoryModeAndToFreeplayOtherwise) {
    for (bool story : {true, false}) {
        SCOPED_TRACE(story ? "story" : "freeplay");
        TearDown();
        SetUp();
        PlayState& ps = playing();
        // Set after SetUp() and playing(), so preparing the game cannot undo these values. Each
        // differs from what leaving should reset it to.
        PlayState::isStoryMode = story;
        PlayState::deathCounter = 3;
        PlayState::chartingMode = true;
        PlayState::changedDifficulty = true;
        PauseSubState& menu = pause(ps);
        choose(menu, "Exit to menu");
        EXPECT_EQ(PlayState::deathCounter, 0);
        EXPECT_FALSE(PlayState::chartingMode);
        EXPECT_FALSE(PlayState::changedDifficulty);
        // The menu track replaces the song at once, before the fade has finished.
        EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("jumblyMenu"));
        EXPECT_TRUE(FlxG::sound->music->get_playing());
        EXPECT_DOUBLE_EQ(FlxG::camera->followLerp, 0);
        // Long enough for the transition to end and the next state to take over.
        game.run(1.5);
        if (story)
            EXPECT_TRUE(game.stateIs<states::MainMenuState>());
        else
            EXPECT_TRUE(game.stateIs<states::FreeplayState>());
    }
}

TEST_F(PauseSubStateTest, OptionsHandsThePauseTrackToTheMainMusicAndComesBackToTheSong) {
    PlayState& ps = playing();
    PauseSubState& menu = pause(ps);
    // Gives the pause track time to move on and gain some volume, so a track restarted from the
    // beginning would be noticed.
    game.run(5);
    const double trackTime = menu.pauseMusic->get_time();
    const double trackVolume = menu.pauseMusic->get_volume();
    ps.debugNum = 77; // tells the old play state from a new one made at the same address
    choose(menu, "Options");
    EXPECT_TRUE(options::OptionsState::onPlayState);
    EXPECT_TRUE(ps.paused);
    EXPECT_DOUBLE_EQ(ps.vocals->get_volume(), 0);
    flixel::sound::FlxSound& music = *FlxG::sound->music;
    EXPECT_EQ(music.buffer(), backend::Paths::music("quellory"));
    EXPECT_NEAR(music.get_time(), trackTime, 1000.0 / 60 + 1);
    // The tolerance leaves room for the main music having already begun its rise from this volume
    // to 1.
    EXPECT_NEAR(music.get_volume(), trackVolume, 0.03);
    game.run(0.8);
    EXPECT_DOUBLE_EQ(music.get_volume(), 1);
    ASSERT_TRUE(game.stateIs<options::OptionsState>());

    game.press(Key::ESCAPE);
    // Leaving the options goes through another transition, and the song comes back as a new
    // PlayState, not the paused one.
    game.run(2);
    ASSERT_TRUE(game.stateIs<PlayState>());
    EXPECT_EQ(game.state<PlayState>()->debugNum, 0);
}

TEST_F(PauseSubStateTest, OptionsWithThePreferenceNonePlaysNoMusic) {
    backend::ClientPrefs::data->pauseMusic = "None";
    PlayState& ps = playing();
    const auto songMusic = FlxG::sound->music->buffer();
    PauseSubState& menu = pause(ps);
    EXPECT_EQ(menu.pauseMusic->buffer(), nullptr);
    choose(menu, "Options");
    // With no pause track to hand over, the main music keeps the song's buffer and stays stopped.
    EXPECT_EQ(FlxG::sound->music->buffer(), songMusic);
    EXPECT_FALSE(FlxG::sound->music->get_playing());
}

TEST_F(PauseSubStateTest, TheCornerTextsEndTwentyPixelsFromTheRightOnTheTopCamera) {
    PlayState::deathCounter = 12;
    PlayState& ps = playing();
    PauseSubState& menu = pause(ps);
    game.run(1.2);
    std::vector<std::string> seen;
    for (const auto& member : menu.members) {
        auto* text = dynamic_cast<flixel::text::FlxText*>(member.get());
        // Hidden labels are left out, as is the skip-time text, which is not one of the corner
        // texts.
        if (!text || text == menu.skipTimeText.get() || !text->visible) continue;
        seen.push_back(text->get_text());
        // The right edge is x plus width, so the texts line up whatever their length.
        EXPECT_NEAR(text->x + text->width, FlxG::width - 20, 0.5) << text->get_text();
    }
    EXPECT_EQ(seen, (Rows{"Test Song", "NORMAL", "Blueballed: 12"}));
    ASSERT_EQ(menu.getCameras().size(), 1u);
    // Cameras are drawn in list order, so the last one lies above the playfield and its overlays.
    EXPECT_EQ(menu.getCameras()[0], FlxG::cameras->list.back());
}

TEST_F(PauseSubStateTest, RestartSongGivesANewPlayStateAfterTheFadeAndDoesNothingWithoutASong) {
    // Lets the fade run, so the old state can be seen to stay in place while it does.
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = false;
    PlayState& ps = playing();
    ps.debugNum = 77;
    PauseSubState& menu = pause(ps);
    game.press(Key::DOWN);
    game.press(Key::ENTER);
    EXPECT_TRUE(ps.paused);
    // The song is muted as soon as the restart is accepted, not when the new state appears.
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0);
    EXPECT_EQ(game.state<PlayState>(), &ps) << "behind the fade";
    game.run(1);
    ASSERT_TRUE(game.stateIs<PlayState>());
    EXPECT_EQ(game.state<PlayState>()->debugNum, 0);

    // A plain state takes over, so there is no PlayState instance for the restart to work on.
    game.boot<backend::MusicBeatState>();
    ASSERT_EQ(PlayState::instance, nullptr);
    PauseSubState::restartSong();
    // Both forms of the call have to return without effect when no song is running.
    PauseSubState::restartSong(true);
    game.run(1);
    EXPECT_FALSE(game.stateIs<PlayState>());
}

TEST_F(PauseSubStateTest, OnAPadDownThreeTimesAndAOnExitReachFreeplay) {
    PlayState& ps = playing();
    PauseSubState& menu = pause(ps);
    // Three steps from "Resume" reach the last of the four rows shown outside charting mode.
    for (int i = 0; i < 3; ++i)
        game.padPress(FlxGamepadInputID::DPAD_DOWN);
    EXPECT_EQ(menu.menuItems[menu.curSelected], "Exit to menu");
    // Makes sure the pad's tenth of a second has passed, otherwise the A press would be ignored.
    game.run(0.1);
    game.padPress(FlxGamepadInputID::A);
    game.run(1.5);
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());
}

} // namespace
