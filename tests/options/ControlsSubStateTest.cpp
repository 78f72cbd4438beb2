/*
 * Drives the controls page with simulated keys and gamepad buttons and checks that the binding
 * lists in ClientPrefs, the texts in the page's groups and its selection agree. A test opens the
 * page through a PageGame, changing bindings first in the callback when the page has to show them,
 * and lets 0.15 s pass because the page ignores early input. It then walks to a row, opens the
 * rebinding overlay with ENTER or A and feeds it a press or a hold. The binding lists are static
 * and shared, so the tests that run through a table build a new PageGame for each case. Row
 * numbers count selectable rows only, without the headings.
 */
#include "options/ControlsSubState.hpp"

#include "options/OptionsTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedSprite.hpp"

#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using backend::ClientPrefs;
using flixel::FlxG;
using menutest::soundsOf;
using options::ControlsSubState;
using optionstest::startedNow;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

// Selectable rows by position in the keyboard list.
constexpr int kNoteLeft = 0, kReset = 8, kBack = 10, kVolumeUp = 16, kResetRow = 20;

// An action that is missing and one whose list is empty both come back as an empty vector.
std::vector<int> keysOf(const std::string& action) {
    return ClientPrefs::keyBinds.getOr(action, {}).toVector();
}
std::vector<int> buttonsOf(const std::string& action) {
    return ClientPrefs::gamepadBinds.getOr(action, {}).toVector();
}

class ControlsPage : public ::testing::Test {
  protected:
    // Opened and past the first 0.1 s, in which it ignores every key.
    ControlsSubState& open(const std::function<void()>& beforePage = nullptr) {
        // The callback is the place to change bindings that the page should list when it builds
        // its rows.
        ControlsSubState& p = pages.open<ControlsSubState>(beforePage);
        game.run(0.15);
        return p;
    }
    // Walks down only, which still reaches rows above the current one because DOWN on the last row
    // wraps to the first. The limit of 40 presses is more than a full round of the 21 keyboard
    // rows. A failed ASSERT in a helper leaves just the helper, so the calling test would carry
    // on.
    void select(ControlsSubState& p, int row) {
        for (int guard = 0; p.curSelected != row && guard < 40; ++guard)
            game.press(Key::DOWN);
        ASSERT_EQ(p.curSelected, row);
    }
    std::string shown(const ControlsSubState& p, int row, int column) const {
        // Each row owns two neighbouring texts: row 8, column 1 is member 17. The reset row has
        // none, so in keyboard mode row 20 would point at member 40, one past the end.
        return p.grpBinds->members[static_cast<std::size_t>(row * 2 + column)]->get_text();
    }
    // Opens the overlay on a row and column.
    void rebind(ControlsSubState& p, int row, int column) {
        select(p, row);
        // curAlt is true on the second column. RIGHT is pressed only when the page is on the other
        // column, as the selection may already be where it is wanted.
        if (p.curAlt != (column == 1)) game.press(Key::RIGHT);
        game.press(Key::ENTER);
        ASSERT_TRUE(p.binding);
    }

    // Must stay above `game`, which is a reference into it and is bound in declaration order.
    optionstest::PageGame pages;
    test::Game& game = pages.game;
};

TEST_F(ControlsPage, ListsEveryActionInKeyboardModeAndTheGamepadActionsInGamepadMode) {
    ControlsSubState& p = open();
    struct Mode {
        int lastID, selectable, keyRows;
        std::vector<std::string> singleKeyRows; // labels whose second column shows "---"
    };
    // In the order the loop meets them: the page opens in keyboard mode, and the CONTROL press at
    // the end of a pass switches to the next entry. The selectable count is one above the key rows
    // because of the reset row: 20 + 1 and 12 + 1.
    const Mode modes[] = {
        {30, 21, 20, {"Reset", "FreePlay", "Credits", "Mod menu", "Mute", "Key 1", "Key 2"}},
        {18, 13, 12, {"Reset", "Back", "Pause"}},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.lastID);
        EXPECT_EQ(p.lastID, m.lastID);
        EXPECT_EQ(p.curOptions.size(), static_cast<std::size_t>(m.selectable));
        EXPECT_EQ(p.grpBinds->length(), m.keyRows * 2);
        EXPECT_EQ(p.grpBlacks->length(), m.keyRows * 2);
        std::vector<std::string> single;
        for (int k = 0; k < m.keyRows; ++k) {
            EXPECT_NE(shown(p, k, 0), "---");
            // Headings live in grpDisplay and not in grpOptions, so member k is the label of the
            // row whose two names were just read.
            if (shown(p, k, 1) == "---") single.push_back(p.grpOptions->members[k]->get_text());
        }
        EXPECT_EQ(single, m.singleKeyRows);
        // The reset row comes last in grpOptions, after the rows that have bindings, which is why
        // the loop above stops at keyRows.
        EXPECT_EQ(p.grpOptions->members.back()->get_text(), ControlsSubState::defaultKey);
        game.press(Key::CONTROL);
    }
}

TEST_F(ControlsPage, OpensOnTheFirstNoteRowAndStopsScrollingNearBothEnds) {
    // Opened without the usual 0.15 s wait, since the test looks at the rows before they have
    // glided into place.
    ControlsSubState& p = pages.open<ControlsSubState>();
    EXPECT_EQ(soundsOf("scrollMenu"), 1);
    const auto& notes = p.grpDisplay->members[0];
    EXPECT_EQ(notes->get_text(), "NOTES");
    EXPECT_EQ(notes->targetY, -3);
    const auto& left = p.grpOptions->members[0];
    EXPECT_EQ(left->targetY, -2);
    EXPECT_EQ(left->get_alpha(), 1);
    EXPECT_EQ(p.grpOptions->members[1]->get_alpha(), 0.6);
    EXPECT_EQ(p.grpBinds->members[0]->targetY, -2) << "the key names follow their label";
    EXPECT_EQ(p.selectSpr->sprTracker, p.grpBlacks->members[0]);

    // Everything glides up from below into place.
    EXPECT_GT(left->y, FlxG::height);
    EXPECT_GT(p.grpBinds->members[0]->y, FlxG::height);
    game.run(2);
    EXPECT_NEAR(left->x, 200, 0.5);
    // A label rests at 300 + 78 * targetY, here 300 - 156 = 144. The black bars sit 10 px left of
    // the key names and 6 px above the label.
    EXPECT_NEAR(left->y, 300 - 2 * 78, 0.5);
    EXPECT_NEAR(p.grpBinds->members[0]->x, 560, 0.5);
    EXPECT_NEAR(p.grpBinds->members[1]->x, 860, 0.5);
    EXPECT_NEAR(p.grpBlacks->members[1]->x, 850, 0.5);
    EXPECT_NEAR(p.grpBlacks->members[1]->y, left->y - 6, 0.5);
    EXPECT_NEAR(notes->x, (FlxG::width - notes->get_width()) * 0.5, 0.5) << "headings are centred";

    game.press(Key::UP);
    EXPECT_EQ(p.curSelected, kResetRow) << "up from the first row wraps to the reset row";
    const auto& resetRow = p.grpOptions->members.back();
    // The selected row rests at -2 at the top of the list and at 4 at the bottom, so the list
    // holds still at its ends and the highlight moves instead. At 300 + 4 * 78 = 612 the reset row
    // is still on the screen.
    EXPECT_EQ(resetRow->targetY, 4);
    EXPECT_FALSE(p.selectSpr->visible) << "the reset row has no columns to highlight";
    game.press(Key::DOWN);
    EXPECT_EQ(p.curSelected, 0);
    EXPECT_TRUE(p.selectSpr->visible);
}

TEST_F(ControlsPage, SqueezesNamesWiderThanTheColumn) {
    // The long name is set before the page opens, so it goes through the normal building of the
    // rows. The second column holds a short name to show that only the wide one is scaled.
    ControlsSubState& p = open([] { ClientPrefs::keyBinds.set("note_left", {Key::SCROLL_LOCK, Key::A}); });
    const auto& wide = p.grpBinds->members[0];
    EXPECT_EQ(wide->get_text(), "Scroll Lock");
    EXPECT_LT(wide->get_scaleX(), 1);
    EXPECT_NEAR(wide->get_width(), 230, 1);
    EXPECT_EQ(p.grpBinds->members[1]->get_scaleX(), 1);
}

TEST_F(ControlsPage, KeyNamesRestOnTheirRowsAndARenamedOneWhereTheOldOneDid) {
    ControlsSubState& p = open();
    // Names rest at 248 + 78 * targetY, so the first row is at 248 - 156 = 92. Even members belong
    // to the first column and odd ones to the second. startPosition is checked as well, because a
    // rename that moved it would make the name settle in another place.
    auto expectAtRest = [&p] {
        for (std::size_t i = 0; i < p.grpBinds->members.size(); ++i) {
            const auto& name = *p.grpBinds->members[i];
            SCOPED_TRACE(name.get_text());
            EXPECT_EQ(name.startPosition->y, 248);
            EXPECT_NEAR(name.x, i % 2 ? 860 : 560, 0.5);
            EXPECT_NEAR(name.y, 248 + 78 * name.targetY, 0.5);
        }
    };
    game.run(2); // every row at rest
    expectAtRest();
    // Names of different heights and widths, so that a position worked out from the letters would
    // show. They repeat every six members, so the first column gets PgUp, Q and Scroll Lock, and
    // the second the comma, the semicolon and the dashes.
    const char* names[] = {"PgUp", ",", "Q", ";", "Scroll Lock", "---"};
    for (std::size_t i = 0; i < p.grpBinds->members.size(); ++i)
        p.updateBind(static_cast<int>(i), names[i % std::size(names)]);
    game.run(2);
    expectAtRest();
}

TEST_F(ControlsPage, PlayStationPadsDrawTheSquareAndTriangleWithTheirOwnLetters) {
    using flixel::input::gamepad::FlxGamepadModel;
    struct Case {
        FlxGamepadModel model;
        bool gamepadMode;
        const char* image;
    };
    // The special letters need both a PlayStation pad and gamepad mode, so the other two cases
    // drop one condition each.
    const Case cases[] = {
        {FlxGamepadModel::PS4, true, "alphabet_playstation"},
        {FlxGamepadModel::XINPUT, true, "alphabet"},
        {FlxGamepadModel::PS4, false, "alphabet"},
    };
    for (const Case& c : cases) {
        optionstest::PageGame fresh;
        auto& p = fresh.open<ControlsSubState>([&] {
            // The pad is connected before the page opens, so its model is known when the names are
            // built. The bracket keys are bound as well because the square and triangle are
            // written as "[" and "]": in keyboard mode those characters must keep the ordinary
            // letters.
            FlxG::gamepads->addVirtual(c.model);
            ClientPrefs::gamepadBinds.set("note_left", {Pad::X, Pad::Y});
            ClientPrefs::keyBinds.set("note_left", {Key::LBRACKET, Key::RBRACKET});
        });
        fresh.game.run(0.15);
        if (c.gamepadMode) fresh.game.press(Key::CONTROL);
        for (int column = 0; column < 2; ++column) {
            const auto& name = p.grpBinds->members[column];
            SCOPED_TRACE(std::string(c.image) + " " + name->get_text());
            ASSERT_FALSE(name->letters.empty());
            const auto& letter = *name->letters[0];
            EXPECT_EQ(letter.get_image(), c.image);
            if (std::string(c.image) == "alphabet_playstation") {
                EXPECT_EQ(name->get_text(), column == 0 ? "[" : "]");
                // The same glyph on its own, with the hitbox's own offset.
                objects::Alphabet alone(0, 0, name->get_text(), false);
                // The image goes in first, because updateHitbox works out the offset from the
                // current graphic. The page's letter then differs by +4 and -5, and since an
                // offset is subtracted when drawing, it appears 4 px further left and 5 px lower.
                alone.letters[0]->set_image("alphabet_playstation");
                alone.letters[0]->updateHitbox();
                EXPECT_NEAR(letter.offset->x, alone.letters[0]->offset->x + 4, 0.01);
                EXPECT_NEAR(letter.offset->y, alone.letters[0]->offset->y - 5, 0.01);
            }
        }
    }
}

TEST_F(ControlsPage, IgnoresKeysForAMomentThenEscapeOrBClosesIt) {
    for (bool pad : {false, true}) {
        optionstest::PageGame fresh;
        auto& p = fresh.open<ControlsSubState>();
        fresh.game.press(Key::DOWN);
        fresh.game.press(Key::ESCAPE);
        // One more frame, so that a wrongly accepted ESCAPE would have closed the page before it
        // is asked.
        fresh.game.step();
        EXPECT_TRUE(fresh.pageOpen()) << "the first 0.1 s";
        EXPECT_EQ(p.curSelected, 0);
        // These 0.1 s come on top of the frames already spent on the ignored keys, which takes the
        // page past its waiting time.
        fresh.game.run(0.1);
        if (pad)
            fresh.game.padPress(Pad::B);
        else
            fresh.game.press(Key::ESCAPE);
        fresh.game.step();
        EXPECT_FALSE(fresh.pageOpen()) << (pad ? "B" : "ESCAPE");
    }
}

TEST_F(ControlsPage, SwappingTheModeFadesTheBackgroundAndStartsAtTheTop) {
    ControlsSubState& p = open();
    // Moves off the first row and column, so that the return to both after the swap can be seen.
    select(p, 3);
    game.press(Key::RIGHT);
    EXPECT_TRUE(p.curAlt);
    game.press(Key::CONTROL);
    EXPECT_FALSE(p.onKeyboardMode);
    EXPECT_EQ(p.curSelected, 0);
    EXPECT_FALSE(p.curAlt);
    EXPECT_EQ(p.controllerSpr->animation()->get_name(), "gamepad");
    // Partway through the fade, so the colour has to differ from both ends. The waits of 0.6 s
    // further down are long enough for it to finish.
    game.run(0.25);
    const flixel::util::FlxColor midway = p.bg->get_color();
    EXPECT_NE(midway, p.keyboardColor);
    EXPECT_NE(midway, p.gamepadColor);

    // A second swap mid-fade goes back from where the first one got to.
    game.padPress(Pad::LEFT_SHOULDER);
    EXPECT_TRUE(p.onKeyboardMode);
    const flixel::util::FlxColor start = p.bg->get_color();
    // The shoulder press itself lets the new fade run a little, hence a margin of 12 and not
    // equality. A fade that restarted from the full gamepad colour would begin away from the
    // midway one.
    EXPECT_LE(std::abs(int(start.red()) - int(midway.red())), 12);
    game.run(0.6);
    EXPECT_EQ(p.bg->get_color(), p.keyboardColor);
    game.padPress(Pad::RIGHT_SHOULDER);
    game.run(0.6);
    EXPECT_EQ(p.bg->get_color(), p.gamepadColor);
}

// Each case sets one action's list, rebinds one column and compares both the stored list and the
// two texts. The stored list has no gaps, while shownAfter always has two entries, with "---" for
// an empty column.
TEST_F(ControlsPage, CapturesTheNextKeyIntoTheSelectedColumn) {
    struct Case {
        const char* name;
        int row, column;
        std::vector<int> before;
        std::function<void(test::Game&)> input;
        std::vector<int> after;
        std::vector<std::string> shownAfter;
        const char* sound;
    };
    auto press = [](int key) { return [key](test::Game& g) { g.press(key); }; };
    // ESCAPE and Backspace mean one thing when tapped and another when held, so the overlay can't
    // decide until release or until enough time has passed: 0.2 and 0.3 s count as taps here, 0.6
    // s as a hold. The last step lets the page see the release.
    auto holdFor = [](int key, double seconds) {
        return [key, seconds](test::Game& g) {
            g.hold(key);
            g.run(seconds);
            g.release(key);
            g.step();
        };
    };
    // When LEFT is put in the first column of {A, LEFT}, both columns would hold it, so the second
    // is emptied and {LEFT} remains. With an empty list the chosen column makes no difference: T
    // picked for the second column becomes the first entry and shows in the first column.
    const Case cases[] = {
        {"F binds at once",
         kNoteLeft,
         0,
         {Key::A, Key::LEFT},
         press(Key::F),
         {Key::F, Key::LEFT},
         {"F", "Left"},
         "confirmMenu"},
        {"ESCAPE tapped binds on release",
         kNoteLeft,
         1,
         {Key::A, Key::LEFT},
         holdFor(Key::ESCAPE, 0.3),
         {Key::A, Key::ESCAPE},
         {"A", "Escape"},
         "confirmMenu"},
        {"ESCAPE held cancels",
         kNoteLeft,
         0,
         {Key::A, Key::LEFT},
         holdFor(Key::ESCAPE, 0.6),
         {Key::A, Key::LEFT},
         {"A", "Left"},
         "cancelMenu"},
        {"Backspace held deletes",
         kNoteLeft,
         0,
         {Key::A, Key::LEFT},
         holdFor(Key::BACKSPACE, 0.6),
         {Key::LEFT},
         {"---", "Left"},
         "cancelMenu"},
        {"Backspace tapped binds",
         kNoteLeft,
         0,
         {Key::A, Key::LEFT},
         holdFor(Key::BACKSPACE, 0.2),
         {Key::BACKSPACE, Key::LEFT},
         {"BckSpc", "Left"},
         "confirmMenu"},
        {"the other column's copy is emptied",
         kNoteLeft,
         0,
         {Key::A, Key::LEFT},
         press(Key::LEFT),
         {Key::LEFT},
         {"Left", "---"},
         "confirmMenu"},
        {"a second key after one",
         kReset,
         1,
         {Key::R},
         press(Key::T),
         {Key::R, Key::T},
         {"R", "T"},
         "confirmMenu"},
        {"the only key replaced", kReset, 0, {Key::R}, press(Key::T), {Key::T}, {"T", "---"}, "confirmMenu"},
        {"the second column of an empty list",
         kReset,
         1,
         {},
         press(Key::T),
         {Key::T},
         {"T", "---"},
         "confirmMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        optionstest::PageGame fresh;
        const std::string action = c.row == kReset ? "reset" : "note_left";
        auto& p = fresh.open<ControlsSubState>([&] { ClientPrefs::keyBinds.set(action, c.before); });
        fresh.game.run(0.15);
        // The same walk as select(), written out because that helper presses keys in the fixture's
        // own game and not in the fresh one.
        for (int guard = 0; p.curSelected != c.row && guard < 40; ++guard)
            fresh.game.press(Key::DOWN);
        if (c.column == 1) fresh.game.press(Key::RIGHT);
        fresh.game.press(Key::ENTER);
        ASSERT_TRUE(p.binding);
        EXPECT_EQ(p.bindingText->get_text(), c.row == kReset ? "Rebinding Reset" : "Rebinding Note Left");
        c.input(fresh.game);
        EXPECT_FALSE(p.binding);
        EXPECT_EQ(keysOf(action), c.after);
        EXPECT_EQ(shown(p, c.row, 0), c.shownAfter[0]);
        EXPECT_EQ(shown(p, c.row, 1), c.shownAfter[1]);
        EXPECT_GE(soundsOf(c.sound), 1);
        // ui_left holds the same two keys as note_left, so this would fail if the search for
        // duplicates went beyond the action being bound.
        EXPECT_EQ(keysOf("ui_left"), (std::vector<int>{Key::A, Key::LEFT}))
            << "other actions keep their keys";
    }
}

// After the delete the stored list is just {LEFT}, but the page keeps the gap on screen until it
// builds its rows again.
TEST_F(ControlsPage, ADeletedFirstKeyMovesUpAtTheNextRebuild) {
    ControlsSubState& p = open();
    rebind(p, kNoteLeft, 0);
    game.hold(Key::BACKSPACE);
    game.run(0.6);
    game.release(Key::BACKSPACE);
    game.step();
    EXPECT_EQ(shown(p, 0, 0), "---");
    EXPECT_EQ(shown(p, 0, 1), "Left");
    // Swapping to gamepad mode and back rebuilds the texts from the list, where LEFT is now the
    // first entry.
    game.press(Key::CONTROL);
    game.press(Key::CONTROL);
    EXPECT_EQ(shown(p, 0, 0), "Left");
    EXPECT_EQ(shown(p, 0, 1), "---");
}

TEST_F(ControlsPage, GamepadModeCapturesTriggersOnPressAndBOrBackOnRelease) {
    struct Case {
        const char* name;
        std::function<void(test::Game&)> input;
        std::vector<int> after;
    };
    // The list starts as {DPAD_LEFT, X} and the first column is rebound. B and BACK have a hold
    // meaning too, so their taps need another frame for the release to be seen, while triggers and
    // face buttons bind within the press.
    const Case cases[] = {
        {"left trigger", [](test::Game& g) { g.padPress(Pad::LEFT_TRIGGER); }, {Pad::LEFT_TRIGGER, Pad::X}},
        {"right trigger",
         [](test::Game& g) { g.padPress(Pad::RIGHT_TRIGGER); },
         {Pad::RIGHT_TRIGGER, Pad::X}},
        {"a face button", [](test::Game& g) { g.padPress(Pad::Y); }, {Pad::Y, Pad::X}},
        {"B tapped",
         [](test::Game& g) {
             g.padPress(Pad::B);
             g.step();
         },
         {Pad::B, Pad::X}},
        {"BACK tapped",
         [](test::Game& g) {
             g.padPress(Pad::BACK);
             g.step();
         },
         {Pad::BACK, Pad::X}},
        {"B held cancels",
         [](test::Game& g) {
             g.padDown(Pad::B);
             g.run(0.6);
             g.padUp(Pad::B);
             g.step();
         },
         {Pad::DPAD_LEFT, Pad::X}},
        {"BACK held deletes",
         [](test::Game& g) {
             g.padDown(Pad::BACK);
             g.run(0.6);
             g.padUp(Pad::BACK);
             g.step();
         },
         {Pad::X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        optionstest::PageGame fresh;
        auto& p = fresh.open<ControlsSubState>();
        fresh.game.run(0.15);
        fresh.game.press(Key::CONTROL);
        // A opens the overlay and is itself a bindable button, so the ASSERT also shows that the
        // opening press is not captured.
        fresh.game.padPress(Pad::A);
        ASSERT_TRUE(p.binding);
        c.input(fresh.game);
        EXPECT_FALSE(p.binding);
        EXPECT_EQ(buttonsOf("note_left"), c.after);
        EXPECT_EQ(keysOf("note_left"), (std::vector<int>{Key::A, Key::LEFT}))
            << "the keyboard list is left alone";
    }
}

TEST_F(ControlsPage, DeletingAKeyLeavesTheGamepadListAlone) {
    ControlsSubState& p = open();
    // The back row has a list for each device. The gamepad one holds a single button, so a delete
    // that reached it would leave it empty.
    rebind(p, kBack, 0);
    game.hold(Key::BACKSPACE);
    game.run(0.6);
    game.release(Key::BACKSPACE);
    game.step();
    EXPECT_EQ(keysOf("back"), (std::vector<int>{Key::ESCAPE}));
    EXPECT_EQ(buttonsOf("back"), (std::vector<int>{Pad::B}));
}

TEST_F(ControlsPage, TheResetRowRestoresOnlyTheDeviceShown) {
    ControlsSubState& p = open([] {
        // The defaults are loaded while both lists are still unchanged, as the reset below has to
        // bring back A and Left and not J.
        ClientPrefs::loadDefaultKeys();
        ClientPrefs::keyBinds.set("note_left", {Key::J});
        ClientPrefs::gamepadBinds.set("note_left", {Pad::LEFT_TRIGGER});
    });
    game.press(Key::UP);
    ASSERT_EQ(p.curSelected, kResetRow);
    game.frames(3);
    game.press(Key::ENTER);
    EXPECT_EQ(startedNow("scrollMenu"), 2);
    EXPECT_EQ(startedNow("cancelMenu"), 1);
    EXPECT_EQ(p.curSelected, kResetRow) << "the reset row stays selected";
    EXPECT_EQ(keysOf("note_left"), (std::vector<int>{Key::A, Key::LEFT}));
    EXPECT_EQ(buttonsOf("note_left"), (std::vector<int>{Pad::LEFT_TRIGGER}));
    EXPECT_EQ(shown(p, 0, 0), "A");

    // The keyboard list is changed again behind the page's back, so the gamepad reset has
    // something it must leave alone.
    ClientPrefs::keyBinds.set("note_left", {Key::J});
    game.press(Key::CONTROL);
    // The swap put the selection back on the first row, and UP wraps from there to the reset row.
    game.press(Key::UP);
    game.press(Key::ENTER);
    EXPECT_EQ(buttonsOf("note_left"), (std::vector<int>{Pad::DPAD_LEFT, Pad::X}));
    EXPECT_EQ(keysOf("note_left"), (std::vector<int>{Key::J}));
}

TEST_F(ControlsPage, VolumeKeysRestWhileTheOverlayIsUpAndANewOneWorksAfter) {
    ControlsSubState& p = open();
    auto& sound = *FlxG::sound;
    select(p, kVolumeUp);
    // The test changes the shared sound front end, so the old volume is kept and put back at the
    // end. Starting at 0.5 leaves room for a change in either direction.
    const double volume = sound.get_volume();
    sound.set_volume(0.5);
    // Held before the overlay opens, so that only its release falls under the overlay.
    game.hold(Key::PLUS);
    game.press(Key::ENTER);
    ASSERT_TRUE(p.binding);
    EXPECT_TRUE(sound.volumeUpKeys.empty());
    EXPECT_TRUE(sound.muteKeys.empty());
    game.release(Key::PLUS); // a volume key let go under the overlay
    game.step();
    EXPECT_EQ(sound.get_volume(), 0.5);
    EXPECT_TRUE(p.binding) << "a release of an ordinary key is not taken";

    game.press(Key::K);
    EXPECT_FALSE(p.binding);
    // Closing the overlay gives the volume keys back with the new binding in place: K took the
    // first column and PLUS stays in the second.
    EXPECT_EQ(sound.volumeUpKeys, (std::vector<int>{Key::K, Key::PLUS}));
    // Lets the K press that made the binding pass first, so that the next one is a separate press
    // acting as a volume key.
    game.step();
    game.press(Key::K);
    game.step();
    EXPECT_GT(sound.get_volume(), 0.5);
    sound.set_volume(volume);
}

} // namespace
