// The whole game with things going wrong under it while it runs: the save folder taken away, save
// files spoiled between two runs, content removed from under an open screen, an editor's save
// dialog failing, and frames far longer than a frame. The game goes on, says what failed, and
// keeps what it had.

#include "Main.hpp"
#include "ManifestResources.hpp"
#include "app/ProgramFixture.hpp"
#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Highscore.hpp"
#include "states/FlashingState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/MenuButton.hpp"
#include "states/ModsMenuState.hpp"
#include "states/PlayState.hpp"
#include "states/SongMetadata.hpp"
#include "states/StoryMenuState.hpp"
#include "states/TitleState.hpp"
#include "states/editors/ChartingState.hpp"
#include "states/editors/MasterEditorMenu.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Key = flixel::input::keyboard::FlxKey;
using flixel::FlxG;
using states::PlayState;

class InjectedFault : public gametest::ProgramFixture {
  protected:
    // A copy of the bundled content, so a case may delete or spoil any of it.
    void SetUp() override {
        for (const char* folder : {"assets", "manifest"})
            fs::copy(fs::path(ZELQ_SOURCE_DIR) / folder, fs::path(root.path()) / folder,
                     fs::copy_options::recursive);
        startProgram();
    }

    // From the program's first frame, whether or not the save has answered the lights warning.
    void toMainMenu() {
        // The title makes way for the warning on a save that has not answered it yet.
        const auto titleReady = [this] {
            auto* title = game.state<states::TitleState>();
            return title && title->initialized;
        };
        ASSERT_TRUE(runUntil([&] { return game.stateIs<states::FlashingState>() || titleReady(); }, 3));
        if (game.stateIs<states::FlashingState>()) {
            game.press(Key::ENTER);
            ASSERT_TRUE(runUntil(titleReady, 4));
        }
        game.press(Key::ENTER);
        game.step();
        game.press(Key::ENTER);
        ASSERT_TRUE(reach<states::MainMenuState>(4));
        game.run(0.5);
    }
    // Main menu -> freeplay -> the first song, counting down or playing.
    void freeplayFirstSong() {
        game.press(Key::F);
        ASSERT_TRUE(reach<states::FreeplayState>());
        game.run(0.5);
        game.press(Key::ENTER);
        ASSERT_TRUE(reach<PlayState>(5));
    }
    bool songRunning(double seconds = 8) {
        return runUntil(
            [this] {
                auto* ps = game.state<PlayState>();
                return ps && !ps->startingSong && ps->subState() == nullptr && FlxG::sound->music &&
                       FlxG::sound->music->get_playing();
            },
            seconds);
    }

    // A main menu row, by the mouse as the player would.
    void click(int row) {
        const auto& item = *game.state<states::MainMenuState>()->menuItems->members[row];
        game.click(item.x + item.width / 2, item.y + item.height / 2);
    }

    std::string saveDir() const {
        return flixel::util::FlxSave::root() + "/" + backend::CoolUtil::getSavePath();
    }
    std::string saveFile(const char* name) const { return saveDir() + "/" + name + ".json"; }
    std::string content(const std::string& rel) const { return root.path() + "/" + rel; }
};

// Whatever the folder under the saves turns into, saving says it failed and the game plays on;
// once the folder is back, the next start reads what was saved before the fault.
TEST_F(InjectedFault, ASaveFolderThatCannotBeWrittenFailsLoudlyAndTheOldSaveSurvives) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> spoil;
        std::function<void(const std::string& dir)> mend;
    };
    const std::string aside = root.path() + "/saves-aside";
    const std::vector<Case> cases = {
        {"a file where the folder stands",
         [&](const std::string& dir) {
             fs::rename(dir, aside);
             core::ScriptSandbox::GameAccess look; // the test's own hand on the disk, not the game's
             core::FileSystem::saveContent(dir, "not a folder");
         },
         [&](const std::string& dir) {
             fs::remove(dir);
             fs::rename(aside, dir);
         }},
        {"a file where the folder's parent stands",
         [&](const std::string& dir) {
             const fs::path parent = fs::path(dir).parent_path();
             fs::rename(parent, aside);
             core::ScriptSandbox::GameAccess look;
             core::FileSystem::saveContent(parent.string(), "not a folder");
         },
         [&](const std::string& dir) {
             const fs::path parent = fs::path(dir).parent_path();
             fs::remove(parent);
             fs::rename(aside, parent);
         }},
    };
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    const int difficulty = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend::ClientPrefs::data->downScroll = true;
        ASSERT_TRUE(backend::ClientPrefs::saveSettings());
        backend::Highscore::saveScore("Tindlewop", 1234, difficulty);
        ASSERT_TRUE(backend::Highscore::getScore("Tindlewop", difficulty) == 1234);

        c.spoil(saveDir());
        core::LogCapture log;
        backend::ClientPrefs::data->downScroll = false;
        EXPECT_FALSE(backend::ClientPrefs::saveSettings());
        backend::Highscore::saveScore("Tindlewop", 9999, difficulty);
        backend::Highscore::saveWeekScore("week1", 9999, difficulty);
        EXPECT_TRUE(backend::Achievements::unlock("ur_good", false).has_value());
        EXPECT_TRUE(log.contains("Settings could not be saved (preferences, controls)"));
        EXPECT_TRUE(log.contains("Could not write songScores to the save"));
        EXPECT_TRUE(log.contains("Achievements: the main save could not be written"));
        // The player is not stopped by it.
        ASSERT_NO_FATAL_FAILURE(freeplayFirstSong());
        ASSERT_TRUE(songRunning());
        game.run(1);

        // The program closes on the fault (its last flush fails too) and the folder comes back.
        stopProgram();
        game.shutDown();
        c.mend(saveDir());
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_NO_FATAL_FAILURE(toMainMenu());
        EXPECT_TRUE(backend::ClientPrefs::data->downScroll);
        EXPECT_EQ(backend::Highscore::getScore("Tindlewop", difficulty), 1234);
        EXPECT_FALSE(backend::Achievements::isUnlocked("ur_good"));
    }
}

// A folder where one save file should be. The main save, bound for the whole run, fails by name
// until the next start moves the folder aside and reads the file's backup; the controls, bound
// anew for each save, move it aside at once and write.
TEST_F(InjectedFault, AFolderInPlaceOfASaveFileFailsThatSaveAlone) {
    struct Case {
        const char* file;
        bool saved;
        const char* said;
    };
    const Case cases[] = {{"marvik", false, "Settings could not be saved (preferences)"},
                          {"controls_v3", true, "could not be read; moved it to"}};
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        backend::ClientPrefs::data->downScroll = true;
        backend::ClientPrefs::keyBinds.set("note_left", {Key::A, Key::J});
        ASSERT_TRUE(backend::ClientPrefs::saveSettings());
        ASSERT_TRUE(backend::ClientPrefs::saveSettings()); // the backup holds them too
        fs::remove(saveFile(c.file));
        fs::create_directories(saveFile(c.file) + "/inside");
        core::LogCapture log;
        EXPECT_EQ(backend::ClientPrefs::saveSettings(), c.saved);
        EXPECT_TRUE(log.contains(c.said));
        ASSERT_NO_FATAL_FAILURE(restartProgram());
        ASSERT_NO_FATAL_FAILURE(toMainMenu());
        EXPECT_TRUE(backend::ClientPrefs::data->downScroll);
        const auto left = backend::ClientPrefs::keyBinds.get("note_left");
        ASSERT_TRUE(left && left->size() == 2);
        EXPECT_EQ((*left)[0], Key::A);
        EXPECT_EQ((*left)[1], Key::J);
        EXPECT_TRUE(backend::ClientPrefs::saveSettings());
    }
}

// A save deleted while the game runs is written again whole by the next save.
TEST_F(InjectedFault, ASaveFolderDeletedWhileRunningIsMadeAgainByTheNextSave) {
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    ASSERT_TRUE(backend::ClientPrefs::saveSettings());
    fs::remove_all(saveDir());
    backend::ClientPrefs::data->downScroll = true;
    EXPECT_TRUE(backend::ClientPrefs::saveSettings());
    backend::Highscore::saveScore("Glissom", 777, 1);
    ASSERT_NO_FATAL_FAILURE(restartProgram());
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    EXPECT_TRUE(backend::ClientPrefs::data->downScroll);
    EXPECT_EQ(backend::Highscore::getScore("Glissom", 1), 777);
}

// A whole story week finished on a save folder that cannot be written: the game gets back to the
// main menu, says the save failed, and the next starts (with the fault and without) read what they can.
TEST_F(InjectedFault, AWeekFinishedOnAnUnwritableSaveFolderGetsBackToTheMenuAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    ASSERT_TRUE(backend::ClientPrefs::saveSettings());
    const std::string dir = saveDir();
    const std::string aside = root.path() + "/saves-aside";
    fs::rename(dir, aside);
    {
        core::ScriptSandbox::GameAccess look; // the test's own hand on the disk, not the game's
        core::FileSystem::saveContent(dir, "not a folder");
    }

    core::LogCapture log;
    click(0);
    ASSERT_TRUE(reach<states::StoryMenuState>());
    game.run(0.5);
    game.press(Key::ENTER);
    for (int song = 0; song < 3; ++song) {
        SCOPED_TRACE(song);
        ASSERT_TRUE(songRunning());
        PlayState* ps = game.state<PlayState>();
        ps->cpuControlled = true; // the notes played for us; the week still counts
        ASSERT_TRUE(runUntil([&] { return game.state<PlayState>() != ps; }, 600));
    }
    ASSERT_TRUE(reach<states::MainMenuState>(8)) << "stuck after the week";
    EXPECT_TRUE(states::StoryMenuState::weekCompleted.get("week1").truthy());
    EXPECT_TRUE(log.contains("FlxSave: cannot create \"" + dir + "\""));

    // Started again with the folder still a file: a first run, which plays.
    ASSERT_NO_FATAL_FAILURE(restartProgram());
    ASSERT_TRUE(runUntil([&] { return game.stateIs<states::FlashingState>(); }, 3));
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    ASSERT_NO_FATAL_FAILURE(freeplayFirstSong());
    ASSERT_TRUE(songRunning());

    // And with the folder back: the save from before the fault.
    stopProgram();
    game.shutDown();
    fs::remove(dir);
    fs::rename(aside, dir);
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    EXPECT_FALSE(states::StoryMenuState::weekCompleted.get("week1").truthy());
}

// A mods list that cannot be written (a folder in its place): the menu's changes are kept for
// this run, the failure is traced, and the menu still opens and closes.
TEST_F(InjectedFault, AnUnwritableModsListKeepsTheMenusChangesForThisRun) {
    for (const char* mod : {"alpha", "beta"})
        fs::create_directories(content(std::string("mods/") + mod));
    fs::remove(content("modsList.txt"));
    fs::create_directories(content("modsList.txt/inside"));
    ASSERT_NO_FATAL_FAILURE(restartProgram());
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    game.press(Key::M);
    ASSERT_TRUE(reach<states::ModsMenuState>());
    game.run(1);
    auto* menu = game.state<states::ModsMenuState>();
    ASSERT_EQ(menu->modsList.all.size(), 2u);
    const std::string first = menu->modsList.all[0];
    const bool wasOn = std::ranges::count(menu->modsList.enabled, first) > 0;
    core::LogCapture log;
    menu->buttons[4]->onClick(); // the strip's toggle
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>(4));
    EXPECT_TRUE(log.contains("Could not write modsList.txt; the mod list is kept in memory"));
    EXPECT_TRUE(core::FileSystem::isDirectory(content("modsList.txt/inside")));
    game.run(1);
    game.press(Key::M);
    ASSERT_TRUE(reach<states::ModsMenuState>());
    EXPECT_EQ(std::ranges::count(game.state<states::ModsMenuState>()->modsList.enabled, first) > 0, !wasOn);
    game.run(1);
    game.press(Key::ESCAPE);
    ASSERT_TRUE(reach<states::MainMenuState>(4));
}

// Save files spoiled between two runs: the next start falls back (to the backup where one reads),
// keeps what is of the right kind, and plays a song.
TEST_F(InjectedFault, SpoiledSaveFilesBetweenRunsFallBackAndThePlayerPlaysOn) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& old)> main;
        std::string controls;
        bool scoreKept; // the last good save comes back from its backup
    };
    const std::vector<Case> cases = {
        {"garbage", [](const std::string&) { return std::string("\x01\xff{{{ not a save", 15); }, "\xfe\x00",
         true},
        {"truncated", [](const std::string& old) { return old.substr(0, old.size() / 2); },
         "{\"keyboard\": {\"note_le", true},
        {"empty", [](const std::string&) { return std::string(); }, "", true},
        {"nested deeper than any save", [](const std::string&) { return std::string(200000, '['); },
         std::string(200000, '{'), true},
        {"a list, not a record", [](const std::string&) { return std::string("[1, 2, 3]"); }, "[]", true},
        {"every field of the wrong kind",
         [](const std::string&) {
             return std::string(
                 R"({"songScores": 5, "weekScores": "x", "songRating": [1], "weekCompleted": [true],)"
                 R"( "achievementsUnlocked": "all", "achievementsMap": 3, "downScroll": "yes",)"
                 R"( "framerate": "fast", "volume": {}, "mute": "loud", "gameplaySettings": 3,)"
                 R"( "noteOffset": [], "arrowRGB": 7, "comboOffset": "none", "modSettings": 1})");
         },
         R"({"keyboard": 5, "gamepad": {"note_left": "A", "ui_up": [null, "x", 1e300]}})", false},
    };
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend::Highscore::saveScore("Tindlewop", 4321, 1);
        ASSERT_TRUE(backend::ClientPrefs::saveSettings()); // a second write: the backup holds the score
        std::optional<core::ScriptSandbox::GameAccess> look(
            std::in_place); // the test's own hand on the saves
        const std::string old = core::FileSystem::getContent(saveFile("marvik")).value_or("");
        ASSERT_NE(old.find("4321"), std::string::npos);
        stopProgram();
        core::FileSystem::saveContent(saveFile("marvik"), c.main(old));
        core::FileSystem::saveContent(saveFile("controls_v3"), c.controls);
        look.reset();
        game.shutDown();
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_NO_FATAL_FAILURE(toMainMenu());
        if (c.scoreKept) {
            EXPECT_EQ(backend::Highscore::getScore("Tindlewop", 1), 4321);
        }
        ASSERT_NO_FATAL_FAILURE(freeplayFirstSong());
        ASSERT_TRUE(songRunning());
        game.run(1);
        game.press(Key::ESCAPE);
        game.step();
        ASSERT_NE(game.state<PlayState>()->subState(), nullptr);
        // What this run saves reads back on the next.
        backend::Highscore::saveScore("Vorn Hal", 55, 1);
        ASSERT_TRUE(backend::ClientPrefs::saveSettings());
        ASSERT_NO_FATAL_FAILURE(restartProgram());
        ASSERT_NO_FATAL_FAILURE(toMainMenu());
        EXPECT_EQ(backend::Highscore::getScore("Vorn Hal", 1), 55);
    }
}

// Content taken away while the screen that shows it is open; the player then moves on and ends
// up where the game can still take them.
TEST_F(InjectedFault, ContentRemovedUnderAnOpenScreenNeverStopsThePlayer) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> spoil;
        std::function<void()> moveOn;
        std::function<bool()> endsAt;
    };
    auto removeAll = [&](const std::string& rel) { fs::remove_all(content(rel)); };
    auto garbage = [&](const std::string& rel) {
        for (const auto& entry : fs::recursive_directory_iterator(content(rel)))
            if (entry.is_regular_file())
                core::FileSystem::saveContent(entry.path().string(), "\x89PNG garbage");
    };
    auto inFreeplay = [&] {
        game.press(Key::F);
        ASSERT_TRUE(reach<states::FreeplayState>());
        game.run(0.5);
    };
    auto inStory = [&] {
        click(0);
        ASSERT_TRUE(reach<states::StoryMenuState>());
        game.run(0.5);
    };
    auto playing = [&] {
        ASSERT_NO_FATAL_FAILURE(freeplayFirstSong());
        ASSERT_TRUE(songRunning());
        game.run(1);
    };
    auto pick = [&](const std::string& label) {
        auto* ps = game.state<PlayState>();
        ASSERT_NE(ps, nullptr);
        game.press(Key::ESCAPE);
        game.step();
        auto* pause = dynamic_cast<substates::PauseSubState*>(ps->subState());
        ASSERT_NE(pause, nullptr);
        game.run(0.3);
        for (int i = 0; i < 8 && pause->menuItems[pause->curSelected] != label; ++i)
            game.press(Key::DOWN);
        ASSERT_EQ(pause->menuItems[pause->curSelected], label);
        game.press(Key::ENTER);
        game.run(3);
    };
    // Every key a menu answers, then back out.
    auto browseAndLeave = [&] {
        for (int key : {Key::DOWN, Key::UP, Key::LEFT, Key::RIGHT, Key::ENTER}) {
            game.press(key);
            game.run(0.3);
        }
        game.run(3);
        if (game.stateIs<PlayState>()) return;
        game.press(Key::ESCAPE);
        game.run(3);
    };
    auto at = [&]<class S>() { return [&] { return game.stateIs<S>(); }; };
    auto playingAgain = [&] {
        auto* ps = game.state<PlayState>();
        return ps && ps->subState() == nullptr;
    };
    const std::vector<Case> cases = {
        {"freeplay: the chart deleted, then the song chosen", inFreeplay,
         [&] { removeAll("assets/shared/data/tindlewop"); },
         [&] {
             game.press(Key::ENTER);
             game.run(3);
         },
         at.operator()<states::FreeplayState>()},
        {"freeplay: the chart replaced with garbage, then the song chosen", inFreeplay,
         [&] { garbage("assets/shared/data/tindlewop"); },
         [&] {
             game.press(Key::ENTER);
             game.run(3);
         },
         [&] { return game.stateIs<states::FreeplayState>() || game.stateIs<PlayState>(); }},
        {"freeplay: the songs' audio deleted, then a song chosen", inFreeplay,
         [&] { removeAll("assets/songs"); },
         [&] {
             game.press(Key::ENTER);
             game.run(5);
         },
         [&] { return game.stateIs<PlayState>(); }},
        {"freeplay: the characters spoiled, then a song chosen", inFreeplay,
         [&] {
             garbage("assets/shared/characters");
             garbage("assets/shared/images/characters");
         },
         [&] {
             game.press(Key::ENTER);
             game.run(5);
         },
         [&] { return game.stateIs<PlayState>(); }},
        {"play: the song's audio deleted, then restarted", playing, [&] { removeAll("assets/songs"); },
         [&] { ASSERT_NO_FATAL_FAILURE(pick("Restart Song")); }, playingAgain},
        {"play: the chart deleted, then restarted", playing, [&] { removeAll("assets/shared/data"); },
         [&] { ASSERT_NO_FATAL_FAILURE(pick("Restart Song")); }, playingAgain},
        {"play: every image spoiled, then left", playing, [&] { garbage("assets/shared/images"); },
         [&] { ASSERT_NO_FATAL_FAILURE(pick("Exit to menu")); }, at.operator()<states::FreeplayState>()},
        {"story: the weeks deleted, then browsed and left", inStory,
         [&] { removeAll("assets/shared/weeks"); }, browseAndLeave,
         [&] { return game.stateIs<states::MainMenuState>() || game.stateIs<PlayState>(); }},
        {"main menu: the weeks deleted, then story mode opened", [] {},
         [&] { removeAll("assets/shared/weeks"); },
         [&] {
             click(0);
             game.run(3);
             browseAndLeave();
         },
         [&] { return game.stateIs<states::MainMenuState>(); }},
        {"main menu: the weeks spoiled, then freeplay opened", [] {}, [&] { garbage("assets/shared/weeks"); },
         [&] {
             game.press(Key::F);
             game.run(3);
             browseAndLeave();
         },
         [&] { return game.stateIs<states::MainMenuState>(); }},
        {"main menu: the menu music and sounds deleted, then a menu and back", [] {},
         [&] {
             removeAll("assets/shared/music");
             removeAll("assets/shared/sounds");
         },
         [&] {
             game.press(Key::F);
             game.run(3);
             game.press(Key::ESCAPE);
             game.run(3);
         },
         at.operator()<states::MainMenuState>()},
        {"mods menu: the mods list replaced with garbage, then left",
         [&] {
             game.press(Key::M);
             ASSERT_TRUE(reach<states::ModsMenuState>());
             game.run(0.5);
         },
         [&] {
             fs::create_directories(content("mods/broken"));
             core::FileSystem::saveContent(content("modsList.txt"),
                                           std::string("\0\xff|||\n|1\nbroken|x|y", 17));
         },
         [&] {
             game.press(Key::ENTER);
             game.run(0.5);
             game.press(Key::ESCAPE);
             game.run(3);
         },
         at.operator()<states::MainMenuState>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(toMainMenu());
        ASSERT_NO_FATAL_FAILURE(c.open());
        c.spoil();
        game.run(0.5);
        ASSERT_NO_FATAL_FAILURE(c.moveOn());
        game.run(1);
        EXPECT_TRUE(c.endsAt()) << "ended at " << (FlxG::state() ? typeid(*FlxG::state()).name() : "nothing");
        // The next case starts on whole content again.
        stopProgram();
        game.shutDown();
        fs::remove_all(content("assets"));
        fs::remove_all(content("mods"));
        fs::remove(content("modsList.txt"));
        fs::copy(fs::path(ZELQ_SOURCE_DIR) / "assets", content("assets"), fs::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }
}

// A song whose audio went missing before it started still plays to its end and leaves.
TEST_F(InjectedFault, ASongWithItsAudioGoneStillEnds) {
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    fs::remove_all(content("assets/songs"));
    ASSERT_NO_FATAL_FAILURE(freeplayFirstSong());
    PlayState* ps = game.state<PlayState>();
    ASSERT_TRUE(runUntil([&] { return !ps->startingSong; }, 10));
    ps->cpuControlled = true;
    double lastNote = 0;
    for (const auto& note : ps->unspawnNotes)
        lastNote = std::max(lastNote, note->strumTime);
    double endedAt = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            // The song's end frees the state: read it only while it is still the current one.
            if (game.state<PlayState>() != ps) return true;
            if (ps->endingSong && endedAt == 0) endedAt = backend::Conductor::songPosition;
            return false;
        },
        600))
        << "the song never ended";
    // Past its last note, and not long after.
    EXPECT_GT(endedAt, lastNote);
    EXPECT_LT(endedAt, lastNote + 2000);
    EXPECT_TRUE(reach<states::FreeplayState>());
}

// The chart editor's save dialog answering nothing, an error or a place that cannot be written:
// the chart stays in the editor and the editor says the save failed.
TEST_F(InjectedFault, AChartSaveThatFailsKeepsTheChartAndSaysSo) {
    using O = platform::FileDialogResult::Outcome;
    const std::string folder = root.path() + "/a-folder";
    fs::create_directories(folder);
    core::FileSystem::saveContent(root.path() + "/a-file", "x");
    struct Case {
        const char* name;
        platform::FileDialogResult answer;
        const char* said; // null: nothing to say (the player cancelled)
    };
    const std::vector<Case> cases = {
        {"cancelled", {O::Cancelled, {}, {}}, nullptr},
        {"an error", {O::Error, {}, "no dialog program"}, "Problem saving Level data"},
        {"an empty path", {O::Selected, "", {}}, "Problem saving Level data"},
        {"a folder", {O::Selected, folder, {}}, "Problem saving Level data"},
        {"below a file", {O::Selected, root.path() + "/a-file/chart.json", {}}, "Problem saving Level data"},
        {"in a missing folder",
         {O::Selected, root.path() + "/none/there/chart.json", {}},
         "Problem saving Level data"},
    };
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    game.press(Key::SEVEN);
    ASSERT_TRUE(reach<states::editors::MasterEditorMenu>());
    game.run(0.8);
    game.press(Key::ENTER); // the first row: the chart editor
    ASSERT_TRUE(reach<states::editors::ChartingState>());
    game.run(1);
    auto* editor = game.state<states::editors::ChartingState>();
    const std::string chart = core::Json::stringify(PlayState::SONG.data);
    ASSERT_FALSE(chart.empty());
    auto& dialogs = static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.script(c.answer);
        core::LogCapture log;
        editor->saveLevel();
        game.step();
        game.step();
        EXPECT_FALSE(log.contains("Successfully saved LEVEL DATA."));
        if (c.said) {
            EXPECT_TRUE(log.contains(c.said));
        }
        EXPECT_EQ(core::Json::stringify(PlayState::SONG.data), chart);
        ASSERT_EQ(game.state<states::editors::ChartingState>(), editor);
    }
    EXPECT_TRUE(core::FileSystem::isDirectory(folder));
    EXPECT_EQ(core::FileSystem::getContent(root.path() + "/a-file").value_or(""), "x");
    // A good place after all that still saves.
    dialogs.scriptSelect(root.path() + "/chart.json");
    core::LogCapture log;
    editor->saveLevel();
    game.step();
    game.step();
    EXPECT_TRUE(log.contains("Successfully saved LEVEL DATA."));
    EXPECT_NE(core::FileSystem::getContent(root.path() + "/chart.json").value_or("").find("\"song\""),
              std::string::npos);
}

// A frame of 5 s or 60 s (a stalled machine, a debugger) on each kind of screen: the game takes it
// as one long step and carries on with ordinary frames.
TEST_F(InjectedFault, VeryLongFramesOnEveryKindOfScreenAreTakenInStride) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"main menu", [] {}},
        {"title in its intro", nullptr},
        {"freeplay",
         [&] {
             game.press(Key::F);
             ASSERT_TRUE(reach<states::FreeplayState>());
         }},
        {"story menu",
         [&] {
             click(0);
             ASSERT_TRUE(reach<states::StoryMenuState>());
         }},
        {"counting down", [&] { ASSERT_NO_FATAL_FAILURE(freeplayFirstSong()); }},
        {"playing",
         [&] {
             ASSERT_NO_FATAL_FAILURE(freeplayFirstSong());
             ASSERT_TRUE(songRunning());
         }},
        {"chart editor",
         [&] {
             game.press(Key::SEVEN);
             ASSERT_TRUE(reach<states::editors::MasterEditorMenu>());
             game.run(0.8);
             game.press(Key::ENTER);
             ASSERT_TRUE(reach<states::editors::ChartingState>());
             game.run(1);
             game.press(Key::SPACE); // its song playing
         }},
        {"paused",
         [&] {
             ASSERT_NO_FATAL_FAILURE(freeplayFirstSong());
             ASSERT_TRUE(songRunning());
             game.press(Key::ESCAPE);
         }},
        {"game over",
         [&] {
             ASSERT_NO_FATAL_FAILURE(freeplayFirstSong());
             ASSERT_TRUE(songRunning());
             PlayState* ps = game.state<PlayState>();
             ps->set_health(0);
             ASSERT_TRUE(
                 runUntil([&] { return dynamic_cast<substates::GameOverSubstate*>(ps->subState()); }, 3));
         }},
    };
    for (double jump : {5.0, 60.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(jump));
            ASSERT_NO_FATAL_FAILURE(restartProgram());
            if (c.open) {
                ASSERT_NO_FATAL_FAILURE(toMainMenu());
                ASSERT_NO_FATAL_FAILURE(c.open());
            }
            game.run(0.5);
            game.step(jump);
            game.run(2);
            ASSERT_NE(FlxG::state(), nullptr);
            if (auto* ps = game.state<PlayState>()) {
                EXPECT_TRUE(std::isfinite(ps->get_health()));
                // A song still playing is still in step with its music.
                flixel::sound::FlxSound* music = FlxG::sound->music.get();
                if (ps->subState() == nullptr && !ps->startingSong && music && music->get_playing()) {
                    EXPECT_NEAR(backend::Conductor::songPosition, music->get_time(), 50);
                }
            }
        }
    }
}

} // namespace
