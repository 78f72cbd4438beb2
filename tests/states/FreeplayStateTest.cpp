/*
 * Runs the freeplay screen on fixture content and checks what it shows, plays and switches to. A
 * test prepares weeks, saved scores or the static FreeplayState fields, boots the screen, then
 * presses keys or calls its methods, steps frames and reads the screen's fields. The order
 * matters: the remembered selection, the difficulty name and the completed weeks are taken up at
 * boot, so they are set before it. The selection, the preview voices and the chosen song are
 * static and outlive one screen, which is why tests read them through the class. Input, sound and
 * substates take effect as frames are stepped, so many checks follow a step or a timed run.
 */
#include "states/FreeplayState.hpp"

#include "states/FreeplayTestSupport.hpp"
#include "support/ContentRoot.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Highscore.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/MusicPlayer.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"
#include "states/SongMetadata.hpp"
#include "states/StoryMenuState.hpp"
#include "substates/GameplayChangersSubstate.hpp"
#include "substates/ResetScoreSubState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using freeplaytest::FixtureGame;
using states::FreeplayState;
namespace Key = flixel::input::keyboard::FlxKey;

// Names in list order, so that one comparison checks the content, the order and the length of the
// song list.
std::vector<std::string> namesOf(const FreeplayState& fp) {
    std::vector<std::string> names;
    for (const auto& song : fp.songs)
        names.push_back(song->songName);
    return names;
}

// ---- the song list

TEST(FreeplayList, LockedWeeksGiveNoSongsButKeepTheirPlaceAndModWeeksTagTheirSongs) {
    // The list is expected to hold five songs although the fixture has a locked week: its song,
    // Sealed, is absent here and appears in the next test once the week before is completed.
    FixtureGame fx("freeplay");
    FreeplayState& fp = fx.boot();
    ASSERT_EQ(namesOf(fp),
              (std::vector<std::string>{"Tindlewop", "Glissom", "Vorn Hal", "Lone Tune", "Mod Song"}));
    struct Row {
        int week;
        std::uint32_t color;
        const char* folder;
    };
    // One row per song, in list order. The week is the position among all weeks, so the third song
    // has week 2 although no song of week 1 is listed. Colours are compared as opaque ARGB values.
    const Row rows[] = {
        {0, 0xFFFF0080u, ""}, // components clamped into 0..255
        {0, 0xFF9271FDu, ""}, // no colour: the default purple
        {2, 0xFF9271FDu, ""}, // two components: the default too; the locked week 1 still counts
        {3, 0xFF000000u, ""}, {4, 0xFF010203u, "fixmod"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(fp.songs[i]->week, rows[i].week) << i;
        EXPECT_EQ(fp.songs[i]->color, rows[i].color) << i;
        EXPECT_EQ(fp.songs[i]->folder, rows[i].folder) << i;
        // The first song is exempt because it is the selected one, and selecting a song may
        // already have stored a difficulty for it. The others must start without one.
        EXPECT_FALSE(fp.songs[i]->lastDifficulty && i != 0) << i;
    }
    EXPECT_EQ(fp.leSongs, namesOf(fp));
    EXPECT_EQ(fp.iconArray.size(), 5u);
    // The group as a whole is hidden, yet its rows keep their own visible and active flags and go
    // on moving, which later tests rely on.
    EXPECT_FALSE(fp.grpSongs->visible);
}

TEST(FreeplayList, ACompletedWeekUnlocksTheWeekAfterIt) {
    FixtureGame fx("freeplay");
    // The flag has to be in the map before boot, since the list is built then. Sealed then takes
    // index 2, between Glissom and Vorn Hal, and pushes the later songs down by one.
    states::StoryMenuState::weekCompleted.asMap().set(core::Value("alpha"), core::Value(true));
    FreeplayState& fp = fx.boot();
    ASSERT_GE(fp.songs.size(), 3u);
    EXPECT_EQ(fp.songs[2]->songName, "Sealed");
    EXPECT_EQ(fp.songs[2]->week, 1);
}

TEST(FreeplayList, ARememberedSelectionPastTheEndOpensOnTheFirstSong) {
    FixtureGame fx("freeplay");
    // The fixture has five songs, so index 9 is out of range and must fall back to 0 before
    // anything indexes the list with it. The difficulty name is still honoured: Hard is index 2 of
    // Easy, Normal, Hard.
    FreeplayState::curSelected = 9;
    FreeplayState::lastDifficultyName = "Hard";
    FreeplayState& fp = fx.boot();
    EXPECT_EQ(FreeplayState::curSelected, 0);
    EXPECT_EQ(fp.jeje, "tindlewop");
    EXPECT_EQ(fp.tipText->get_text(), "tindlewop");
    EXPECT_EQ(fp.curDifficulty, 2);
    EXPECT_EQ(fp.diffText->get_text(), "< HARD >");
}

TEST(FreeplayList, OnlyTheSelectedPositionsArtIsOpaqueAndSongsFromTheSeventhOnHaveNone) {
    FixtureGame fx;
    fx.writeWeekOfSongs(50);
    // Six arts exist, with IDs 0 to 5. Selections 0 and 5 are the two ends of that range, while 6
    // and 30 match no ID, so all six arts must then be transparent.
    for (int selected : {0, 5, 6, 30}) {
        FreeplayState::curSelected = selected;
        FreeplayState& fp = fx.boot();
        ASSERT_EQ(fp.artsGroup->members.size(), 6u);
        for (const auto& art : fp.artsGroup->members)
            EXPECT_EQ(art->get_alpha(), art->ID == selected ? 1 : 0)
                << "selected " << selected << ", art " << art->ID;
        EXPECT_EQ(fp.artsGroup->members[0]->width, 1280);
        EXPECT_EQ(fp.artsGroup->members[0]->x, 0);
    }
}

TEST(FreeplayList, OfFiftySongsAtMostEightRowsAndIconsAreSwitchedOnAroundTheSelection) {
    FixtureGame fx;
    fx.writeWeekOfSongs(50);
    FreeplayState::curSelected = 20;
    FreeplayState& fp = fx.boot();
    // Gives the indices of the rows that are both visible and active. On the way it checks that
    // each icon agrees with its row, so a row without its icon fails even when the list of indices
    // is right.
    auto switchedOn = [&fp] {
        std::vector<int> on;
        for (std::size_t i = 0; i < fp.songs.size(); ++i) {
            const bool row = fp.grpSongs->members[i]->visible && fp.grpSongs->members[i]->active;
            const bool icon = fp.iconArray[i]->visible && fp.iconArray[i]->active;
            EXPECT_EQ(row, icon) << i;
            if (row) on.push_back(static_cast<int>(i));
        }
        return on;
    };
    // The window reaches from four before the selection to three after it: 20 - 4 = 16 up to 20 +
    // 3 = 23, eight rows.
    EXPECT_EQ(switchedOn(), (std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(fp.grpSongs->members[20]->get_alpha(), 1);
    EXPECT_EQ(fp.grpSongs->members[21]->get_alpha(), 0.6);

    // 20 - 20 lands on 0 without wrapping. The window would begin at -4 and is cut to 0 to 3. The
    // two seconds let the rows finish sliding before their positions are compared.
    fp.changeSelection(-20);
    fx.game.run(2);
    EXPECT_EQ(switchedOn(), (std::vector<int>{0, 1, 2, 3}));
    // Rows slide diagonally from their start point, one row per 120 px down and 26 px right.
    EXPECT_NEAR(fp.grpSongs->members[1]->y, 320 + 120, 0.5);
    EXPECT_NEAR(fp.grpSongs->members[1]->x, 90 + 26, 0.5);
}

// ---- selection, difficulty and the personal best

TEST(FreeplaySelection, MovesWrapOnceAtEitherEnd) {
    FixtureGame fx("freeplay");
    FreeplayState& fp = fx.boot();
    struct Case {
        int from, change, to;
    };
    // Running past an end lands on the opposite end and drops the remainder: 3 + 3 = 6 gives 0,
    // not 1, and 2 - 3 = -1 gives 4. Setting curSelected directly lets each case start from its
    // own place.
    for (const Case& c : {Case{0, -1, 4}, Case{4, 1, 0}, Case{3, 3, 0}, Case{1, 1, 2}, Case{2, -3, 4}}) {
        FreeplayState::curSelected = c.from;
        fp.changeSelection(c.change);
        EXPECT_EQ(FreeplayState::curSelected, c.to) << c.from << " by " << c.change;
        EXPECT_EQ(states::PlayState::storyWeek, fp.songs[c.to]->week);
    }
    EXPECT_TRUE(freeplaytest::soundJustStarted("changeFreeplay"));
}

TEST(FreeplaySelection, TheDifficultyNameCarriesOverAndAWeeksOwnDifficultyComesBack) {
    FixtureGame fx("freeplay");
    FreeplayState& fp = fx.boot();
    // Looks the index up in the difficulty list currently loaded. The list changes with the song's
    // week, so the same index can stand for different names and the test compares names instead.
    auto shown = [&fp] { return backend::Difficulty::getString(fp.curDifficulty).value_or("?"); };
    EXPECT_EQ(fp.diffText->get_text(), "< NORMAL >");

    // Planted so that two rules compete at Glissom: its own remembered Hard against Easy, the name
    // shown last. The shown name wins whenever the new list contains it.
    fp.songs[1]->lastDifficulty = "Hard";
    fp.changeDiff(-1);
    EXPECT_EQ(shown(), "Easy");
    fp.changeSelection(1); // Glissom, last left at Hard: the name shown last wins
    EXPECT_EQ(shown(), "Easy");
    EXPECT_EQ(fp.songs[0]->lastDifficulty, "Easy");

    fp.changeSelection(1); // Vorn Hal offers Erect as well
    EXPECT_EQ(shown(), "Easy");
    fp.changeDiff(-1);
    EXPECT_EQ(shown(), "Erect");
    EXPECT_EQ(fp.diffText->get_text(), "< ERECT >");
    fp.changeSelection(-1); // back on the default list: no Erect, so Normal
    EXPECT_EQ(shown(), "Normal");
    fp.changeSelection(1); // Erect was last used here and the list before lacked it
    EXPECT_EQ(shown(), "Erect");

    // With a single difficulty there is nothing to switch to, so the label loses its arrows.
    fp.changeSelection(1); // Lone Tune: Normal only
    EXPECT_EQ(shown(), "Normal");
    EXPECT_EQ(fp.diffText->get_text(), "NORMAL");
}

TEST(FreeplaySelection, AccuracyShowsTwoDecimalsCutNotRounded) {
    struct Case {
        double rating;
        const char* text;
    };
    // 0.98765 is 98.765 percent: cutting gives 98.76 where rounding up would give 98.77. The cases
    // 0.5 and 0 show that both decimals are padded with zeros.
    for (const Case& c : {Case{0.5, "50.00"}, Case{0.975, "97.50"}, Case{0.98765, "98.76"}, Case{0, "0.00"},
                          Case{1, "100.00"}})
        EXPECT_EQ(FreeplayState::ratingText(c.rating), c.text) << c.rating;
}

TEST(FreeplaySelection, TheSavedScoreCountsUpAndLandsExactly) {
    FixtureGame fx("freeplay");
    FreeplayState& fp = fx.boot();
    EXPECT_EQ(fp.scoreText->get_text(), "PERSONAL BEST: 0 (0.00%)");
    // Scores are stored per song and difficulty. Index 1 is Normal, the difficulty a fresh boot
    // shows, so this is the entry the screen looks up when Glissom is selected.
    backend::Highscore::setScore(backend::Highscore::formatSong("Glissom", 1), 12345);
    backend::Highscore::setRating(backend::Highscore::formatSong("Glissom", 1), 0.975);
    fp.changeSelection(1);
    fx.game.step();
    // After one frame the shown number must be under way, neither still 0 nor already at the
    // target. A second later it must equal the saved score exactly, so the easing may not stop
    // just short of it.
    EXPECT_GT(fp.lerpScore, 0);
    EXPECT_LT(fp.lerpScore, 12345);
    fx.game.run(1);
    EXPECT_EQ(fp.lerpScore, 12345);
    EXPECT_EQ(fp.scoreText->get_text(), "PERSONAL BEST: 12345 (97.50%)");
    // The box hugs the right edge.
    EXPECT_NEAR(fp.scoreText->x + fp.scoreText->width, FlxG::width - 6, 0.001);
}

// ---- input

class FreeplayInput : public ::testing::Test {
  protected:
    // The week has to be written before the boot, which reads it to build the list.
    FreeplayState& boot(int songs) {
        fx.writeWeekOfSongs(songs);
        return fx.boot();
    }
    FixtureGame fx;
    // Bound to a part of fx, so fx must stay declared above it: members are initialised in the
    // order of their declaration.
    test::Game& game = fx.game;
};

// At 60 frames a second the first press moves at once. After 28 frames (0.467 s) nothing has
// repeated, after 31 (0.517 s) the first repeat has come, and after 37 (0.617 s) the second.
TEST_F(FreeplayInput, HoldingRightStepsOnceThenEveryTenthAfterHalfASecond) {
    boot(50);
    game.hold(Key::RIGHT);
    game.step();
    EXPECT_EQ(FreeplayState::curSelected, 1);
    game.frames(27); // 0.467 s held
    EXPECT_EQ(FreeplayState::curSelected, 1);
    game.frames(3); // past 0.5 s
    EXPECT_EQ(FreeplayState::curSelected, 2);
    game.frames(6); // past 0.6 s
    EXPECT_EQ(FreeplayState::curSelected, 3);
    // Flixel caps the time of one frame at maxElapsed, so the cap is raised for the long frame to
    // count in full. The hold goes from 0.617 s to 0.967 s and passes 0.7, 0.8 and 0.9: three
    // steps, from 3 to 6.
    FlxG::maxElapsed = 0.5;
    game.step(0.35); // one long frame spans several tenths
    EXPECT_EQ(FreeplayState::curSelected, 6);
    game.release(Key::RIGHT);
    game.step();

    // Shift makes each step three songs: 6 to 3 on the press, then 3 to 0 on the single repeat
    // that falls within the next 31 frames.
    game.hold(Key::SHIFT);
    game.hold(Key::LEFT);
    game.step();
    EXPECT_EQ(FreeplayState::curSelected, 3);
    game.frames(31);
    EXPECT_EQ(FreeplayState::curSelected, 0);
}

TEST_F(FreeplayInput, TheWheelHomeAndEndMoveTheSelection) {
    boot(50);
    game.hold(Key::SHIFT);
    game.step();
    // Turning the wheel by -1 moves forward, and Shift triples it: 0 to 3. The turn by +1 after
    // Shift is released goes back a single song, to 2.
    game.wheel(-1);
    game.step();
    EXPECT_EQ(FreeplayState::curSelected, 3);
    EXPECT_TRUE(freeplaytest::soundJustStarted("scrollMenu"));
    game.release(Key::SHIFT);
    game.wheel(1);
    game.step();
    EXPECT_EQ(FreeplayState::curSelected, 2);
    game.press(Key::END);
    EXPECT_EQ(FreeplayState::curSelected, 49);
    game.press(Key::HOME);
    EXPECT_EQ(FreeplayState::curSelected, 0);
}

TEST_F(FreeplayInput, WithOneSongOnlyTheDifficultyMoves) {
    FreeplayState& fp = boot(1);
    // With one song, wrapping would select the same song again. The missing sound below shows that
    // these keys do not even count as a move.
    for (int key : {Key::RIGHT, Key::LEFT, Key::END, Key::HOME}) {
        game.press(key);
        game.step();
    }
    game.wheel(-1);
    game.step();
    EXPECT_EQ(FreeplayState::curSelected, 0);
    EXPECT_FALSE(freeplaytest::soundJustStarted("changeFreeplay"));
    // The boot starts on Normal, index 1. Up goes to 2, then wraps to 0, and Down wraps back to 2,
    // which is also stored as the song's last difficulty.
    game.press(Key::UP);
    EXPECT_EQ(fp.curDifficulty, 2);
    game.press(Key::UP);
    EXPECT_EQ(fp.curDifficulty, 0);
    game.press(Key::DOWN);
    EXPECT_EQ(fp.curDifficulty, 2);
    EXPECT_EQ(fp.songs[0]->lastDifficulty, "Hard");
}

TEST_F(FreeplayInput, ThePadBrowsesLikeTheKeys) {
    FreeplayState& fp = boot(5);
    game.padPress(flixel::input::gamepad::FlxGamepadInputID::DPAD_RIGHT);
    EXPECT_EQ(FreeplayState::curSelected, 1);
    game.padPress(flixel::input::gamepad::FlxGamepadInputID::DPAD_UP);
    EXPECT_EQ(fp.curDifficulty, 2);
}

TEST_F(FreeplayInput, ControlOpensTheChangersAndResetTheScorePrompt) {
    FreeplayState& fp = boot(5);
    game.press(Key::CONTROL);
    // The key press only requests the substate; it is in place after the next frame, hence the
    // extra step before looking at it.
    game.step();
    EXPECT_TRUE(dynamic_cast<substates::GameplayChangersSubstate*>(fp.subState()));
    EXPECT_FALSE(fp.persistentUpdate);
    fp.closeSubState();
    // Checked before another frame runs: closing must switch the screen's updates back on at once,
    // or it would stay deaf to keys. The step after this lets the closing finish before R is
    // pressed.
    EXPECT_TRUE(fp.persistentUpdate);
    game.step();
    game.press(Key::R);
    game.step();
    EXPECT_TRUE(dynamic_cast<substates::ResetScoreSubState*>(fp.subState()));
}

// ---- listening

class FreeplayPreview : public ::testing::Test {
  protected:
    // Starts the menu music at 0.7, a volume used neither by the preview (0.8) nor by the faded-in
    // menu track (1), so a test can tell whether the music was left alone.
    FreeplayState& boot(int selected) {
        FreeplayState::curSelected = selected;
        FreeplayState& screen = fx.boot();
        FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 0.7);
        return screen;
    }
    // Looks the music up on each call instead of keeping a reference, because starting another
    // track may replace the sound. Some music must have been started, as boot does.
    flixel::sound::FlxSound& music() { return *FlxG::sound->music; }
    FixtureGame fx{"freeplay"};
    test::Game& game = fx.game;
};

TEST_F(FreeplayPreview, SpacePlaysTheSongAndItsVoicesThenPausesAndResumesBoth) {
    FreeplayState& fp = boot(1);
    game.press(Key::SPACE);
    EXPECT_FALSE(fp.starting) << "Space is also bound to accept, but it never starts a song";
    EXPECT_TRUE(freeplaytest::musicIsInstOf("Glissom"));
    EXPECT_DOUBLE_EQ(music().get_volume(), 0.8);
    EXPECT_TRUE(music().get_looped());
    ASSERT_TRUE(FreeplayState::vocals);
    EXPECT_TRUE(FreeplayState::vocals->buffer() == backend::Paths::voices("Glissom"));
    EXPECT_TRUE(FreeplayState::vocals->persist && FreeplayState::vocals->get_looped());
    EXPECT_DOUBLE_EQ(FreeplayState::vocals->get_volume(), 0.8);
    EXPECT_TRUE(FreeplayState::vocals->get_playing());
    // Holds the index of the song loaded into the player. It decides whether the next Space loads
    // a song or just pauses and resumes the one already there.
    EXPECT_EQ(fp.instPlaying, 1);
    EXPECT_TRUE(fp.player->playingMusic && fp.player->visible);
    EXPECT_FALSE(fp.scoreText->visible || fp.diffText->visible || fp.scoreBG->visible);
    EXPECT_FALSE(FlxG::autoPause) << "the game keeps playing when the window loses focus";
    EXPECT_EQ(fp.bottomText->get_text(),
              "Press SPACE to Pause / Press ESCAPE to Exit / Press R to Reset the Song");

    game.press(Key::SPACE);
    EXPECT_TRUE(music().get_paused());
    EXPECT_TRUE(FreeplayState::vocals->get_paused());
    game.press(Key::SPACE);
    EXPECT_TRUE(music().get_playing());
    EXPECT_TRUE(FreeplayState::vocals->get_playing());

    // While listening the selection and difficulty stay put.
    game.press(Key::RIGHT);
    game.press(Key::UP);
    EXPECT_EQ(FreeplayState::curSelected, 1);
}

TEST_F(FreeplayPreview, LeavingThePlayerFadesTheMenuMusicInAndFreesTheVoices) {
    FreeplayState& fp = boot(1);
    game.press(Key::SPACE);
    // The first Escape closes the player and stays on this screen; the selection is kept.
    game.press(Key::ESCAPE);
    EXPECT_TRUE(game.stateIs<FreeplayState>());
    EXPECT_TRUE(freeplaytest::musicIsMenuTrack());
    // The menu track starts almost silent and rises to full volume in one second: about 0.5 after
    // half a second, and exactly 1 once 1.1 seconds have passed.
    EXPECT_LT(music().get_volume(), 0.1);
    EXPECT_FALSE(FreeplayState::vocals);
    // Back to -1, meaning no song is loaded. If the index of Glissom stayed here, the Space at the
    // end would be taken as pause or resume for a song that is no longer playing.
    EXPECT_EQ(fp.instPlaying, -1);
    EXPECT_FALSE(fp.player->playingMusic || fp.player->visible);
    EXPECT_TRUE(fp.scoreText->visible);
    EXPECT_TRUE(FlxG::autoPause);
    EXPECT_EQ(fp.bottomText->get_text(), fp.bottomString);
    game.run(0.5);
    EXPECT_NEAR(music().get_volume(), 0.5, 0.05);
    game.run(0.6);
    EXPECT_DOUBLE_EQ(music().get_volume(), 1);

    game.press(Key::SPACE); // the same song loads again
    EXPECT_TRUE(freeplaytest::musicIsInstOf("Glissom"));
}

TEST_F(FreeplayPreview, ControlWithTheBackThatLeavesThePlayerOpensTheChangers) {
    FreeplayState& fp = boot(1);
    game.press(Key::SPACE);
    ASSERT_TRUE(fp.player->playingMusic);
    // Both keys go down before the single step, so they arrive in the same frame. Back is handled
    // first and switches the player off; Control, read later in that frame, then finds the screen
    // browsing.
    game.hold(Key::ESCAPE);
    game.hold(Key::CONTROL);
    game.step();
    EXPECT_FALSE(fp.player->playingMusic);
    game.step(); // the substate opens with the next frame
    EXPECT_TRUE(dynamic_cast<substates::GameplayChangersSubstate*>(fp.subState()))
        << "the player was off by the time Control was read";
}

TEST_F(FreeplayPreview, ASongWithoutVoicesPlaysOnlyItsInstrumental) {
    FreeplayState& fp = boot(3);
    game.press(Key::SPACE);
    EXPECT_TRUE(fp.player->playingMusic);
    EXPECT_EQ(states::PlayState::SONG.song(), "Lone Tune");
    // The reference is empty rather than a silent sound, so code that pauses, resumes or frees the
    // voices has to check it first.
    EXPECT_FALSE(FreeplayState::vocals);
}

TEST_F(FreeplayPreview, ASongWithoutTheChartSaysSoAndKeepsBrowsing) {
    FreeplayState& fp = boot(4);
    game.press(Key::SPACE);
    EXPECT_TRUE(fp.missingText->visible && fp.missingTextBG->visible);
    EXPECT_EQ(fp.missingText->get_text(), "ERROR WHILE LOADING CHART:\nMissing file: mod-song/mod-song.json");
    EXPECT_TRUE(freeplaytest::soundJustStarted("cancelFREE"));
    EXPECT_FALSE(fp.player->playingMusic);
    EXPECT_EQ(fp.instPlaying, -1);
    // The volume is still 0.7 and the track still the menu's: the chart is loaded before the music
    // is touched, so a failure leaves the sound as it was.
    EXPECT_DOUBLE_EQ(music().get_volume(), 0.7);
    EXPECT_TRUE(freeplaytest::musicIsMenuTrack());

    // From index 4 this wraps to 0. Moving the selection is also what clears the error.
    game.press(Key::RIGHT);
    EXPECT_EQ(FreeplayState::curSelected, 0);
    EXPECT_FALSE(fp.missingText->visible || fp.missingTextBG->visible);
}

TEST(FreeplayChartErrors, AMissingChartNamesItsPathBelowDataAndOtherErrorsKeepTheirText) {
    test::ContentRoot root;
    // The file exists but its JSON breaks off, so loading fails while parsing and not while
    // looking for the file.
    root.write("assets/shared/data/broken/broken.json", "{\"song\": ");
    struct Case {
        const char* chart;
        const char* folder;
        const char* message;
    };
    // The second case shows that the message uses the formatted path: lower case, with a hyphen
    // for the space, in both the folder and the file name.
    for (const Case& c : {Case{"glissom-hard", "glissom", "Missing file: glissom/glissom-hard.json"},
                          Case{"Vorn Hal", "Vorn Hal", "Missing file: vorn-hal/vorn-hal.json"}}) {
        try {
            backend::Song::loadFromJson(c.chart, std::string(c.folder));
            ADD_FAILURE() << c.chart << " loaded";
        } catch (const std::exception& error) {
            EXPECT_EQ(backend::Song::loadErrorMessage(error), c.message);
            // A result of 0 from rfind with start 0 means that the text begins with these words.
            // The friendlier message is made separately, and the exception itself keeps its own
            // wording.
            EXPECT_EQ(std::string(error.what()).rfind("There is no TEXT asset", 0), 0u)
                << "the loader's text stays";
        }
    }
    try {
        backend::Song::loadFromJson("broken");
        ADD_FAILURE() << "a broken chart loaded";
    } catch (const std::exception& error) {
        EXPECT_EQ(backend::Song::loadErrorMessage(error), error.what());
        EXPECT_EQ(std::string(error.what()).find("Missing file"), std::string::npos);
    }
}

// ---- starting a song

TEST(FreeplayStart, EnterFlashesFadesAndEntersTheChosenChart) {
    // Both settings run the whole start in a fixture of their own, since the start ends in another
    // state and leaves static fields changed.
    for (bool flashing : {true, false}) {
        FixtureGame fx("freeplay");
        backend::ClientPrefs::data->flashing = flashing;
        FreeplayState::curSelected = 1;
        FreeplayState::lastDifficultyName = "Hard";
        FreeplayState& fp = fx.boot();
        FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 1);
        fx.game.press(Key::ENTER);
        EXPECT_TRUE(fp.starting && fp.silenceNOW);
        EXPECT_TRUE(freeplaytest::soundJustStarted("freeOK"));
        // With flashing off the flash stays white but at alpha 0x4C, 76 of 255, or about 0.3.
        EXPECT_EQ(FlxG::camera->flashColor(), flixel::util::FlxColor(flashing ? 0xFFFFFFFFu : 0x4CFFFFFFu));
        EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0);

        // The start has two stages. By 0.9 s the texts have faded out and the camera is zooming
        // while the black layer is still clear; by 1.3 s the layer has begun to darken.
        fx.game.run(0.9);
        EXPECT_DOUBLE_EQ(fp.blackScreenFADE->get_alpha(), 0);
        EXPECT_DOUBLE_EQ(fp.diffText->get_alpha(), 0);
        EXPECT_GT(FlxG::camera->zoom(), 1);
        fx.game.run(0.4);
        EXPECT_GT(fp.blackScreenFADE->get_alpha(), 0);
        // Waits for the song's state for up to 180 frames, three seconds, instead of fixing the
        // moment of the switch. The assertion after the loop catches a start that never arrives.
        for (int i = 0; i < 180 && !fx.game.stateIs<states::PlayState>(); ++i)
            fx.game.step();
        ASSERT_TRUE(fx.game.stateIs<states::PlayState>());
        EXPECT_EQ(states::PlayState::SONG.song(), "Glissom");
        EXPECT_FALSE(states::PlayState::isStoryMode);
        EXPECT_EQ(states::PlayState::storyDifficulty, 2);
        EXPECT_FALSE(FreeplayState::vocals);
    }
}

TEST(FreeplayStart, AChartThatDoesNotLoadUndoesTheStartAndShowsTheError) {
    FixtureGame fx("freeplay");
    FreeplayState::curSelected = 4;
    FreeplayState& fp = fx.boot();
    FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 0.7);
    fx.game.press(Key::ENTER);
    // Long enough for the delayed start to try loading the chart. By then the texts have faded,
    // the camera has zoomed and the music is silent, and all of it has to be put back.
    fx.game.run(2.1);
    EXPECT_TRUE(fx.game.stateIs<FreeplayState>());
    EXPECT_TRUE(fp.missingText->visible);
    EXPECT_EQ(fp.missingText->get_text(), "ERROR WHILE LOADING CHART:\nMissing file: mod-song/mod-song.json");
    EXPECT_FALSE(fp.starting || fp.silenceNOW);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1);
    EXPECT_DOUBLE_EQ(fp.blackScreenFADE->get_alpha(), 0);
    for (const auto& text : {fp.diffText, fp.tipText, fp.scoreText})
        EXPECT_DOUBLE_EQ(text->get_alpha(), 1);
    // The score box rests at 0.6, unlike the texts, so restoring everything to 1 would leave it
    // too dark.
    EXPECT_DOUBLE_EQ(fp.scoreBG->get_alpha(), 0.6);
    // The volume returns to what it was before Enter, 0.7, and not to a fixed full volume.
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.7);

    fx.game.run(2);
    EXPECT_DOUBLE_EQ(FlxG::camera->zoom(), 1) << "the zoom was cancelled, not just reset";
    EXPECT_DOUBLE_EQ(fp.blackScreenFADE->get_alpha(), 0);
    fx.game.press(Key::LEFT);
    EXPECT_EQ(FreeplayState::curSelected, 3);
    EXPECT_FALSE(fp.missingText->visible);
}

TEST(FreeplayStart, BackDuringTheStartLeavesForTheMainMenuNotTheSong) {
    FixtureGame fx("freeplay");
    FreeplayState::curSelected = 1;
    fx.boot();
    fx.game.press(Key::ENTER);
    // Half a second in, the start is pending but the chart has not been entered yet. The three
    // seconds after Escape would be enough for a start that was not called off to reach the song.
    fx.game.run(0.5);
    fx.game.press(Key::ESCAPE);
    EXPECT_TRUE(freeplaytest::soundJustStarted("cancelFREE"));
    fx.game.run(3);
    EXPECT_TRUE(fx.game.stateIs<states::MainMenuState>());
}

TEST(FreeplayStart, WithNoSongAtAllOnlyBackActs) {
    // Without a named fixture and without a written week there are no songs. Any key that indexes
    // the list has to check for that first.
    FixtureGame fx;
    FreeplayState& fp = fx.boot();
    ASSERT_TRUE(fp.songs.empty());
    EXPECT_EQ(fp.diffText->get_text(), "");
    for (int key : {Key::RIGHT, Key::LEFT, Key::UP, Key::DOWN, Key::HOME, Key::END, Key::SPACE, Key::ENTER,
                    Key::R, Key::CONTROL}) {
        fx.game.press(key);
        fx.game.step();
    }
    fx.game.wheel(1);
    // Outlasts the delay of a start, so an Enter that had wrongly begun one would show up here.
    fx.game.run(2.5);
    // The fade between states is itself a substate and may still be open, so it is let through;
    // any other substate means that a key opened something.
    EXPECT_FALSE(fp.subState() && !dynamic_cast<backend::CustomFadeTransition*>(fp.subState()));
    EXPECT_FALSE(fp.starting || fp.player->playingMusic);
    fx.game.press(Key::ESCAPE);
    fx.game.run(1);
    EXPECT_TRUE(fx.game.stateIs<states::MainMenuState>());
}

// ---- the screen's lifetime

TEST(FreeplayScreen, ThePulseDarkensAndBrightensAndStopsWithTheScreen) {
    FixtureGame fx("freeplay");
    FreeplayState& fp = fx.game.boot<FreeplayState>();
    // Holds its own reference, so the sprite can still be read after the switch below has torn
    // down the screen that owns it.
    core::Ref<flixel::FlxSprite> pulse = fp.blackScreenEffect;
    // Each leg of the pulse lasts 1.3 s: from 0 up to 0.3, back to 0, then up again. The tolerance
    // of 0.01 allows for a leg not ending exactly on a frame.
    fx.game.run(1.3 - test::Game::kFrame);
    EXPECT_NEAR(pulse->get_alpha(), 0.3, 0.01);
    fx.game.run(1.3);
    EXPECT_NEAR(pulse->get_alpha(), 0, 0.01);
    fx.game.run(1.3);
    EXPECT_NEAR(pulse->get_alpha(), 0.3, 0.01);

    // The switch happens in the next step. A tween that outlived the screen would keep changing
    // the alpha during the three seconds that follow, so it must end exactly as it began.
    FlxG::switchState(core::make<flixel::FlxState>());
    fx.game.step();
    const double left = pulse->get_alpha();
    fx.game.run(3);
    EXPECT_DOUBLE_EQ(pulse->get_alpha(), left);
}

TEST(FreeplayScreen, LeavingRestoresAutoPauseAndStartsTheMenuMusicWhenNothingPlays) {
    FixtureGame fx("freeplay");
    fx.boot();
    // A precondition: were music already playing, finding the menu track afterwards would not show
    // that leaving had started it.
    ASSERT_FALSE(FlxG::sound->music && FlxG::sound->music->get_playing());
    // Stands for the state the player leaves while it is listening, when the game must not pause
    // on losing focus. Leaving the screen has to undo it even though the player was not closed
    // first.
    FlxG::autoPause = false;
    FlxG::switchState(core::make<flixel::FlxState>());
    fx.game.step();
    EXPECT_TRUE(FlxG::autoPause);
    EXPECT_TRUE(freeplaytest::musicIsMenuTrack());
    EXPECT_TRUE(FlxG::sound->music->get_playing());
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 1);
}

} // namespace
