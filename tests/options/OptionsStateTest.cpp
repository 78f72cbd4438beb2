/*
 * Plays through the options hub with simulated keys and pad buttons, and follows settings from
 * memory to the save files and back. The hub tests share a fixture that binds the main save and
 * waits out the fade before any input. Opening the hub and closing a page both write the
 * preferences, while leaving the hub reads them back, so the moment a test changes a value decides
 * whether that value survives. The last two tests stand apart: one carries the save files into a
 * second game, the other reaches the pages by class name as scripts do.
 */
#include "options/OptionsState.hpp"

#include "options/OptionsTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "objects/Alphabet.hpp"
#include "options/GameplaySettingsSubState.hpp"
#include "options/GraphicsSettingsSubState.hpp"
#include "options/VisualsUISubState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"
#include "states/TitleState.hpp"

#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"

#include "core/Reflect.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using flixel::FlxG;
using menutest::soundsOf;
using options::OptionsState;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

// Everything the saves hold on disk, file by file.
std::string savesOnDisk() {
    // The path goes in ahead of the contents, so a newly created file changes the text too.
    // Callers compare two results for inequality and never parse them.
    std::ostringstream all;
    namespace fs = std::filesystem;
    const fs::path root = flixel::util::FlxSave::root();
    // Before the first save the folder may be absent, and the directory iterator would throw on a
    // missing path.
    if (!fs::exists(root)) return {};
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        all << entry.path().string() << "\n" << in.rdbuf() << "\n";
    }
    return all.str();
}

class OptionsMenuHub : public ::testing::Test {
  protected:
    // The title screen binds the main save before any menu.
    OptionsMenuHub() { flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath()); }
    OptionsState& boot() {
        OptionsState& hub = game.boot<OptionsState>();
        // Counted before the run below, so the number covers the scroll played while opening and
        // nothing later.
        openingScrolls = soundsOf("scrollMenu");
        game.run(0.8); // the fade in
        return hub;
    }
    flixel::FlxSubState* page() { return FlxG::state()->subState(); }

    menutest::BundledGame bundled;
    // A reference into bundled, which therefore has to be declared first.
    test::Game& game = bundled.game;
    int openingScrolls = 0;
};

TEST_F(OptionsMenuHub, OpensWithOneScrollAndWrapsWithKeysAndPad) {
    OptionsState& hub = boot();
    EXPECT_EQ(openingScrolls, 1);
    EXPECT_EQ(OptionsState::curSelected, 0);
    // Up from index 0 wraps to the last of the six labels, and down from there wraps back to the
    // first. Keys and pad are mixed to show that both move the same selection.
    game.press(Key::UP);
    EXPECT_EQ(hub.options[OptionsState::curSelected], "Gameplay");
    game.padPress(Pad::DPAD_DOWN);
    EXPECT_EQ(hub.options[OptionsState::curSelected], "Note Colors");
    game.padPress(Pad::DPAD_UP);
    EXPECT_EQ(OptionsState::curSelected, 5);

    const auto& picked = hub.grpOptions->members[5];
    EXPECT_EQ(picked->get_alpha(), 1);
    EXPECT_EQ(hub.grpOptions->members[0]->get_alpha(), 0.6);
    // The arrows hug the chosen label: the left one starts 63 pixels before it, the right one 15
    // pixels past its end, so their places depend on the label's width.
    EXPECT_NEAR(hub.selectorLeft->x, picked->x - 63, 0.01);
    EXPECT_NEAR(hub.selectorRight->x, picked->x + picked->get_width() + 15, 0.01);
    EXPECT_EQ(hub.selectorLeft->y, picked->y);
    // Five gaps of 100 pixels lie between the first and the sixth label.
    EXPECT_NEAR(hub.grpOptions->members[5]->y - hub.grpOptions->members[0]->y, 500, 0.01);
}

TEST_F(OptionsMenuHub, AcceptOpensEachSettingsPageAndClosingSavesAtOnce) {
    boot();
    struct Case {
        int label;
        bool (*isPage)(flixel::FlxSubState*);
    };
    const Case cases[] = {
        {3,
         [](flixel::FlxSubState* s) {
             return dynamic_cast<options::GraphicsSettingsSubState*>(s) != nullptr;
         }},
        {4, [](flixel::FlxSubState* s) { return dynamic_cast<options::VisualsUISubState*>(s) != nullptr; }},
        {5,
         [](flixel::FlxSubState* s) {
             return dynamic_cast<options::GameplaySettingsSubState*>(s) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The selection persists between cases, so the loop presses down until the label is
        // reached instead of counting from the top.
        while (OptionsState::curSelected != c.label)
            game.press(Key::DOWN);
        game.press(Key::ENTER);
        // Opening takes effect on a later update than the key press, hence the extra step before
        // the page is looked at; the same holds for closing below.
        game.step();
        ASSERT_TRUE(c.isPage(page()));
        // The label number doubles as the value, so each case stores a different offset (3, 4, 5)
        // and the files must change every time.
        backend::ClientPrefs::data->ratingOffset = c.label; // changed in memory only
        // Taken after the change in memory, so the difference found later can be put down to the
        // close.
        const std::string before = savesOnDisk();
        game.frames(2);
        game.press(Key::ESCAPE);
        game.step();
        EXPECT_EQ(page(), nullptr);
        EXPECT_NE(savesOnDisk(), before) << "the close saved the preferences";
        EXPECT_EQ(OptionsState::curSelected, c.label) << "the selection is kept";
    }
}

TEST_F(OptionsMenuHub, OpeningSavesAndLeavingReadsTheSaveBack) {
    // Changed before the hub opens, so the save made on opening contains the 7.
    backend::ClientPrefs::data->ratingOffset = 7;
    const std::string before = savesOnDisk();
    boot();
    EXPECT_NE(savesOnDisk(), before);
    // No save follows this change. Leaving the hub loads the file again, and the 7 from the
    // opening replaces the -20.
    backend::ClientPrefs::data->ratingOffset = -20; // after the last save
    game.press(Key::ESCAPE);
    game.run(1);
    ASSERT_TRUE(game.stateIs<states::MainMenuState>());
    EXPECT_EQ(backend::ClientPrefs::data->ratingOffset, 7);
}

TEST_F(OptionsMenuHub, BackWinsOverAccept) {
    boot();
    game.press(Key::UP); // "Gameplay"
    // Both keys go down before a single step, so the hub sees them in the same frame. Accept on
    // this label would have opened the gameplay page.
    game.hold(Key::ESCAPE);
    game.hold(Key::ENTER);
    game.step();
    game.release(Key::ESCAPE);
    game.release(Key::ENTER);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(soundsOf("cancelMenu"), 1);
    game.run(1);
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
}

TEST_F(OptionsMenuHub, BackIntoTheSongSilencesThePauseMusic) {
    // Leaving leads to the song here, and the play state needs a chart to start from.
    states::PlayState::SONG =
        backend::ChartSong(core::Value::object({{"song", "Glissom"}, {"stage", "stage"}}));
    OptionsState::onPlayState = true;
    boot();
    // Started after the hub is up and at full volume, so the zero read right after the key press
    // is the hub's doing and not a leftover.
    FlxG::sound->playMusic(backend::Paths::music("quellory"), 1);
    game.press(Key::ESCAPE);
    EXPECT_EQ(FlxG::sound->music->get_volume(), 0);
    game.run(1);
    EXPECT_TRUE(game.stateIs<states::PlayState>());
}

TEST_F(OptionsMenuHub, TheNoteColourAndControlsLabelsOpenTheirPagesAndAnUnknownLabelNothing) {
    OptionsState& hub = boot();
    for (int label : {0, 1}) {
        // Calls the method directly with the label text, so the selection and the accept key play
        // no part.
        hub.openSelectedSubstate(hub.options[label]);
        game.step();
        ASSERT_NE(page(), nullptr) << hub.options[label];
        game.frames(8); // the controls page ignores keys for its first 0.1 s
        game.press(Key::ESCAPE);
        game.step();
        EXPECT_EQ(page(), nullptr);
    }
    // A label that matches no page must be ignored without an error and without leaving a page
    // open.
    hub.openSelectedSubstate("No such page");
    game.step();
    EXPECT_EQ(page(), nullptr);
}

TEST(OptionsAcrossRestart, SettingsChangedOnEveryPageAreBackAfterARestart) {
    // Declared outside the block so that the copied files outlive the first game, which is
    // destroyed at the block's end.
    test::TempDir kept;
    {
        menutest::BundledGame bundled;
        test::Game& game = bundled.game;
        flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath());
        game.boot<OptionsState>();
        game.run(0.8);
        // label, then per row: downs to reach it and the key that changes it
        struct Change {
            int downs, key;
        };
        struct Page {
            int label;
            std::vector<Change> changes;
        };
        // Downs count from the row changed last, not from the top: on the gameplay page 0, 9 and 4
        // reach rows 0, 9 and 13. One left press there takes safe frames from 10 to 9.9.
        const Page pages[] = {
            {3, {{0, Key::ENTER}, {4, Key::RIGHT}}},                 // low quality, 61 FPS
            {4, {{1, Key::ENTER}, {1, Key::RIGHT}}},                 // hide HUD, "Time Elapsed"
            {5, {{0, Key::ENTER}, {9, Key::RIGHT}, {4, Key::LEFT}}}, // downscroll, offset 1, safe frames 9.9
        };
        for (const Page& page : pages) {
            while (OptionsState::curSelected != page.label)
                game.press(Key::DOWN);
            game.press(Key::ENTER);
            game.frames(6);
            for (const Change& c : page.changes) {
                for (int i = 0; i < c.downs; ++i)
                    game.press(Key::DOWN);
                game.press(c.key);
                game.step();
            }
            game.press(Key::ESCAPE);
            game.step();
        }
        game.press(Key::ESCAPE);
        game.run(1);
        ASSERT_TRUE(game.stateIs<states::MainMenuState>());
        // Copied after the return to the main menu, when the pages have saved, and while the first
        // game still exists.
        std::filesystem::copy(flixel::util::FlxSave::root(), kept.path(),
                              std::filesystem::copy_options::recursive);
    }

    menutest::BundledGame bundled;
    // Overwrites, because the second game may already have files of its own at the same paths, and
    // a plain copy fails on an existing file.
    std::filesystem::copy(kept.path(), flixel::util::FlxSave::root(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Preferences are static and would carry the first game's values into the second. After the
    // reset, downScroll is false, so a true found later must have been read from disk.
    backend::ClientPrefs::resetForTests();
    ASSERT_FALSE(backend::ClientPrefs::data->downScroll);
    // Starts at the title screen, as a real launch does, because the saved preferences are loaded
    // from there and not by this test.
    bundled.game.boot<states::TitleState>();
    const backend::SaveVariables& prefs = *backend::ClientPrefs::data;
    EXPECT_TRUE(prefs.lowQuality);
    EXPECT_EQ(prefs.framerate, 61);
    EXPECT_TRUE(prefs.hideHud);
    EXPECT_EQ(prefs.timeBarType, "Time Elapsed");
    EXPECT_TRUE(prefs.downScroll);
    EXPECT_EQ(prefs.ratingOffset, 1);
    // Compared exactly, so the fraction has to come through the save file without drift.
    EXPECT_EQ(prefs.safeFrames, 9.9);
}

// Scripts know the pages by text alone, so class names, fields and methods are part of a contract:
// renaming one in the C++ code without its registered name breaks them. The table tries one field
// and one method per class.
TEST(OptionsByName, PagesAreMadeByClassNameAndReachedByName) {
    optionstest::PageGame pages;
    pages.game.boot<flixel::FlxState>();
    struct Case {
        const char* cls;
        const char* field;
        const char* method;
    };
    const Case cases[] = {
        {"options.OptionsState", "grpOptions", "changeSelection"},
        {"options.BaseOptionsMenu", "descText", "reloadCheckboxes"},
        {"options.GraphicsSettingsSubState", "antialiasingOption", "onChangeFramerate"},
        {"options.VisualsUISubState", "noteOptionID", "onChangeFPSCounter"},
        {"options.GameplaySettingsSubState", "optionsArray", "onChangeAutoPause"},
        {"options.ControlsSubState", "grpBinds", "swapMode"},
        {"options.ModSettingsSubState", "_crashed", "close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const core::Value cls = core::Type::resolveClass(c.cls);
        ASSERT_FALSE(cls.isNull());
        // Created with an empty argument list, so all seven classes must cope with missing
        // constructor arguments, the mod settings page included.
        const core::Value page = core::Type::createInstance(cls, {});
        ASSERT_TRUE(page.isInstance());
        EXPECT_TRUE(core::Reflect::hasField(page, c.field));
        EXPECT_TRUE(core::Reflect::getProperty(page, c.method).isFunction());
    }
    // Static members are read from the class value itself, with no instance involved.
    EXPECT_EQ(core::Reflect::getProperty(core::Type::resolveClass("options.OptionsState"), "curSelected"), 0);
    EXPECT_EQ(core::Reflect::getProperty(core::Type::resolveClass("options.ControlsSubState"), "defaultKey"),
              "Reset to Default Keys");
    // The arguments are the option records, the mod's folder and its display name. The single
    // record has a save key but no type or value, and its entry still has to appear in save, as
    // false.
    const core::Value modPage = core::Type::createInstance(
        core::Type::resolveClass("options.ModSettingsSubState"),
        std::vector<core::Value>{core::Value::array({core::Value::object({{"save", "x"}})}), "mine", "Mine"});
    EXPECT_EQ(core::Reflect::getProperty(modPage, "folder"), "mine");
    EXPECT_EQ(core::Reflect::getProperty(modPage, "save").get("x"), false);

    // A script page swaps a row's value operations for its own.
    const core::Value row =
        core::Type::createInstance(core::Type::resolveClass("options.Option"),
                                   std::vector<core::Value>{"Row", "", "downScroll", "bool"});
    // Replaces a member by name. The 5 can come from nowhere but the new function, since the row
    // is bound to a boolean preference.
    core::Reflect::setProperty(row, "getValue",
                               core::Value::function([](core::Args) -> core::Value { return 5; }));
    EXPECT_EQ(core::Reflect::invoke(row, "getValue", {}), 5);
    EXPECT_EQ(core::Reflect::getProperty(row, "type"), "bool");
}

} // namespace
