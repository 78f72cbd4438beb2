/*
 * Drives the editors menu on bundled content in a temporary root: its rows, its mod folder chooser
 * and the way into each editor and back. A Rig holds one running game, and a test adds mod folders
 * to it before the menu opens, then presses keys and reads the menu's fields. Much of what is
 * checked lives in globals that outlast a screen, namely the current mod folder, the music and the
 * vocals. Tests therefore set these to known values first, so that a change, or the lack of one,
 * can be seen.
 */
#include "states/editors/MasterEditorMenu.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/editors/CharacterEditorState.hpp"
#include "states/editors/ChartingState.hpp"
#include "states/editors/DialogueCharacterEditorState.hpp"
#include "states/editors/DialogueEditorState.hpp"
#include "states/editors/MenuCharacterEditorState.hpp"
#include "states/editors/NoteSplashDebugState.hpp"
#include "states/editors/WeekEditorState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using states::editors::MasterEditorMenu;
namespace Key = flixel::input::keyboard::FlxKey;
namespace fs = std::filesystem;

// Volumes of the playing sounds of this key.
std::vector<double> volumesOf(const std::string& key) {
    // Sounds are matched by the buffer they play, since the list holds no key to compare. A key
    // without a buffer gives an empty result, and sounds that have stopped are left out.
    const auto buffer = backend::Paths::sound(key);
    std::vector<double> out;
    for (const auto& s : FlxG::sound->list->members)
        if (s && buffer && s->buffer() == buffer && s->get_playing()) out.push_back(s->get_volume());
    return out;
}

// The bundled content in a temporary root that mod folders can be added to.
struct Rig {
    // The vocals are static and would outlive this game. The destructor body runs before the
    // members are destroyed, so the sound is let go while the game still exists.
    ~Rig() { states::FreeplayState::vocals = nullptr; }

    // Creates the mods folder too when it is absent. Tests call this before starting the screen
    // that should know the folder.
    void modFolder(const std::string& name) {
        fs::create_directories(fs::path(bundled.root.path()) / "mods" / name);
    }
    void modFile(const std::string& name) { bundled.root.write("mods/" + name, "not a folder"); }

    MasterEditorMenu& boot() {
        MasterEditorMenu& menu = game.boot<MasterEditorMenu>();
        // Past the fade-in, which holds the menu's own keys back.
        game.run(0.8);
        return menu;
    }
    std::string barText(MasterEditorMenu& m) { return m.directoryTxt->get_text(); }

    menutest::BundledGame bundled;
    // Refers into bundled, which must stay declared above it so that it is built first.
    test::Game& game = bundled.game;
};

// Gives each test one Rig as its base. The table tests are plain tests instead, because they need
// a new Rig for every entry.
class EditorsMenu : public ::testing::Test, public Rig {};

TEST_F(EditorsMenu, OpensOnTheFirstRowWithPresenceSoundsAndHiddenCursor) {
    // Started by hand instead of through boot(), whose 0.8 seconds would carry the test past the
    // first frame, where the opening sounds are checked.
    game.start([] { return core::Ref<flixel::FlxState>(core::make<MasterEditorMenu>()); });
    // The cursor is shown on purpose, so that finding it hidden after the step proves the menu hid
    // it.
    FlxG::mouse->show();
    game.step();
    MasterEditorMenu& m = *game.state<MasterEditorMenu>();

    EXPECT_EQ(backend::DiscordClient::presence().details, "Editors Main Menu");
    // Two copies of the scroll sound are expected to be playing at once, each at 0.4.
    EXPECT_EQ(volumesOf("scrollMenu"), (std::vector<double>{0.4, 0.4}));
    EXPECT_FALSE(FlxG::mouse->visible());

    const std::vector<std::string> rows = {
        "Chart Editor",    "Character Editor",         "Week Editor",      "Menu Character Editor",
        "Dialogue Editor", "Dialogue Portrait Editor", "Note Splash Debug"};
    EXPECT_EQ(m.options, rows);
    ASSERT_EQ(m.grpTexts->members.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const objects::Alphabet& row = *m.grpTexts->members[i];
        EXPECT_EQ(row.get_text(), rows[i]);
        EXPECT_TRUE(row.bold && row.isMenuItem);
        // targetY is the row's distance from the selected one. With row 0 selected it equals the
        // index, 0 to 6.
        EXPECT_EQ(row.targetY, static_cast<int>(i));
        EXPECT_DOUBLE_EQ(row.get_alpha(), i == 0 ? 1.0 : 0.6) << rows[i];
    }
}

TEST_F(EditorsMenu, SelectionWrapsBothWaysAndTheHighlightFollows) {
    MasterEditorMenu& m = boot();
    // UP from row 0 wraps to row 6, which puts row 0 at 0 - 6 = -6. The first DOWN wraps back to
    // row 0, and the second selects row 1 and leaves row 0 at -1.
    game.press(Key::UP);
    EXPECT_EQ(m.options[m.curSelected], "Note Splash Debug");
    EXPECT_DOUBLE_EQ(m.grpTexts->members[6]->get_alpha(), 1.0);
    EXPECT_DOUBLE_EQ(m.grpTexts->members[0]->get_alpha(), 0.6);
    EXPECT_EQ(m.grpTexts->members[0]->targetY, -6);
    game.press(Key::DOWN);
    EXPECT_EQ(m.options[m.curSelected], "Chart Editor");
    game.press(Key::DOWN);
    EXPECT_EQ(m.options[m.curSelected], "Character Editor");
    EXPECT_EQ(m.grpTexts->members[0]->targetY, -1);
}

// Each case opens a menu on its own set of folders and walks the chooser key by key. After every
// press both the bar and the global folder are compared, because the bar shows the name in
// capitals while the global keeps its real spelling, as with ABC and abc.
TEST(EditorsMenuTable, ModChooserOffersOnlyUsableFoldersAndAppliesEachChoice) {
    const std::string none = "< NO MOD DIRECTORY LOADED >";
    struct Step {
        int key;
        std::string bar;
        std::string current;
    };
    struct Case {
        const char* name;
        std::function<void(Rig&)> setUp;
        std::string currentBefore;
        std::string barOnOpen;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"no mods folder",
         [](Rig&) {},
         "",
         none,
         {{Key::RIGHT, none, ""}, {Key::LEFT, none, ""}, {Key::LEFT, none, ""}}},
        {"two folders beside a file and an ignored folder",
         [](Rig& t) {
             // Only A and abc are to be offered, in a ring with the "none" entry: three RIGHT
             // presses go A, abc, none, and LEFT from none lands on abc. The characters folder and
             // the text file must not turn up as stops.
             t.modFolder("A");
             t.modFolder("abc");
             t.modFolder("characters");
             t.modFile("notes.txt");
         },
         "",
         none,
         {{Key::RIGHT, "< LOADED MOD DIRECTORY: A >", "A"},
          {Key::RIGHT, "< LOADED MOD DIRECTORY: ABC >", "abc"},
          {Key::RIGHT, none, ""},
          {Key::LEFT, "< LOADED MOD DIRECTORY: ABC >", "abc"}}},
        {"opens on the current folder",
         [](Rig& t) {
             // The menu opens on abc, the last entry, so RIGHT wraps to none at once. Two LEFT
             // presses then go back through abc to A.
             t.modFolder("A");
             t.modFolder("abc");
         },
         "abc",
         "< LOADED MOD DIRECTORY: ABC >",
         {{Key::RIGHT, none, ""},
          {Key::LEFT, "< LOADED MOD DIRECTORY: ABC >", "abc"},
          {Key::LEFT, "< LOADED MOD DIRECTORY: A >", "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        c.setUp(t);
        // Has to be set before boot(), since the menu picks its starting entry from it. It also
        // overwrites what the previous case left behind, such as abc from the second case.
        backend::Mods::currentModDirectory = c.currentBefore;
        MasterEditorMenu& m = t.boot();
        EXPECT_EQ(t.barText(m), c.barOnOpen);
        EXPECT_EQ(backend::Mods::currentModDirectory, c.currentBefore);
        for (const Step& s : c.steps) {
            t.game.press(s.key);
            EXPECT_EQ(t.barText(m), s.bar);
            EXPECT_EQ(backend::Mods::currentModDirectory, s.current);
        }
    }
}

// Each row gets a new game, is opened with ENTER and is then left again by its own key. The music
// is followed through the whole trip: started here, silent or paused inside the editor, and back
// at full volume in the menu.
TEST(EditorsMenuTable, EveryRowOpensItsEditorWithTheMusicSilencedAndTheVocalsDropped) {
    struct Row {
        const char* text;
        // Whether opening this row logs the asset folder line of the loading step. It is compared
        // both ways, so a row that should open directly fails if the line appears.
        bool throughLoading;
        std::function<bool(test::Game&)> opened;
        // ESCAPE unless a row names another key. The chart editor alone sets BACKSPACE, and the
        // music check below uses that to recognise it.
        int leaveKey = Key::ESCAPE;
    };
    const std::vector<Row> rows = {
        {"Chart Editor", true, [](test::Game& g) { return g.stateIs<states::editors::ChartingState>(); },
         Key::BACKSPACE},
        {"Character Editor", true,
         [](test::Game& g) {
             // The pointer is null when another state is open, so it is tested before its fields
             // are read. _goToPlayState must be false here although the constructor's default is
             // true, which shows that the menu passes its own arguments.
             auto* s = g.state<states::editors::CharacterEditorState>();
             return s && s->_char == "bf" && !s->_goToPlayState;
         }},
        {"Week Editor", false,
         [](test::Game& g) {
             auto* s = g.state<states::editors::WeekEditorState>();
             return s && s->weekFile.get("weekName").toString() == "Custom Week";
         }},
        {"Menu Character Editor", false,
         [](test::Game& g) { return g.stateIs<states::editors::MenuCharacterEditorState>(); }},
        {"Dialogue Editor", true,
         [](test::Game& g) { return g.stateIs<states::editors::DialogueEditorState>(); }},
        {"Dialogue Portrait Editor", true,
         [](test::Game& g) { return g.stateIs<states::editors::DialogueCharacterEditorState>(); }},
        {"Note Splash Debug", false,
         [](test::Game& g) { return g.stateIs<states::editors::NoteSplashDebugState>(); }},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].text);
        Rig t;
        MasterEditorMenu& m = t.boot();
        FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"));
        // A real sound is put in place first, otherwise the null check after ENTER would pass
        // without the menu doing anything.
        states::FreeplayState::vocals = core::make<flixel::sound::FlxSound>();
        // Selects the row directly instead of pressing DOWN i times; ENTER acts on this index.
        m.curSelected = static_cast<int>(i);
        {
            // The block ends the capture right after the key press, so log lines from the editor's
            // later frames cannot affect the result.
            core::LogCapture log;
            t.game.press(Key::ENTER);
            EXPECT_EQ(log.contains("Setting asset folder to shared"), rows[i].throughLoading);
        }
        EXPECT_EQ(states::FreeplayState::vocals, nullptr);
        t.game.run(1.0);
        EXPECT_TRUE(rows[i].opened(t.game));
        ASSERT_TRUE(FlxG::sound->music);
        if (rows[i].leaveKey == Key::BACKSPACE) {
            // The chart editor puts its own song on, paused at the chart's section.
            EXPECT_FALSE(FlxG::sound->music->get_playing());
        } else {
            EXPECT_TRUE(FlxG::sound->music->get_playing());
            // The menu music is turned down to 0 but not stopped, so both its playing state and
            // its volume are checked.
            EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0);
        }
        EXPECT_TRUE(FlxG::mouse->visible());

        // Each editor's leave key comes back to a new editors menu with the menu music.
        t.game.run(0.8);
        t.game.press(rows[i].leaveKey);
        t.game.run(1.0);
        auto* back = t.game.state<MasterEditorMenu>();
        ASSERT_TRUE(back);
        ASSERT_TRUE(FlxG::sound->music);
        // The volume was 0 inside most editors, so 1 shows that leaving brought the music back up.
        EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 1);
        EXPECT_TRUE(FlxG::sound->music->get_looped());
    }
}

TEST_F(EditorsMenu, AnIndexOffTheRowsOpensNothing) {
    MasterEditorMenu& m = boot();
    // The rows run from 0 to 6, so -1 lies just before them, 7 just past the end and 99 far off.
    for (int index : {-1, 7, 99}) {
        m.curSelected = index;
        game.press(Key::ENTER);
        game.run(1.0);
        // Compares the address and not just the type, since a newly opened editors menu would pass
        // a type check.
        EXPECT_EQ(game.state<MasterEditorMenu>(), &m) << index;
    }
}

TEST_F(EditorsMenu, BackOpensANewMainMenuAndLeavesTheMusicAlone) {
    boot();
    // The volume 0.7 is neither the 1 that leaving an editor sets nor the 0 that opening one sets,
    // so either of those steps running here would show.
    FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 0.7);
    // Keeps its own handle on the sound, so the checks can tell whether the same object is still
    // in use after the switch.
    const auto music = FlxG::sound->music;
    game.press(Key::ESCAPE);
    game.run(1.0);
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
    EXPECT_EQ(FlxG::sound->music, music);
    EXPECT_TRUE(music->get_playing());
    EXPECT_DOUBLE_EQ(music->get_volume(), 0.7);
}

TEST_F(EditorsMenu, TheMainMenuDebugKeyLeadsToTheChartEditorAndBackOnTheSameModFolder) {
    modFolder("quill");
    game.boot<states::MainMenuState>();
    game.run(0.8);
    game.press(Key::SEVEN);
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<MasterEditorMenu>());
    game.run(0.8); // its own fade-in
    // The main menu made the only mod the current one; the chooser opens on it.
    EXPECT_EQ(game.state<MasterEditorMenu>()->curDirectory, 1);
    // The chooser holds none at 0 and quill at 1. Going 1, 0, 1 makes quill the chooser's own
    // choice rather than just what the main menu had set.
    game.press(Key::LEFT);
    EXPECT_EQ(backend::Mods::currentModDirectory, "");
    game.press(Key::RIGHT);
    EXPECT_EQ(backend::Mods::currentModDirectory, "quill");
    // The selection was never moved, so ENTER opens the first row, the chart editor.
    game.press(Key::ENTER);
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<states::editors::ChartingState>());
    game.run(0.8);
    game.press(Key::BACKSPACE);
    game.run(1.5);
    auto* menu = game.state<MasterEditorMenu>();
    ASSERT_TRUE(menu);
    // This is a new menu, so its bar can show QUILL only if the global folder survived the visit
    // to the chart editor.
    EXPECT_EQ(menu->directoryTxt->get_text(), "< LOADED MOD DIRECTORY: QUILL >");
    EXPECT_EQ(backend::Mods::currentModDirectory, "quill");
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 1);
    EXPECT_TRUE(FlxG::sound->music->get_looped());
}

TEST(EditorScreensByName, EveryEditorIsMadeByItsPathWithItsArguments) {
    menutest::BundledGame bundled;
    for (const char* path :
         {"states.editors.MasterEditorMenu", "states.editors.ChartingState", "states.editors.WeekEditorState",
          "states.editors.MenuCharacterEditorState", "states.editors.DialogueEditorState",
          "states.editors.DialogueCharacterEditorState", "states.editors.NoteSplashDebugState",
          "states.editors.CharacterEditorState"}) {
        const core::ClassInfo* info = core::ClassInfo::find(path);
        ASSERT_TRUE(info) << path;
        // Built with no arguments at all, so every constructor parameter of these editors must
        // have a usable default.
        EXPECT_TRUE(info->construct({}).isInstance()) << path;
    }
    const core::ClassInfo* character = core::ClassInfo::find("states.editors.CharacterEditorState");
    // Arguments go by position: the character first, then _goToPlayState. Both differ from the
    // defaults, bf and true, so a dropped argument would be noticed.
    core::Value made = character->construct(std::vector<core::Value>{core::Value("dad"), core::Value(false)});
    auto* editor = dynamic_cast<states::editors::CharacterEditorState*>(made.asInstance());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->_char, "dad");
    EXPECT_FALSE(editor->_goToPlayState);
    // A null first argument and a left out second one must both fall back to the defaults.
    const core::Value madeByDefault = character->construct(std::vector<core::Value>{core::Value()});
    auto* byDefault = dynamic_cast<states::editors::CharacterEditorState*>(madeByDefault.asInstance());
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(byDefault->_char, "bf");
    EXPECT_TRUE(byDefault->_goToPlayState);

    core::Value week = core::Value::object({{"weekName", "Mine"}});
    core::Value weekEditor =
        core::ClassInfo::find("states.editors.WeekEditorState")->construct(std::vector<core::Value>{week});
    auto* w = dynamic_cast<states::editors::WeekEditorState*>(weekEditor.asInstance());
    ASSERT_TRUE(w);
    // The change goes in through the editor and is read back through the test's own handle. Had
    // the editor copied the record, week would still say Mine.
    w->weekFile.set("weekName", core::Value("Changed"));
    EXPECT_EQ(week.get("weekName").toString(), "Changed") << "the editor works on the record itself";
}

} // namespace
