/*
 * Drives the week editor's story page and freeplay page in a scripted game: keys, clicks,
 * clipboard and file dialogs go in, and the widgets, the week record and the saved JSON are
 * compared with what should come out. Most tests open a page through the fixture, change it with
 * an event, a click or typed keys, and read the result from the page's public members. Both pages
 * work on one shared week record, while the file name, the freshly loaded week and the open file
 * dialog live in statics of the story page. Those statics outlive a page, so the fixture resets
 * them around each test. Dialog answers have to be scripted before the load or save that asks for
 * them, and frames must be stepped afterwards for the answer to arrive.
 */
#include "states/editors/WeekEditorState.hpp"

#include "states/MenuTestSupport.hpp"

#include "backend/DiscordClient.hpp"
#include "backend/WeekData.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/MenuCharacter.hpp"
#include "objects/MenuItem.hpp"
#include "states/FreeplayState.hpp"
#include "states/editors/MasterEditorMenu.hpp"
#include "states/editors/WeekEditorFreeplayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/lime/system/Clipboard.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/App.hpp"
#include "platform/system/FileDialogs.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using core::Value;
using flixel::FlxG;
using flixel::addons::ui::FlxUIButton;
using flixel::addons::ui::FlxUIInputText;
using states::editors::WeekEditorFreeplayState;
using states::editors::WeekEditorState;
namespace Key = flixel::input::keyboard::FlxKey;

// The first button with this label among the members, inside groups too.
FlxUIButton* findButton(const std::vector<core::Ref<flixel::FlxSprite>>& members, const std::string& label);
// Searches depth first in member order, so with two equal labels the earlier one wins. It recurses
// through findButton, which is declared above because a state's member list and a group's member
// list may be of different types. An empty slot fails both casts and is passed over.
template <class M> FlxUIButton* findIn(const M& members, const std::string& label) {
    for (const auto& m : members) {
        if (auto* b = dynamic_cast<FlxUIButton*>(m.get()); b && b->get_text() == label) return b;
        if (auto* g = dynamic_cast<flixel::group::FlxSpriteGroup*>(m.get()))
            if (FlxUIButton* found = findButton(g->members(), label)) return found;
    }
    // Null tells the caller that no button has the label; clickButton turns that into a test
    // failure.
    return nullptr;
}
FlxUIButton* findButton(const std::vector<core::Ref<flixel::FlxSprite>>& members, const std::string& label) {
    return findIn(members, label);
}

// Lines of editor JSON: one tab per depth, no line break after the last.
std::string tabbed(const std::vector<std::pair<int, std::string>>& lines) {
    // For example {0, "{"}, {1, "a"}, {0, "}"} gives a brace, a line break, a tab and the a, a
    // line break and the closing brace. The break is put before each line but the first, so
    // nothing trails the last one.
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\n";
        out += std::string(static_cast<std::size_t>(lines[i].first), '\t') + lines[i].second;
    }
    return out;
}

// Shared base of the tests: it starts a game on one of the two pages and offers the user's actions
// as helpers. A reference to a page holds until the game switches state; after a switch the tests
// fetch the new page with game.state.
class WeekEditor : public ::testing::Test {
  protected:
    // A click: the press, then the release in the next frame (where buttons and boxes act).
    void tap(const flixel::FlxObject& object) {
        bundled.click(object);
        game.step();
    }
    void SetUp() override { resetStatics(); }
    // Runs while the game member still exists, so the statics are cleared before the game is torn
    // down.
    void TearDown() override {
        resetStatics();
        states::FreeplayState::vocals = nullptr;
    }
    // Puts back the starting point each test counts on: the name week1, no loaded week waiting to
    // be picked up, and no dialog in progress. Without it a name such as "mine" from one test
    // would show up in the next.
    static void resetStatics() {
        WeekEditorState::weekFileName = "week1";
        WeekEditorState::loadedWeek = Value();
        WeekEditorState::_file = nullptr;
    }

    // Returns the page once it takes input. The first step lets the state come up, and the run
    // then carries it past the fade, so a click right afterwards reaches the widgets.
    template <class S> S& open(flixel::FlxG::StateFactory make) {
        game.start(std::move(make));
        game.step();
        game.run(0.8); // past the fade-in
        S* s = game.state<S>();
        EXPECT_TRUE(s);
        return *s;
    }
    // With no argument the page gets a null record and starts on the default week.
    WeekEditorState& openWeek(Value week = {}) {
        return open<WeekEditorState>(
            [week] { return core::Ref<flixel::FlxState>(core::make<WeekEditorState>(week)); });
    }
    // The record is handed over by reference semantics: the page changes the same object the
    // caller holds, which lets a test pass a week in and watch its own variable for the edits.
    WeekEditorFreeplayState& openFreeplay(Value week = {}) {
        return open<WeekEditorFreeplayState>(
            [week] { return core::Ref<flixel::FlxState>(core::make<WeekEditorFreeplayState>(week)); });
    }
    // A field edited as the user would, in one change.
    template <class S> void edit(S& s, const core::Ref<FlxUIInputText>& field, const std::string& text) {
        // Setting the text raises no change event by itself, so the event is sent by hand. That
        // makes one change of the whole text, where real typing would send one per key.
        field->set_text(text);
        s.getEvent(FlxUIInputText::CHANGE_EVENT, field.get(), Value(text), Value());
    }
    void clickButton(const std::string& label) {
        // Looks in the current state, so the same label lookup works on whichever page is open.
        FlxUIButton* b = findIn(FlxG::state()->members, label);
        // A failed assertion leaves this helper but not the calling test, which then goes on
        // without the click.
        ASSERT_TRUE(b) << label;
        tap(*b);
    }
    // Clicks the field, clears it and types the text.
    void retype(FlxUIInputText& field, const std::string& text) {
        tap(field);
        // Backspace deletes to the left of the cursor, so the cursor has to be at the end for the
        // presses to empty the field.
        game.press(Key::END);
        // The length is taken once, before the first deletion; "abc" gives three presses.
        for (std::size_t i = field.get_text().size(); i > 0; --i)
            game.press(Key::BACKSPACE);
        game.typeText(text);
    }
    platform::ScriptedFileDialogs& dialogs() {
        // The cast relies on the test game being set up with scripted dialogs rather than the
        // platform's own.
        return static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    }
    // A song is stored as a list of name, icon and colour, so the name is element 0.
    static std::vector<std::string> names(const Value& week) {
        std::vector<std::string> out;
        for (int i = 0; i < week.get("songs").length(); ++i)
            out.push_back(week.get("songs").at(i).at(0).toString());
        return out;
    }

    menutest::BundledGame bundled;
    // An alias into bundled, which therefore has to be declared first.
    test::Game& game = bundled.game;
};

// ---- the week page

TEST_F(WeekEditor, FromTheEditorsMenuItStartsTheDefaultWeekCalledWeek1) {
    // A wrong name is planted so that the check for week1 below proves the menu route resets it.
    WeekEditorState::weekFileName = "left over";
    game.start([] { return core::Ref<flixel::FlxState>(core::make<states::editors::MasterEditorMenu>()); });
    game.step();
    game.run(0.8);
    game.press(Key::DOWN);
    game.press(Key::DOWN);
    game.press(Key::ENTER);
    game.run(1.6);
    WeekEditorState* s = game.state<WeekEditorState>();
    ASSERT_TRUE(s);

    // Comparing the JSON text covers the order of the keys as well as their values.
    EXPECT_EQ(core::Json::stringify(s->weekFile), core::Json::stringify(backend::WeekData::createWeekFile()));
    EXPECT_EQ(WeekEditorState::weekFileName, "week1");
    EXPECT_EQ(backend::DiscordClient::presence().details, "Week Editor");
    EXPECT_EQ(backend::DiscordClient::presence().state, "Editting: week1");
    EXPECT_EQ(s->weekFileInputText->get_text(), "week1");
    EXPECT_EQ(s->songsInputText->get_text(), "Tindlewop, Glissom, Vorn Hal");
    // Each name is put in capitals and followed by a line break, the last one too.
    EXPECT_EQ(s->txtTracklist->get_text(), "TINDLEWOP\nGLISSOM\nVORN HAL\n");
    EXPECT_EQ(s->txtWeekTitle->get_text(), "YOUR NEW WEEK");
    // The title is right-aligned with a 10 px margin: on a screen 1280 px wide, a title of 300 px
    // starts at 970. Its x therefore depends on the text.
    EXPECT_DOUBLE_EQ(s->txtWeekTitle->x, FlxG::width - (s->txtWeekTitle->width + 10));
    EXPECT_TRUE(s->weekThing->visible && s->weekThing->get_graphic());
    EXPECT_FALSE(s->missingFileText->visible);
    EXPECT_TRUE(s->bgSprite->visible && s->bgSprite->get_graphic());
    EXPECT_FALSE(s->lock->visible);
    // The default week starts unlocked, so hiding it until it is unlocked has no meaning and the
    // box is dimmed.
    EXPECT_DOUBLE_EQ(s->hiddenUntilUnlockCheckbox->get_alpha(), 0.4);
    EXPECT_DOUBLE_EQ(s->lock->x, s->weekThing->x + s->weekThing->width + 10);
    EXPECT_DOUBLE_EQ(s->lock->y, s->weekThing->y);
    EXPECT_DOUBLE_EQ(s->missingFileText->y, s->weekThing->y + 36);
    // The slots run opponent, boyfriend, girlfriend, the same order as weekCharacters in the
    // record.
    const std::vector<std::string> cast = {"dad", "bf", "gf"};
    for (int k = 0; k < 3; ++k) {
        const objects::MenuCharacter& c = *s->grpWeekCharacters->members[static_cast<std::size_t>(k)];
        EXPECT_EQ(c.character, cast[static_cast<std::size_t>(k)]);
        EXPECT_DOUBLE_EQ(c.y, 70);
        EXPECT_TRUE(c.visible);
    }
}

TEST_F(WeekEditor, TheTitleImageAndBackgroundFollowTheirFields) {
    struct Case {
        const char* weekFile;
        bool titleShown;
        const char* missing;
    };
    WeekEditorState& s = openWeek();
    // The spaces around nope must not reach the path, and an empty name still gives a path, ending
    // in "/.png". The valid name comes last to show that the title returns after having been
    // hidden.
    for (const Case& c : std::vector<Case>{{" nope ", false, "MISSING FILE: images/storymenu/nope.png"},
                                           {"", false, "MISSING FILE: images/storymenu/.png"},
                                           {"week1", true, nullptr}}) {
        SCOPED_TRACE(c.weekFile);
        edit(s, s.weekFileInputText, c.weekFile);
        EXPECT_EQ(s.weekThing->visible, c.titleShown);
        EXPECT_EQ(s.missingFileText->visible, !c.titleShown);
        if (c.missing) {
            EXPECT_EQ(s.missingFileText->get_text(), c.missing);
        }
        EXPECT_EQ(backend::DiscordClient::presence().state,
                  "Editting: " + core::StringTools::trim(c.weekFile));
    }
    // The valid background is last because the check after the loop reads the record, where "
    // stage " must have arrived without its spaces.
    for (const auto& [background, shown] :
         std::vector<std::pair<const char*, bool>>{{"nope", false}, {"", false}, {" stage ", true}}) {
        edit(s, s.backgroundInputText, background);
        EXPECT_EQ(s.bgSprite->visible, shown) << background;
    }
    EXPECT_EQ(s.weekFile.get("weekBackground"), Value("stage"));
}

TEST_F(WeekEditor, TheSongsFieldRenamesByPositionAndKeepsIconsAndColours) {
    // The third song has no icon on purpose: it is an incomplete entry and its colour does not
    // survive a rebuild either.
    const Value threeSongs =
        core::Json::parse(R"([["a", "pico", [1, 2, 3]], ["b", "mom", [4, 5, 6]], ["c", null, [7, 8, 9]]])");
    struct Case {
        const char* text;
        std::string songs; // the list afterwards, as JSON
    };
    // Names are split at the commas and trimmed, and position alone decides what is kept. "B,A"
    // gives the first song the name B but leaves pico and [1,2,3] in place. Songs beyond the old
    // list, and the incomplete third one, get dad and [146,113,253]. Fewer names shorten the list,
    // yet empty text still yields one song with an empty name.
    const std::vector<Case> cases = {
        {" A , B C ,D", R"([["A","pico",[1,2,3]],["B C","mom",[4,5,6]],["D","dad",[146,113,253]]])"},
        {"", R"([["","pico",[1,2,3]]])"},
        {"x,", R"([["x","pico",[1,2,3]],["","mom",[4,5,6]]])"},
        {"B,A,c,new", R"([["B","pico",[1,2,3]],["A","mom",[4,5,6]],["c","dad",[146,113,253]],)"
                      R"(["new","dad",[146,113,253]]])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Value week = backend::WeekData::createWeekFile();
        // The rebuild writes into the week it is given, so each case needs its own copy of the
        // songs.
        week.set("songs", threeSongs.deepCopy());
        WeekEditorState::rebuildSongs(week, c.text);
        EXPECT_EQ(core::Json::stringify(week.get("songs")), c.songs);
    }

    // Through the field: the record and the track list follow each edit.
    WeekEditorState& s = openWeek();
    // Real keystrokes rebuild the list many times: the comma alone already adds a fourth, nameless
    // song, which the following letters then name.
    tap(*s.songsInputText);
    game.press(Key::END);
    game.typeText(", Fourth");
    EXPECT_EQ(names(s.weekFile), (std::vector<std::string>{"Tindlewop", "Glissom", "Vorn Hal", "Fourth"}));
    EXPECT_EQ(s.txtTracklist->get_text(), "TINDLEWOP\nGLISSOM\nVORN HAL\nFOURTH\n");
}

TEST_F(WeekEditor, CharacterFieldsWriteAllThreeAndAnEmptyOneHidesItsCharacter) {
    WeekEditorState& s = openWeek();
    s.opponentInputText->set_text(" gf "); // typed earlier without an event reaching the record
    // The event comes from the girlfriend's field, yet all three fields are read again, so the
    // opponent typed above gets into the record now, trimmed.
    edit(s, s.girlfriendInputText, "");
    EXPECT_EQ(core::Json::stringify(s.weekFile.get("weekCharacters")), R"(["gf","bf",""])");
    EXPECT_EQ(s.grpWeekCharacters->members[0]->character, "gf");
    EXPECT_FALSE(s.grpWeekCharacters->members[2]->visible);
    EXPECT_TRUE(s.grpWeekCharacters->members[1]->visible);

    edit(s, s.displayNameInputText, "  Tall Tales ");
    EXPECT_EQ(s.weekFile.get("storyName"), Value("Tall Tales"));
    EXPECT_EQ(s.txtWeekTitle->get_text(), "TALL TALES");
    edit(s, s.weekNameInputText, " Reset Name ");
    edit(s, s.weekBeforeInputText, " week0 ");
    edit(s, s.difficultiesInputText, " Easy, Hard ");
    EXPECT_EQ(s.weekFile.get("weekName"), Value("Reset Name"));
    EXPECT_EQ(s.weekFile.get("weekBefore"), Value("week0"));
    EXPECT_EQ(s.weekFile.get("difficulties"), Value("Easy, Hard"));
}

TEST_F(WeekEditor, TheLockBoxShowsTheLockAndLiftsHiddenUntilUnlocked) {
    WeekEditorState& s = openWeek();
    // The lock boxes sit on this tab, so it has to be the selected one before they are clicked.
    s.UI_box->set_selected_tab_id("Other");
    game.step();
    tap(*s.lockedCheckbox->box);
    EXPECT_TRUE(s.lockedCheckbox->get_checked());
    EXPECT_TRUE(s.lock->visible);
    // The box and the record are opposites: ticking "locked" stores startUnlocked as false.
    EXPECT_EQ(s.weekFile.get("startUnlocked"), Value(false));
    EXPECT_DOUBLE_EQ(s.hiddenUntilUnlockCheckbox->get_alpha(), 1);

    tap(*s.hiddenUntilUnlockCheckbox->box);
    EXPECT_EQ(s.weekFile.get("hiddenUntilUnlocked"), Value(true));

    tap(*s.lockedCheckbox->box);
    EXPECT_FALSE(s.lock->visible);
    EXPECT_EQ(s.weekFile.get("startUnlocked"), Value(true));
    EXPECT_DOUBLE_EQ(s.hiddenUntilUnlockCheckbox->get_alpha(), 0.4);

    s.UI_box->set_selected_tab_id("Week");
    game.step();
    tap(*s.hideCheckbox->box);
    EXPECT_EQ(s.weekFile.get("hideStoryMode"), Value(true));
}

TEST_F(WeekEditor, WhileTypingEscapeStaysAndEnterEndsTheTyping) {
    WeekEditorState& s = openWeek();
    tap(*s.weekNameInputText);
    ASSERT_TRUE(s.weekNameInputText->get_hasFocus());
    // With the focus in a field, Escape must not leave the page, or a stray key would drop the
    // edits. Enter gives up the focus, and after that the same key does leave.
    game.press(Key::ESCAPE);
    game.run(0.1);
    EXPECT_TRUE(game.stateIs<WeekEditorState>());
    game.press(Key::ENTER);
    EXPECT_FALSE(s.weekNameInputText->get_hasFocus());
    game.press(Key::ESCAPE);
    game.run(1.0);
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
}

TEST_F(WeekEditor, AThinLoadedRecordShowsNothingWhereItHasNothing) {
    WeekEditorState& s = openWeek();
    // Stands in for a finished load: the page looks at this static in its update, takes the week
    // over and sets it back to null.
    WeekEditorState::loadedWeek =
        core::Json::parse(R"({"weekCharacters": ["pico", 5], "weekName": "W", "songs": [[1, "x"], "bad"]})");
    game.step();
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
    EXPECT_EQ(s.weekFile.get("weekName"), Value("W"));
    // Neither entry has a usable name, the first holding a number and the second not being a list.
    // Both count as empty names, so joining them leaves just the separator, and the track list is
    // two empty lines.
    EXPECT_EQ(s.songsInputText->get_text(), ", ");
    EXPECT_EQ(s.txtTracklist->get_text(), "\n\n");
    EXPECT_EQ(s.displayNameInputText->get_text(), "");
    EXPECT_EQ(s.difficultiesInputText->get_text(), "");
    EXPECT_EQ(s.boyfriendInputText->get_text(), "");
    EXPECT_FALSE(s.grpWeekCharacters->members[1]->visible) << "a name of another type shows no one";
    EXPECT_EQ(s.grpWeekCharacters->members[2]->character, "bf") << "a short list leaves the default";
    EXPECT_FALSE(s.bgSprite->visible);
    EXPECT_FALSE(s.lockedCheckbox->get_checked());
}

// ---- the freeplay page

TEST_F(WeekEditor, TheFreeplayPageOpensOnTheFirstSongAndWraps) {
    Value week = backend::WeekData::createWeekFile();
    // The second song gets its own colour so that moving the selection visibly changes the
    // backdrop.
    week.get("songs").at(1).setAt(2, Value::array({10, 20, 30}));
    game.start([week] { return core::Ref<flixel::FlxState>(core::make<WeekEditorFreeplayState>(week)); });
    game.step();
    // Opening the page selects the first song through the same path as a key press, which plays
    // the scroll sound once. It is counted before any key is pressed.
    EXPECT_EQ(menutest::soundsOf("scrollMenu"), 1);
    game.run(0.8);
    WeekEditorFreeplayState& p = *game.state<WeekEditorFreeplayState>();
    EXPECT_EQ(p.curSelected, 0);
    EXPECT_EQ(p.iconInputText->get_text(), "dad");
    EXPECT_EQ(p.bgColorStepperR->get_value(), 146);
    // The song's colour as opaque ARGB: 146, 113, 253 are 92, 71, FD in hexadecimal.
    EXPECT_EQ(p.bg->get_color().argb(), 0xFF9271FDu);
    EXPECT_DOUBLE_EQ(p.grpSongs->members[0]->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(p.grpSongs->members[1]->get_alpha(), 0.6);
    EXPECT_TRUE(p.iconArray[0]->sprTracker == p.grpSongs->members[0]);
    // Each icon follows its song's row: 12 px right of it and 30 px above its y.
    game.run(2);
    for (std::size_t i = 0; i < p.iconArray.size(); ++i) {
        const auto& row = *p.grpSongs->members[i];
        EXPECT_DOUBLE_EQ(p.iconArray[i]->x, row.x + row.get_width() + 12) << i;
        EXPECT_DOUBLE_EQ(p.iconArray[i]->y, row.y - 30) << i;
    }

    // Up from 0 wraps to the last of three songs, index 2. A row's targetY is its distance from
    // the selection, so row 0 is then at 0 - 2 = -2.
    game.press(Key::UP);
    EXPECT_EQ(p.curSelected, 2);
    EXPECT_EQ(p.grpSongs->members[0]->targetY, -2);
    game.press(Key::DOWN);
    EXPECT_EQ(p.curSelected, 0);
    game.press(Key::DOWN);
    // 10, 20, 30 in hexadecimal are 0A, 14, 1E, the colour given to the second song above.
    EXPECT_EQ(p.bg->get_color().argb(), 0xFF0A141Eu);
    EXPECT_DOUBLE_EQ(p.iconArray[1]->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(p.iconArray[0]->get_alpha(), 0.6);
}

TEST_F(WeekEditor, TheIconFieldIsStoredAsTypedKeystrokeByKeystroke) {
    WeekEditorFreeplayState& p = openFreeplay();
    tap(*p.iconInputText);
    game.press(Key::END);
    game.typeText(" ");
    // The trailing space is kept, unlike on the story page, where the fields are trimmed.
    EXPECT_EQ(p.weekFile.get("songs").at(0).at(1), Value("dad "));
    game.typeText("x");
    EXPECT_EQ(p.weekFile.get("songs").at(0).at(1), Value("dad x"));
    EXPECT_EQ(p.iconArray[0]->getCharacter(), "dad x");
    game.press(Key::DOWN);
    EXPECT_EQ(p.curSelected, 0) << "keys wait while the field has the focus";
}

TEST_F(WeekEditor, CopyAndPasteColourThroughTheClipboard) {
    WeekEditorFreeplayState& p = openFreeplay();
    clickButton("Copy Color");
    EXPECT_EQ(lime::system::Clipboard::get_text(), "146,113,253");

    struct Case {
        const char* clipboard;
        std::vector<int> colour;
    };
    // The cases build on each other. In the first, 300 is cut to 255, -20 loses its sign and
    // becomes 20, and x counts as 0. Text with fewer than three parts changes nothing, so the next
    // two still show that colour, and a fourth part is ignored.
    for (const Case& c : std::vector<Case>{{" 300,-20,x ", {255, 20, 0}},
                                           {"1,2", {255, 20, 0}},
                                           {"", {255, 20, 0}},
                                           {"7,8,9,10", {7, 8, 9}}}) {
        SCOPED_TRACE(c.clipboard);
        lime::system::Clipboard::set_text(c.clipboard);
        clickButton("Paste Color");
        const Value stored = p.weekFile.get("songs").at(0).at(2);
        EXPECT_EQ(core::Json::stringify(stored),
                  core::Json::stringify(Value::array({c.colour[0], c.colour[1], c.colour[2]})));
        EXPECT_EQ(p.bgColorStepperG->get_value(), c.colour[1]);
    }
    EXPECT_EQ(core::Json::stringify(core::Reflect::getProperty(
                  core::Value(core::ClassInfo::find("lime.system.Clipboard")), "text")),
              "\"7,8,9,10\"")
        << "the script-facing clipboard is the same";
}

TEST_F(WeekEditor, SelectingASongWritesItsColourBackWholeAndInRange) {
    Value week = backend::WeekData::createWeekFile();
    // Selecting a song rounds its colour and keeps it within 0 to 255: 12.5 becomes 13, -3 becomes
    // 0 and 300.2 becomes 255. A negative number ends up as 0 here, whereas pasting drops the
    // sign.
    week.get("songs").at(0).setAt(2, Value::array({12.5, -3, 300.2}));
    week.get("songs").at(1).setAt(2, Value::array({0.4, 254.5, 128}));
    openFreeplay(week);
    // The caller's own variable shows the change because the page works on the same record. Only
    // the selected song is rewritten, so the second keeps its fractions until Down reaches it.
    EXPECT_EQ(core::Json::stringify(week.get("songs").at(0).at(2)), "[13,0,255]");
    EXPECT_EQ(core::Json::stringify(week.get("songs").at(1).at(2)), "[0.4,254.5,128]") << "not selected yet";
    game.press(Key::DOWN);
    EXPECT_EQ(core::Json::stringify(week.get("songs").at(1).at(2)), "[0,255,128]");
}

TEST_F(WeekEditor, EditsOnEitherPageSurviveTheTripToTheOther) {
    WeekEditorState& s = openWeek();
    edit(s, s.weekFileInputText, "mine");
    // A second handle on the same record, which stays usable after the story page itself is gone.
    const Value record = s.weekFile;
    clickButton("Freeplay");
    game.run(1.6);
    WeekEditorFreeplayState* p = game.state<WeekEditorFreeplayState>();
    ASSERT_TRUE(p);
    // Comparing the values, not their JSON, checks identity here: a page that copied the week
    // would lose later edits on the way back.
    EXPECT_TRUE(p->weekFile == record) << "the same record object";
    edit(*p, p->iconInputText, "bf");
    p->UI_box->set_selected_tab_id("Freeplay");
    tap(*p->hideFreeplayCheckbox->box);
    EXPECT_EQ(record.get("hideFreeplay"), Value(true));

    clickButton("Story Mode");
    game.run(1.6);
    WeekEditorState* back = game.state<WeekEditorState>();
    ASSERT_TRUE(back);
    // The file name is not part of the record; it makes the round trip in the static.
    EXPECT_EQ(WeekEditorState::weekFileName, "mine");
    EXPECT_EQ(back->weekFileInputText->get_text(), "mine");
    clickButton("Freeplay");
    game.run(1.6);
    // This is a new page object, so the pointer from the first visit must not be used any more.
    p = game.state<WeekEditorFreeplayState>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->iconInputText->get_text(), "bf");
    EXPECT_TRUE(p->hideFreeplayCheckbox->get_checked());
}

TEST_F(WeekEditor, ALoadedWeekRestartsTheFreeplayPageWithoutTheFade) {
    openFreeplay();
    const std::string path =
        bundled.root.write("week2.json", R"({"weekCharacters": ["dad", "bf", "gf"], "weekName": "Two",
                         "songs": [["Second", "bf", [1, 2, 3]], ["Third", "gf", [4, 5, 6]]]})");
    // The choice is queued before the click, since the dialog takes its answer from the script.
    dialogs().scriptSelect(path);
    clickButton("Load Week");
    // Long enough for the reload but far shorter than the runs used for a faded switch, so a fade
    // would still be seen as a substate below.
    game.run(0.1);
    WeekEditorFreeplayState* p = game.state<WeekEditorFreeplayState>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->weekFile.get("weekName"), Value("Two"));
    EXPECT_FALSE(p->subState()) << "no fade";
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
    EXPECT_EQ(p->curSelected, 0);
    EXPECT_EQ(p->iconInputText->get_text(), "bf");
    EXPECT_EQ(WeekEditorState::weekFileName, "week2");
}

TEST_F(WeekEditor, AWeekWithoutSongsTakesEveryKeyOnTheFreeplayPage) {
    Value week = core::Json::parse(R"({"weekCharacters": [], "weekName": "Empty", "songs": []})");
    WeekEditorFreeplayState& p = openFreeplay(week);
    EXPECT_TRUE(p.grpSongs->members.empty());
    // A snapshot as text: each action up to the comparison has no song to act on and must leave
    // the record exactly as it was.
    const std::string before = core::Json::stringify(week);
    for (int key : {Key::UP, Key::DOWN})
        game.press(key);
    tap(*p.bgColorStepperR->button_minus);
    edit(p, p.iconInputText, "bf");
    lime::system::Clipboard::set_text("1,2,3");
    clickButton("Paste Color");
    EXPECT_EQ(core::Json::stringify(week), before);
    // Copy still answers without a song, with white. Neither the minus click nor the pasted 1,2,3
    // shows in it.
    clickButton("Copy Color");
    EXPECT_EQ(lime::system::Clipboard::get_text(), "255,255,255");
    // This setting belongs to the week and not to a song, so it works with an empty list. It comes
    // after the comparison because it does change the record.
    tap(*p.hideFreeplayCheckbox->box);
    EXPECT_EQ(week.get("hideFreeplay"), Value(true));
    game.press(Key::ESCAPE);
    game.run(1.0);
    EXPECT_TRUE(game.stateIs<states::editors::MasterEditorMenu>());
}

// ---- week files

TEST_F(WeekEditor, ANewWeekSavedUnchangedIsTheDefaultRecordInItsKeyOrder) {
    openWeek();
    const std::string path = bundled.root.file("saved.json");
    dialogs().scriptSelect(path);
    clickButton("Save Week");
    game.step();
    EXPECT_EQ(dialogs().requests().back().suggestedName, "week1.json");
    std::vector<std::pair<int, std::string>> lines = {{0, "{"}, {1, "\"songs\": ["}};
    const std::vector<std::string> songs = {"Tindlewop", "Glissom", "Vorn Hal"};
    // Adds a colour as the writer lays it out, one number per line and one level deeper than its
    // brackets. The key is empty for a song's colour, which is a bare list element.
    auto colour = [&lines](int depth, const std::string& key, bool comma) {
        lines.push_back({depth, key + "["});
        lines.push_back({depth + 1, "146,"});
        lines.push_back({depth + 1, "113,"});
        lines.push_back({depth + 1, "253"});
        lines.push_back({depth, comma ? "]," : "]"});
    };
    for (std::size_t i = 0; i < songs.size(); ++i) {
        lines.push_back({2, "["});
        lines.push_back({3, "\"" + songs[i] + "\","});
        lines.push_back({3, "\"dad\","});
        colour(3, "", false);
        // The last song closes without a comma; the two before it have one.
        lines.push_back({2, i + 1 < songs.size() ? "]," : "]"});
    }
    lines.push_back({1, "],"});
    for (const char* member :
         {"\"hiddenUntilUnlocked\": false,", "\"hideFreeplay\": false,", "\"weekBackground\": \"stage\",",
          "\"difficulties\": \"\",", "\"weekCharacters\": ["})
        lines.push_back({1, member});
    lines.push_back({2, "\"dad\","});
    lines.push_back({2, "\"bf\","});
    lines.push_back({2, "\"gf\""});
    lines.push_back({1, "],"});
    lines.push_back({1, "\"storyName\": \"Your New Week\","});
    lines.push_back({1, "\"weekName\": \"Custom Week\","});
    colour(1, "\"freeplayColor\": ", true);
    lines.push_back({1, "\"hideStoryMode\": false,"});
    lines.push_back({1, "\"weekBefore\": \"primwell\","});
    lines.push_back({1, "\"startUnlocked\": true"});
    lines.push_back({0, "}"});
    // A file that was not written reads as empty text and fails the comparison instead of stopping
    // the test.
    EXPECT_EQ(core::FileSystem::getContent(path).value_or(""), tabbed(lines));
}

TEST_F(WeekEditor, LoadingAcceptsOnlyWeekFilesAndNamesTheNextSave) {
    WeekEditorState& s = openWeek();
    struct Case {
        const char* file;
        const char* text;
        bool accepted;
    };
    // A missing weekName or broken JSON is refused, while missing songs are accepted. The unknown
    // key "extra" is there to show further down that loading and saving keep it.
    const std::vector<Case> cases = {
        {"noname.json", R"({"weekCharacters": ["a", "b", "c"], "storyName": "No"})", false},
        {"broken.json", R"({"weekName": )", false},
        {"nosongs.json", R"({"weekCharacters": ["a", "b", "c"], "weekName": "NoSongs"})", true},
        {"week2.json", R"({"weekCharacters": ["a", "b", "c"], "weekName": "Two", "extra": {"k": [1]}})",
         true},
    };
    // The name expected so far: an accepted file moves it on, a refused one leaves it alone.
    std::string name = "week1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = core::Json::stringify(s.weekFile);
        dialogs().scriptSelect(bundled.root.write(c.file, c.text));
        // Capturing starts before the load so that its messages fall inside.
        core::LogCapture log;
        WeekEditorState::loadWeek();
        // Two frames leave room for both halves: the dialog's answer is turned into loadedWeek,
        // and the page takes it from there.
        game.step();
        game.step();
        EXPECT_TRUE(WeekEditorState::loadedWeek.isNull()) << "taken by the page, or never set";
        EXPECT_FALSE(WeekEditorState::_file);
        if (c.accepted) {
            name = core::StringTools::replace(c.file, ".json", "");
            EXPECT_EQ(core::Json::stringify(s.weekFile), core::Json::stringify(core::Json::parse(c.text)));
            EXPECT_TRUE(log.contains("Successfully loaded file: " + name));
        } else {
            EXPECT_EQ(core::Json::stringify(s.weekFile), before);
            EXPECT_FALSE(log.contains("Successfully loaded"));
            if (std::string(c.file) == "noname.json") {
                EXPECT_FALSE(log.contains("file")) << "silently";
            }
        }
        EXPECT_EQ(WeekEditorState::weekFileName, name);
        EXPECT_EQ(s.weekFileInputText->get_text(), name);
    }
    const std::string out = bundled.root.file("out.json");
    dialogs().scriptSelect(out);
    WeekEditorState::saveWeek(s.weekFile);
    game.step();
    EXPECT_EQ(dialogs().requests().back().suggestedName, "week2.json");
    EXPECT_EQ(core::Json::parse(core::FileSystem::getContent(out).value_or("")).get("extra").get("k").at(0),
              Value(1));

    // A second Load while the first dialog is open takes the slot, but the platform shows one
    // dialog at a time and refuses it; the first choice still loads.
    dialogs().holdOpen(true);
    WeekEditorState::loadWeek();
    dialogs().holdOpen(false);
    // Counted after the first dialog has opened, so an unchanged number proves that the second
    // load opened none.
    const std::size_t opened = dialogs().requests().size();
    WeekEditorState::loadWeek();
    EXPECT_EQ(dialogs().requests().size(), opened);
    // The answer is queued while the dialog is held and delivered by the release below.
    dialogs().script({platform::FileDialogResult::Outcome::Selected,
                      bundled.root.write("week3.json", R"({"weekCharacters": [], "weekName": "Three"})"),
                      {}});
    dialogs().release();
    game.step();
    game.step();
    EXPECT_EQ(s.weekFile.get("weekName"), Value("Three"));
    EXPECT_EQ(WeekEditorState::weekFileName, "week3");
}

TEST_F(WeekEditor, LeavingWhileADialogIsOpenLeavesLoadAndSaveWorkingNextTime) {
    openWeek();
    dialogs().holdOpen(true);
    WeekEditorState::loadWeek();
    dialogs().holdOpen(false);
    game.press(Key::ESCAPE);
    game.run(1.0);
    ASSERT_FALSE(game.stateIs<WeekEditorState>());
    dialogs().release(); // cancelled, with nobody left to hear it
    game.step();

    WeekEditorState& s = openWeek();
    // Counted before the new load: one more request afterwards shows that the dialog abandoned
    // earlier no longer blocks the slot.
    const std::size_t asked = dialogs().requests().size();
    dialogs().script({platform::FileDialogResult::Outcome::Selected,
                      bundled.root.write("week4.json", R"({"weekCharacters": [], "weekName": "Four"})"),
                      {}});
    WeekEditorState::loadWeek();
    game.step();
    game.step();
    EXPECT_EQ(dialogs().requests().size(), asked + 1);
    EXPECT_EQ(s.weekFile.get("weekName"), Value("Four"));
}

TEST_F(WeekEditor, TheGamesWeekReaderReadsBackWhatTheEditorSaved) {
    WeekEditorState& s = openWeek();
    edit(s, s.songsInputText, "One, Two Words");
    edit(s, s.difficultiesInputText, "Easy,Hard");
    // Goes straight into the record to test the escaping: a quote and a backslash must survive
    // being written and read.
    s.weekFile.set("storyName", "Quote \" and \\ back");
    dialogs().scriptSelect(bundled.root.file("weeks/mine.json"));
    // The folder has to exist before the save writes into it; naming the path in the script
    // creates nothing.
    std::filesystem::create_directories(bundled.root.file("weeks"));
    WeekEditorState::saveWeek(s.weekFile);
    game.step();
    const Value read = backend::WeekData::getWeekFile("weeks/mine.json");
    ASSERT_TRUE(read.isObject());
    // The loop below visits just the editor's keys, so a surplus key in the file would be noticed
    // here alone.
    EXPECT_EQ(read.keys(), s.weekFile.keys());
    for (const std::string& key : s.weekFile.keys())
        EXPECT_EQ(core::Json::stringify(read.get(key)), core::Json::stringify(s.weekFile.get(key))) << key;
}

// ---- end to end

TEST_F(WeekEditor, RenameAWeekAndDarkenItsFirstSongThenSaveIt) {
    game.start([] { return core::Ref<flixel::FlxState>(core::make<states::editors::MasterEditorMenu>()); });
    game.step();
    game.run(0.8);
    game.press(Key::DOWN);
    game.press(Key::DOWN);
    game.press(Key::ENTER);
    game.run(1.6);
    WeekEditorState* s = game.state<WeekEditorState>();
    ASSERT_TRUE(s);
    retype(*s->displayNameInputText, "My Week");
    // Enter ends the typing, so that the field no longer holds the keyboard when the test moves
    // on.
    game.press(Key::ENTER);
    EXPECT_EQ(s->txtWeekTitle->get_text(), "MY WEEK");

    clickButton("Freeplay");
    game.run(1.6);
    WeekEditorFreeplayState* p = game.state<WeekEditorFreeplayState>();
    ASSERT_TRUE(p);
    // One click on minus takes 20 off the red part of the selected first song: 146 becomes 126,
    // the number looked for in the saved file.
    tap(*p->bgColorStepperR->button_minus);
    clickButton("Story Mode");
    game.run(1.6);
    ASSERT_TRUE(game.stateIs<WeekEditorState>());

    std::filesystem::create_directories(bundled.root.file("weeks"));
    dialogs().scriptSelect(bundled.root.file("weeks/week1.json"));
    core::LogCapture log;
    clickButton("Save Week");
    game.step();
    game.step();
    const Value saved = backend::WeekData::getWeekFile("weeks/week1.json");
    EXPECT_EQ(saved.get("storyName"), Value("My Week"));
    EXPECT_EQ(saved.get("songs").at(0).at(2).at(0), Value(126));
    // A finished save has to free the dialog slot again.
    EXPECT_FALSE(WeekEditorState::_file);
}

} // namespace
