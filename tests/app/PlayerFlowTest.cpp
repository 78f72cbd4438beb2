// The whole game played as a player plays it: the program's own start-up on the bundled content,
// then only keys (the mouse where a screen offers nothing else, and a pad) on the test clock.

#include "Main.hpp"
#include "app/ProgramFixture.hpp"
#include "ManifestResources.hpp"
#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Highscore.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "options/BaseOptionsMenu.hpp"
#include "options/NoteOffsetState.hpp"
#include "options/Option.hpp"
#include "options/OptionsState.hpp"
#include "states/CreditsState.hpp"
#include "states/FlashingState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/ModsMenuState.hpp"
#include "states/PlayState.hpp"
#include "states/SongMetadata.hpp"
#include "states/StoryMenuState.hpp"
#include "states/TitleState.hpp"
#include "states/editors/MasterEditorMenu.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include "core/Trace.hpp"
#include "platform/App.hpp"

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;
using flixel::FlxG;
using states::PlayState;

// Indexed by a note's noteData, so a note with noteData 2 is played with UP and one with 3 with
// RIGHT.
const int kLaneKeys[] = {Key::LEFT, Key::DOWN, Key::UP, Key::RIGHT};

// Drives the started program from outside. The helpers send input, step the test clock and wait
// for a state to arrive, and the tests then read public fields and saved data. State pointers go
// stale when the game switches states, so the tests fetch them again after a switch. Helpers that
// use fatal assertions are called inside ASSERT_NO_FATAL_FAILURE, because such an assertion leaves
// the helper but not the test.
class PlayerFlow : public gametest::ProgramFixture {
  protected:
    void SetUp() override {
        // The content is linked into the test's own root folder, so the program finds it there
        // without copying it. This has to be done before startProgram.
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, fs::path(root.path()) / folder);
        startProgram();
    }

    void click(const flixel::FlxObject& object) {
        game.click(object.x + object.width / 2, object.y + object.height / 2);
    }

    // From the first frame of a new save: the flashing-lights warning is answered (ENTER turns
    // the lights off), the title's intro is skipped and the title left for the main menu.
    void warningToMainMenu(int answer) {
        ASSERT_TRUE(reach<states::FlashingState>(1));
        game.press(answer);
        ASSERT_TRUE(reach<states::TitleState>(3));
        titleToMainMenu();
    }
    // Kept apart from warningToMainMenu because a restarted program whose save already holds the
    // answer goes straight to the title.
    void titleToMainMenu() {
        ASSERT_TRUE(reach<states::TitleState>(3));
        // The title can be the current state before it is ready for input, so ENTER waits for this
        // flag.
        ASSERT_TRUE(runUntil([this] { return game.state<states::TitleState>()->initialized; }, 3));
        game.press(Key::ENTER); // skips the intro
        // Gives the skipped intro a frame of its own, so the second ENTER is taken as a new press
        // that leaves the title.
        game.step();
        game.press(Key::ENTER); // leaves
        ASSERT_TRUE(reach<states::MainMenuState>(4));
        game.run(0.5);
    }

    // Plays every song that comes up until no play state is current, pressing each of the
    // player's notes at its time and holding it over its tail.
    void playSongs(double limit = 600) {
        // Times are positions in the song in milliseconds. They are turned into clock times only
        // shortly before they are due.
        struct KeyEvent {
            double musicMs;
            int lane;
            bool down;
        };
        // Tells one song from the next: a new song comes with a new PlayState object, and a
        // changed pointer makes the key list be built again.
        PlayState* playing = nullptr;
        std::vector<KeyEvent> keys;
        std::size_t next = 0;
        // The limit is in seconds of game time and covers all the songs together. Running out of
        // it is no failure here, so the callers check where the game ended up.
        for (double t = 0; t < limit; t += test::Game::kFrame) {
            PlayState* ps = game.state<PlayState>();
            if (!ps) break;
            if (ps && ps != playing) {
                playing = ps;
                songsPlayed++;
                keys.clear();
                next = 0;
                for (const auto& note : ps->unspawnNotes) {
                    // Tail pieces get no key press of their own. They only lengthen the hold of
                    // the note they belong to.
                    if (!note->mustPress || note->isSustainNote) continue;
                    double end = note->strumTime;
                    // The release follows the last tail piece by 40 ms. A note at 1000 with pieces
                    // at 1100 and 1200 is held until 1240, and one without a tail from 1000 to
                    // 1040.
                    for (const auto& tail : ps->unspawnNotes)
                        if (tail->isSustainNote && tail->parent.get() == note.get())
                            end = std::max(end, tail->strumTime);
                    keys.push_back({note->strumTime, note->noteData, true});
                    keys.push_back({end + 40, note->noteData, false});
                }
                // Presses and releases were added note by note, so a long hold's release can lie
                // behind later presses. The send loop below stops at the first event that is not
                // due and therefore needs them in time order. Events at the same time keep the
                // order they were added in.
                std::stable_sort(keys.begin(), keys.end(),
                                 [](const KeyEvent& a, const KeyEvent& b) { return a.musicMs < b.musicMs; });
            }
            flixel::sound::FlxSound* music = FlxG::sound ? FlxG::sound->music.get() : nullptr;
            // Nothing is sent during the countdown, when the music's position can't yet be used to
            // place a note on the clock.
            if (ps && !ps->startingSong && music && music->get_playing()) {
                const double now = game.clock().nowMs();
                while (next < keys.size()) {
                    // Song time is turned into clock time through the music's position and speed.
                    // With the clock at 5000, the music at 1000 and a note at 1010, the key is
                    // stamped 5010, or 5005 at double pitch.
                    const double stamp = now + (keys[next].musicMs - music->get_time()) / music->get_pitch();
                    // Only what falls within the coming frame is sent. Later events are worked out
                    // again from the music's position on the next frame, so a small drift between
                    // music and clock does not add up.
                    if (stamp > now + test::Game::kFrame * 1000) break;
                    // An event that is already late is stamped just after the present moment, so
                    // no key is dated in the past.
                    const double at = std::max(stamp, now + 1e-6);
                    if (keys[next].down)
                        game.holdAt(kLaneKeys[keys[next].lane], at);
                    else
                        game.releaseAt(kLaneKeys[keys[next].lane], at);
                    ++next;
                }
            }
            // Comes after the keys are queued, so the frame that covers their stamps is the one
            // that handles them.
            game.step();
        }
    }

    // The pause menu opened with its key, then the row of that label taken.
    void pauseAndPick(const std::string& label, int pauseKey = Key::ESCAPE) {
        auto* ps = game.state<PlayState>();
        ASSERT_NE(ps, nullptr);
        game.press(pauseKey);
        // The pause menu is opened as a substate, and the extra frame gives the play state time to
        // bring it up before it is looked for.
        game.step();
        auto* pause = dynamic_cast<substates::PauseSubState*>(ps->subState());
        ASSERT_NE(pause, nullptr) << "the pause menu did not open";
        game.run(0.3);
        // Stops on the label or after eight presses. The assert that follows tells the two apart,
        // so a missing row fails here instead of taking the wrong one.
        for (int i = 0; i < 8 && pause->menuItems[pause->curSelected] != label; ++i)
            game.press(Key::DOWN);
        ASSERT_EQ(pause->menuItems[pause->curSelected], label);
        // Does not wait for the result. The caller waits for the state that its row leads to.
        game.press(Key::ENTER);
    }
    // Frames until the play state is counting down no more and its music plays.
    bool songRunning(double seconds = 8) {
        return runUntil(
            [this] {
                // Asked on every frame, also while states are being switched, so a missing play
                // state counts as not running. An open substate does too, which keeps a paused
                // song from passing.
                auto* ps = game.state<PlayState>();
                return ps && !ps->startingSong && ps->subState() == nullptr && FlxG::sound->music &&
                       FlxG::sound->music->get_playing();
            },
            seconds);
    }
    // DOWN until the condition holds, at most `limit` presses.
    bool downUntil(const std::function<bool()>& there, int limit = 12) {
        // The condition is tested before each press, so nothing is pressed if the row is already
        // selected. The return tests it once more, because the last press may have been the one
        // that got there.
        for (int i = 0; i < limit && !there(); ++i)
            game.press(Key::DOWN);
        return there();
    }
    std::string hubRow() const {
        // The selection is static while the row names belong to the current options state, so this
        // may be called only while that state is showing. A negative selection gives an empty
        // name.
        return options::OptionsState::curSelected >= 0
                   ? game.state<options::OptionsState>()->options[options::OptionsState::curSelected]
                   : "";
    }
    void expectNoWarnings(const core::LogCapture& log) {
        // Every captured line that is not plain information becomes a failure of its own with its
        // text, so one run shows them all.
        for (const auto& line : log.lines())
            if (line.level != core::LogLevel::Info) ADD_FAILURE() << line.text;
    }

    // Counts over all calls of playSongs within one test.
    int songsPlayed = 0;
};

TEST_F(PlayerFlow, AFirstRunPlaysTheWholeWeekAndComesBackToTheMainMenuWithTheScoreSaved) {
    // Created before the first screen is passed, so the check at the end covers the whole run.
    core::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(warningToMainMenu(Key::ENTER));
    EXPECT_FALSE(backend::ClientPrefs::data->flashing);
    auto* menu = game.state<states::MainMenuState>();
    click(*menu->menuItems->members[0]);
    ASSERT_TRUE(reach<states::StoryMenuState>(5));
    auto* story = game.state<states::StoryMenuState>();
    // Read now because the story menu is gone once the song starts, and the scores are looked up
    // by this difficulty later.
    const int difficulty = story->curDifficulty;
    game.run(0.5);
    game.press(Key::ENTER);
    ASSERT_TRUE(reach<PlayState>(5));
    EXPECT_TRUE(PlayState::isStoryMode);

    playSongs();
    EXPECT_EQ(songsPlayed, 3);
    // The last song of the week goes back to the main menu.
    ASSERT_TRUE(reach<states::MainMenuState>(5)) << "stuck after the week";
    const int week = backend::Highscore::getWeekScore("week1", difficulty);
    EXPECT_GT(week, 0);
    // The week's score must be exactly the sum of its three songs, so a song that is counted twice
    // or left out shows up.
    EXPECT_EQ(week, backend::Highscore::getScore("Tindlewop", difficulty) +
                        backend::Highscore::getScore("Glissom", difficulty) +
                        backend::Highscore::getScore("Vorn Hal", difficulty));
    EXPECT_TRUE(states::StoryMenuState::weekCompleted.get("week1").truthy());
    expectNoWarnings(log);
}

TEST_F(PlayerFlow, FreeplayAtAnotherDifficultyPausesRestartsAndExitsBackToFreeplay) {
    core::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(warningToMainMenu(Key::ESCAPE));
    game.press(Key::F);
    ASSERT_TRUE(reach<states::FreeplayState>());
    auto* freeplay = game.state<states::FreeplayState>();
    game.run(0.5);
    const int before = freeplay->curDifficulty;
    game.press(Key::UP);
    ASSERT_NE(freeplay->curDifficulty, before);
    const int difficulty = freeplay->curDifficulty;
    // The name and difficulty are copied before ENTER, since the freeplay state does not outlive
    // the switch to the song.
    const std::string song = freeplay->songs[freeplay->curSelected]->songName;
    game.press(Key::ENTER);
    ASSERT_TRUE(reach<PlayState>(5));
    EXPECT_FALSE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyDifficulty, difficulty);
    EXPECT_EQ(PlayState::SONG.song().value_or(""), song);
    ASSERT_TRUE(songRunning());
    game.run(2);

    // Kept only to be compared. A restart builds a new play state, so a different pointer is what
    // shows that it happened.
    PlayState* first = game.state<PlayState>();
    ASSERT_NO_FATAL_FAILURE(pauseAndPick("Restart Song"));
    ASSERT_TRUE(runUntil([&] { return game.state<PlayState>() && game.state<PlayState>() != first; }, 5))
        << "the restart never came";
    ASSERT_TRUE(songRunning());
    EXPECT_EQ(PlayState::storyDifficulty, difficulty);
    // The first run had played for two seconds before the pause, so a position below 1000 ms means
    // that the music began again.
    EXPECT_LT(FlxG::sound->music->get_time(), 1000);
    game.run(1);

    ASSERT_NO_FATAL_FAILURE(pauseAndPick("Exit to menu"));
    ASSERT_TRUE(reach<states::FreeplayState>()) << "exit did not reach freeplay";
    game.run(0.5);
    // Returning creates a new freeplay state, so the old pointer is replaced before the remembered
    // song and difficulty are checked.
    freeplay = game.state<states::FreeplayState>();
    EXPECT_EQ(freeplay->songs[freeplay->curSelected]->songName, song);
    EXPECT_EQ(freeplay->curDifficulty, difficulty);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>());
    game.run(0.5);
    // A second visit shows that the menus still work after a song has been left halfway.
    game.press(Key::F);
    ASSERT_TRUE(reach<states::FreeplayState>());
    game.run(0.5);
    expectNoWarnings(log);
}

TEST_F(PlayerFlow, EveryMenuOffTheMainMenuOpensAndLeadsBack) {
    core::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(warningToMainMenu(Key::ENTER));
    // Options: each page opened and closed, one setting turned on.
    click(*game.state<states::MainMenuState>()->menuItems->members[1]);
    ASSERT_TRUE(reach<options::OptionsState>());
    auto* hub = game.state<options::OptionsState>();
    game.run(0.8); // its fade-in holds the keys
    // Remembered so that the test does not depend on the setting's default: one ENTER has to leave
    // the opposite of this value.
    const bool downScroll = backend::ClientPrefs::data->downScroll;
    for (std::size_t page = 0; page < hub->options.size(); ++page) {
        const std::string label = hub->options[page];
        SCOPED_TRACE(label);
        ASSERT_TRUE(downUntil([&] { return options::OptionsState::curSelected == int(page); }));
        game.press(Key::ENTER);
        game.run(0.3);
        // This row leads to a state of its own and not to a page over the hub. The hub is built
        // anew on return, so its pointer is fetched again and its fade-in waited for once more.
        if (label == "Adjust Delay and Combo") {
            ASSERT_TRUE(reach<options::NoteOffsetState>());
            game.run(0.5);
            game.press(Key::ESCAPE);
            ASSERT_TRUE(reach<options::OptionsState>());
            hub = game.state<options::OptionsState>();
            game.run(0.8);
            continue;
        }
        ASSERT_NE(hub->subState(), nullptr);
        if (label == "Gameplay") {
            auto* menu = dynamic_cast<options::BaseOptionsMenu*>(hub->subState());
            ASSERT_NE(menu, nullptr);
            // ENTER changes whichever option is selected, so the test first makes sure that it is
            // the one it reads back later.
            ASSERT_EQ(menu->curOption->name, "Downscroll");
            game.press(Key::ENTER);
        }
        game.press(Key::ESCAPE);
        game.run(0.3);
        EXPECT_EQ(hub->subState(), nullptr);
    }
    EXPECT_EQ(backend::ClientPrefs::data->downScroll, !downScroll);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>());
    // Checked a second time in the main menu, to show that leaving the options does not undo the
    // change.
    EXPECT_EQ(backend::ClientPrefs::data->downScroll, !downScroll);
    game.run(0.5);

    game.press(Key::C);
    ASSERT_TRUE(reach<states::CreditsState>());
    game.run(1);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>(4));
    game.run(0.5);

    game.press(Key::M);
    ASSERT_TRUE(reach<states::ModsMenuState>());
    game.run(1);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>(4));
    game.run(0.5);

    // Placed before the editors are opened, so what they log is not held against the menus.
    expectNoWarnings(log);

    // Each editor only has to open and let the player out here; its own tests cover its work.
    game.press(Key::SEVEN);
    ASSERT_TRUE(reach<states::editors::MasterEditorMenu>());
    // A copy, because opening an editor replaces the menu state that owns the list.
    const std::vector<std::string> rows = game.state<states::editors::MasterEditorMenu>()->options;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row]);
        // Fetched again in each round, since coming back from an editor gives a new menu.
        auto* editors = game.state<states::editors::MasterEditorMenu>();
        game.run(0.8); // its fade-in holds the keys
        ASSERT_TRUE(downUntil([&] { return editors->curSelected == int(row); }));
        game.press(Key::ENTER);
        // The menu has to be gone first. Otherwise the wait for it further down would succeed at
        // once without an editor having opened.
        ASSERT_TRUE(runUntil([&] { return !game.stateIs<states::editors::MasterEditorMenu>(); }, 3));
        game.run(1);
        // The chart editor keeps ESC for its test play; it is left with BACKSPACE.
        game.press(rows[row] == "Chart Editor" ? Key::BACKSPACE : Key::ESCAPE);
        ASSERT_TRUE(reach<states::editors::MasterEditorMenu>(4)) << "stuck in the editor";
    }
    game.run(0.8);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>());
}

TEST_F(PlayerFlow, ASongPlayedWithoutKeysEndsInGameOverThenRetryAndLeave) {
    struct Case {
        const char* how;
        bool story;
    };
    // Freeplay must come first: it answers the warning that only a new save shows. The story case
    // restarts on that same save and begins at the title.
    const Case cases[] = {{"freeplay", false}, {"story", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.story) {
            ASSERT_NO_FATAL_FAILURE(restartProgram());
            ASSERT_NO_FATAL_FAILURE(titleToMainMenu());
            // No key follows the click. The longer wait for the play state below leaves room for
            // the story menu to go on by itself.
            click(*game.state<states::MainMenuState>()->menuItems->members[0]);
        } else {
            ASSERT_NO_FATAL_FAILURE(warningToMainMenu(Key::ENTER));
            game.press(Key::F);
            ASSERT_TRUE(reach<states::FreeplayState>());
            game.run(0.5);
            game.press(Key::ENTER);
        }
        ASSERT_TRUE(reach<PlayState>(8));
        EXPECT_EQ(PlayState::isStoryMode, c.story);
        PlayState* ps = game.state<PlayState>();
        // Holds ps by reference, so after ps is pointed at the restarted song the same check
        // watches the new play state.
        const auto gameOver = [&] {
            return dynamic_cast<substates::GameOverSubstate*>(ps->subState()) != nullptr;
        };
        ASSERT_TRUE(runUntil(gameOver, 120)) << "no game over";
        // The counter is static and lives on through a retry: 1 after the first death, 2 after the
        // second, and back to 0 once the player has left for a menu.
        EXPECT_EQ(PlayState::deathCounter, 1);
        game.run(1);
        game.press(Key::ENTER);
        ASSERT_TRUE(runUntil([&] { return game.state<PlayState>() && game.state<PlayState>() != ps; }, 8))
            << "retry never restarted the song";
        ps = game.state<PlayState>();
        ASSERT_TRUE(songRunning());
        // The retry must begin with fresh health and not with what was left at the death.
        EXPECT_DOUBLE_EQ(ps->get_health(), 1);
        ASSERT_TRUE(runUntil(gameOver, 120));
        EXPECT_EQ(PlayState::deathCounter, 2);
        game.run(1);
        game.press(Key::ESCAPE);
        // A story song is left for the main menu and a freeplay song for the song list, which
        // takes one more ESCAPE.
        if (c.story) {
            ASSERT_TRUE(reach<states::MainMenuState>(5));
        } else {
            ASSERT_TRUE(reach<states::FreeplayState>(5));
            game.run(0.5);
            game.press(Key::ESCAPE);
            ASSERT_TRUE(reach<states::MainMenuState>());
        }
        EXPECT_EQ(PlayState::deathCounter, 0);
    }
}

// The pause menu's options and the delay screen, then back into the same song, which still plays
// to its end with the changed setting.
TEST_F(PlayerFlow, APauseDetourThroughTheOptionsComesBackToTheSong) {
    core::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(warningToMainMenu(Key::ENTER));
    game.press(Key::F);
    ASSERT_TRUE(reach<states::FreeplayState>());
    game.run(0.5);
    game.press(Key::ENTER);
    ASSERT_TRUE(reach<PlayState>(5));
    // The song and difficulty are noted before the detour, to be compared with what is loaded
    // after it.
    const std::string song = PlayState::SONG.song().value_or("");
    const int difficulty = PlayState::storyDifficulty;
    ASSERT_TRUE(songRunning());
    game.run(2);
    ASSERT_NO_FATAL_FAILURE(pauseAndPick("Options"));
    ASSERT_TRUE(reach<options::OptionsState>());
    EXPECT_TRUE(options::OptionsState::onPlayState);
    game.run(0.8);
    // Rows are found by their label, so the test does not depend on their order in the hub.
    ASSERT_TRUE(downUntil([&] { return hubRow() == "Gameplay"; }));
    game.press(Key::ENTER);
    game.run(0.3);
    game.press(Key::ENTER); // downscroll on
    game.press(Key::ESCAPE);
    game.run(0.3);
    ASSERT_TRUE(downUntil([&] { return hubRow() == "Adjust Delay and Combo"; }));
    game.press(Key::ENTER);
    ASSERT_TRUE(reach<options::NoteOffsetState>());
    game.run(1.5);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<options::OptionsState>());
    game.run(0.8);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<PlayState>(5)) << "the options did not lead back to the song";
    EXPECT_EQ(PlayState::SONG.song().value_or(""), song);
    EXPECT_TRUE(backend::ClientPrefs::data->downScroll);
    ASSERT_TRUE(songRunning());
    // The setting was changed while the song was suspended. The arrows of the new play state must
    // already follow it, not just the stored preference.
    EXPECT_TRUE(game.state<PlayState>()->strumLineNotes->members[4]->downScroll);
    playSongs();
    ASSERT_TRUE(reach<states::FreeplayState>());
    // An exact total: 35000 is 100 times 350, the score that the mod test below counts for each
    // note. One missed or badly timed note would change it.
    EXPECT_EQ(backend::Highscore::getScore(song, difficulty), 35000);
    expectNoWarnings(log);
}

// The game's ending: the hidden song behind the credits, played through, leads to the credits
// again and earns the main menu's reward; a settings save later, a restart still knows both.
TEST_F(PlayerFlow, TheHiddenSongFromTheCreditsEndsTheGameAndIsRemembered) {
    core::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(warningToMainMenu(Key::ENTER));
    game.press(Key::EIGHT); // the debug key that marks the demo as ended
    game.run(0.3);
    game.press(Key::C);
    ASSERT_TRUE(reach<states::CreditsState>());
    game.run(1.5);
    auto* credits = game.state<states::CreditsState>();
    // The picture that leads to the hidden song has to be showing before it is clicked.
    ASSERT_TRUE(credits->fum->visible);
    click(*credits->fum);
    ASSERT_TRUE(reach<PlayState>(5));
    EXPECT_EQ(PlayState::SONG.song().value_or(""), "tosk");
    EXPECT_TRUE(PlayState::isStoryMode);
    playSongs();
    ASSERT_TRUE(reach<states::CreditsState>()) << "the ending did not show the credits";
    game.run(0.8); // left before the end notice finished
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>(4));
    EXPECT_DOUBLE_EQ(game.state<states::MainMenuState>()->POC->get_alpha(), 1);
    game.run(0.5);

    click(*game.state<states::MainMenuState>()->menuItems->members[1]);
    ASSERT_TRUE(reach<options::OptionsState>());
    game.run(0.8);
    // Nothing is changed on this page. It is opened and closed because that writes the settings,
    // and the write must not lose the ending's flags.
    ASSERT_TRUE(downUntil([&] { return hubRow() == "Gameplay"; }));
    game.press(Key::ENTER);
    game.run(0.3);
    game.press(Key::ESCAPE); // the page closes and the settings are saved
    game.run(0.3);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>());

    ASSERT_NO_FATAL_FAILURE(restartProgram());
    ASSERT_NO_FATAL_FAILURE(titleToMainMenu());
    // Read after the restart, so these values come from the save and not from the run that set
    // them.
    EXPECT_TRUE(backend::ClientPrefs::data->showedENDDEMO);
    EXPECT_TRUE(backend::ClientPrefs::data->toskPass);
    EXPECT_DOUBLE_EQ(game.state<states::MainMenuState>()->POC->get_alpha(), 1);
    game.press(Key::C);
    ASSERT_TRUE(reach<states::CreditsState>());
    game.run(1.5);
    EXPECT_TRUE(game.state<states::CreditsState>()->fum->visible);
    expectNoWarnings(log);
}

TEST_F(PlayerFlow, ARestartedGameKeepsSettingsScoresAndCompletedWeeks) {
    ASSERT_NO_FATAL_FAILURE(warningToMainMenu(Key::ENTER));
    click(*game.state<states::MainMenuState>()->menuItems->members[1]);
    ASSERT_TRUE(reach<options::OptionsState>());
    game.run(0.8);
    ASSERT_TRUE(downUntil([&] { return hubRow() == "Gameplay"; }));
    game.press(Key::ENTER);
    game.run(0.3);
    game.press(Key::ENTER); // downscroll on
    game.press(Key::ESCAPE);
    game.run(0.3);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>());
    game.run(0.5);
    // Three steps of 0.1 take the volume from 1 to 0.7. The extra frame lets each release be seen
    // before the next press.
    for (int i = 0; i < 3; ++i) { // the volume steps as the key comes up
        game.press(Key::MINUS);
        game.step();
    }
    EXPECT_DOUBLE_EQ(FlxG::sound->get_volume(), 0.7);

    game.press(Key::F);
    ASSERT_TRUE(reach<states::FreeplayState>());
    game.run(0.5);
    game.press(Key::ENTER);
    ASSERT_TRUE(reach<PlayState>(5));
    const std::string song = PlayState::SONG.song().value_or("");
    const int difficulty = PlayState::storyDifficulty;
    playSongs();
    ASSERT_TRUE(reach<states::FreeplayState>());
    const int songScore = backend::Highscore::getScore(song, difficulty);
    EXPECT_GT(songScore, 0);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>());
    game.run(0.5);
    click(*game.state<states::MainMenuState>()->menuItems->members[0]);
    ASSERT_TRUE(reach<PlayState>(8));
    // The week's difficulty is read on its own, as it need not be the one the freeplay song was
    // played at.
    const int weekDifficulty = PlayState::storyDifficulty;
    playSongs();
    ASSERT_TRUE(reach<states::MainMenuState>());
    const int weekScore = backend::Highscore::getWeekScore("week1", weekDifficulty);
    EXPECT_GT(weekScore, 0);

    ASSERT_NO_FATAL_FAILURE(restartProgram());
    // The warning was answered in the last run: the title comes straight away.
    ASSERT_NO_FATAL_FAILURE(titleToMainMenu());
    EXPECT_TRUE(backend::ClientPrefs::data->downScroll);
    EXPECT_FALSE(backend::ClientPrefs::data->flashing);
    // From here on the values of the first run are compared with what the restarted program
    // loaded: settings, volume, achievement, scores and the completed week.
    EXPECT_DOUBLE_EQ(FlxG::sound->get_volume(), 0.7);
    EXPECT_TRUE(backend::Achievements::isUnlocked("ur_good"));
    EXPECT_EQ(backend::Highscore::getScore(song, difficulty), songScore);
    EXPECT_EQ(backend::Highscore::getWeekScore("week1", weekDifficulty), weekScore);
    EXPECT_TRUE(states::StoryMenuState::weekCompleted.get("week1").truthy());
    game.press(Key::F);
    ASSERT_TRUE(reach<states::FreeplayState>());
    // The displayed score moves towards the saved one over time, so it gets a while to arrive
    // before the exact comparison.
    game.run(3);
    auto* freeplay = game.state<states::FreeplayState>();
    EXPECT_EQ(freeplay->lerpScore, songScore);
}

// A mod the player put in the mods folder: its week's song in freeplay, played; the mod turned
// off in the mods menu takes the song away, and stays off after a restart.
class PlayerFlowWithAMod : public PlayerFlow {
  protected:
    // The mod has to be on disk before the base SetUp, because that starts the program.
    void SetUp() override {
        root.write("mods/lantern/pack.json", R"({"name": "Lantern"})");
        root.write("mods/lantern/weeks/lantern.json",
                   R"({"songs": [["Lamp Song", "dad", [40, 90, 200]]], "weekCharacters": ["dad", "bf", "gf"],
                       "weekBackground": "stage", "weekBefore": "", "storyName": "Lamp", "weekName": "Lantern",
                       "startUnlocked": true, "hiddenUntilUnlocked": false, "hideStoryMode": false,
                       "hideFreeplay": false, "difficulties": ""})");
        // Three notes without tails at 1600, 2100 and 2600 ms. The section is marked as the
        // player's, so playSongs presses LEFT, RIGHT and DOWN for them.
        root.write("mods/lantern/data/lamp-song/lamp-song.json",
                   R"({"song": {"song": "Lamp Song", "bpm": 120, "speed": 1, "needsVoices": false,
                       "player1": "bf", "player2": "dad", "gfVersion": "gf", "stage": "stage", "events": [],
                       "notes": [{"sectionNotes": [[1600, 0, 0], [2100, 3, 0], [2600, 1, 0]],
                                  "mustHitSection": true, "sectionBeats": 4}]}})");
        // copy_file does not create folders, so the target folder is made first. The mod borrows
        // the music of a bundled song.
        fs::create_directories(root.file("mods/lantern/songs/lamp-song"));
        fs::copy_file(fs::path(ZELQ_SOURCE_DIR) / "assets/songs/tindlewop/Inst.ogg",
                      root.file("mods/lantern/songs/lamp-song/Inst.ogg"));
        PlayerFlow::SetUp();
    }
    // Must be called while freeplay is the current state. It returns copies of the names, which
    // stay valid after that state is gone.
    std::vector<std::string> freeplaySongs() {
        std::vector<std::string> names;
        for (const auto& song : game.state<states::FreeplayState>()->songs)
            names.push_back(song->songName);
        return names;
    }
};

TEST_F(PlayerFlowWithAMod, AModSongIsPlayedThenTheModTurnedOffForGood) {
    core::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(warningToMainMenu(Key::ENTER));
    game.press(Key::F);
    ASSERT_TRUE(reach<states::FreeplayState>());
    game.run(0.5);
    const std::vector<std::string> songs = freeplaySongs();
    // Three bundled songs and the one from the mod. Once the mod is off, the list must be back to
    // three.
    ASSERT_EQ(songs.size(), 4u);
    const auto lamp = std::find(songs.begin(), songs.end(), "Lamp Song");
    ASSERT_NE(lamp, songs.end());
    // The mod song's place is found by name and then reached by key, with no more presses than
    // there are songs. The assert after the loop catches a selection that never arrived.
    for (int i = 0; i < 4 && game.state<states::FreeplayState>()->curSelected != int(lamp - songs.begin());
         ++i)
        game.press(Key::RIGHT);
    ASSERT_EQ(game.state<states::FreeplayState>()->curSelected, int(lamp - songs.begin()));
    game.press(Key::ENTER);
    ASSERT_TRUE(reach<PlayState>(5));
    const int difficulty = PlayState::storyDifficulty;
    playSongs();
    ASSERT_TRUE(reach<states::FreeplayState>());
    // Three notes at 350 each make 1050, so all of them have to be hit with the full score.
    EXPECT_EQ(backend::Highscore::getScore("Lamp Song", difficulty), 3 * 350);
    game.run(0.5);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>());
    game.run(0.5);

    game.press(Key::M);
    ASSERT_TRUE(reach<states::ModsMenuState>());
    auto* mods = game.state<states::ModsMenuState>();
    game.run(1);
    for (int k = 0; k < 5 && mods->curSelectedButton != 4; ++k)
        game.press(Key::RIGHT);
    // ENTER acts on the selected button, so the switch must really be the one selected before it
    // is pressed.
    ASSERT_EQ(mods->curSelectedButton, 4);
    game.press(Key::ENTER); // the row's on/off switch
    EXPECT_EQ(mods->modsList.disabled, (std::vector<std::string>{"lantern"}));
    // With a button selected it takes two presses to leave. The plain visit in the menu test,
    // where none was chosen, gets out with one.
    game.press(Key::ESCAPE);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>(4));
    game.run(0.5);
    game.press(Key::F);
    ASSERT_TRUE(reach<states::FreeplayState>());
    EXPECT_EQ(freeplaySongs().size(), 3u);

    ASSERT_NO_FATAL_FAILURE(restartProgram());
    ASSERT_NO_FATAL_FAILURE(titleToMainMenu());
    game.press(Key::F);
    ASSERT_TRUE(reach<states::FreeplayState>());
    // The restarted program reads the mod list from disk, so three songs here show that the switch
    // was saved.
    EXPECT_EQ(freeplaySongs().size(), 3u);
    expectNoWarnings(log);
}

TEST_F(PlayerFlow, AGamepadGetsThroughTheTitleAndPlaysFreeplay) {
    ASSERT_TRUE(reach<states::FlashingState>(1));
    // The steps of warningToMainMenu are repeated here with pad buttons, since that helper sends
    // keyboard keys.
    game.padPress(Pad::A);
    ASSERT_TRUE(reach<states::TitleState>(3));
    ASSERT_TRUE(runUntil([this] { return game.state<states::TitleState>()->initialized; }, 3));
    game.padPress(Pad::START);
    game.step();
    game.padPress(Pad::START);
    ASSERT_TRUE(reach<states::MainMenuState>(4));
    game.run(0.5);
    game.press(Key::F); // the main menu's only ways in are the mouse and the keyboard
    ASSERT_TRUE(reach<states::FreeplayState>());
    auto* freeplay = game.state<states::FreeplayState>();
    game.run(0.5);
    const int first = freeplay->curSelected;
    game.padPress(Pad::DPAD_RIGHT);
    // Shows that the pad really moves the selection, so the song started next is one chosen with
    // the pad.
    EXPECT_NE(freeplay->curSelected, first);
    const std::string song = freeplay->songs[freeplay->curSelected]->songName;
    game.padPress(Pad::A);
    ASSERT_TRUE(reach<PlayState>(5));
    EXPECT_EQ(PlayState::SONG.song().value_or(""), song);
    ASSERT_TRUE(songRunning());
    game.run(1);
    auto* ps = game.state<PlayState>();
    game.padPress(Pad::START);
    game.step();
    auto* pause = dynamic_cast<substates::PauseSubState*>(ps->subState());
    ASSERT_NE(pause, nullptr);
    game.run(0.5);
    // The same bounded search as in pauseAndPick, which can't be used here because it moves and
    // confirms with the keyboard.
    for (int i = 0; i < 8 && pause->menuItems[pause->curSelected] != "Exit to menu"; ++i)
        game.padPress(Pad::DPAD_DOWN);
    ASSERT_EQ(pause->menuItems[pause->curSelected], "Exit to menu");
    game.padPress(Pad::A);
    ASSERT_TRUE(reach<states::FreeplayState>());
    game.run(0.5);
    game.padPress(Pad::B);
    ASSERT_TRUE(reach<states::MainMenuState>());
}

} // namespace
