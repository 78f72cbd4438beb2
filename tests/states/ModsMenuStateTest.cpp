/*
 * Drives the mods menu inside a simulated game: it sets up mod folders and a list file, opens the
 * menu, feeds it keys, clicks and wheel turns, and compares its public fields, its rows and the
 * saved file with fixed expectations. The fixture owns one game, and the tests whose cases would
 * disturb one another build a fresh game per case. The order of calls matters: folders and list
 * come first, then the menu opens, then input follows. Mouse and wheel input takes effect with the
 * next step of the game, and a change of state is likewise checked after a further step or run.
 */
#include "states/ModsMenuState.hpp"

#include "states/ModsMenuTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/ModListRecord.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "options/ModSettingsSubState.hpp"
#include "states/FlashingState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/MenuButton.hpp"
#include "states/ModItem.hpp"
#include "states/TitleState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/FileSystem.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using flixel::FlxG;
using states::ModsMenuState;
namespace Key = flixel::input::keyboard::FlxKey;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so the game, its mods folder and its list file
// start afresh every time. The helpers that open the menu return a reference to the live state; it
// must not be used once the game has switched to another state.
class ModsMenu : public ::testing::Test {
  protected:
    // Folders under mods/ (fixtures where one exists) and the list file naming them.
    ModsMenuState& openWith(std::initializer_list<const char*> folders, const std::string& list,
                            std::optional<std::string> startMod = std::nullopt) {
        // Folders first, then the list, then the menu, because the menu takes its rows from what
        // is on disk while it opens.
        bundled.install(folders);
        bundled.writeList(list);
        return bundled.open(std::move(startMod));
    }
    // Plain folders m00, m01, ... all enabled.
    ModsMenuState& openPlain(int count) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string folder = plainName(i);
            fs::create_directories(fs::path(bundled.root.path()) / "mods" / folder);
            // The line feed goes in front of every entry but the first, so the text has no
            // trailing line: a count of 2 gives "m00|1\nm01|1".
            list += (i ? "\n" : "") + folder + "|1";
        }
        bundled.writeList(list);
        return bundled.open();
    }
    // The empty screen, with the generator seeded so that its one draw of 0.1 % comes out as asked.
    ModsMenuState& openEmpty(bool insult) {
        // Tries seeds 1, 2, 3 and so on with a throwaway generator until its first draw matches.
        // Asking for false nearly always stops at 1; asking for true takes about a thousand tries
        // on average.
        int seed = 1;
        while (flixel::math::FlxRandom(seed).bool_(0.1) != insult)
            seed++;
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        // The seed is set inside the factory, right before the state is made, so draws made
        // earlier during the boot cannot shift the one the menu takes. It is captured by value.
        game.boot([seed]() -> core::Ref<flixel::FlxState> {
            FlxG::random->setInitialSeed(seed);
            return core::make<ModsMenuState>();
        });
        return bundled.menu();
    }
    // Pads numbers below 10 to two digits, so that order by name equals order by number up to 99:
    // m09 sorts before m10.
    static std::string plainName(int i) { return (i < 10 ? "m0" : "m") + std::to_string(i); }

    void clickRow(int index) {
        double x, y;
        // Fills x and y through references, so the click lands on wherever the row is at this
        // moment, scrolling included.
        bundled.rowCentre(index, x, y);
        game.click(x, y);
    }
    // Asks for the current menu on each call and returns a copy, so a result taken before a drag
    // does not change with it.
    std::vector<std::string> order() const { return bundled.menu().modsList.all; }

    modstest::ModsGame bundled;
    // Refers into bundled, so bundled has to stay declared above it: members are constructed in
    // the order of their declaration.
    test::Game& game = bundled.game;
};

// ---- the list file ----------------------------------------------------------------------------

TEST_F(ModsMenu, LeavingUnchangedWritesTheListBackExactly) {
    // The disabled entry sits between two enabled ones, so the exact comparison also shows that
    // saving neither groups entries by state nor adds a line feed at the end.
    openWith({"a", "b", "c"}, "a|1\nb|0\nc|1");
    game.press(Key::ESCAPE);
    EXPECT_EQ(bundled.listFile(), "a|1\nb|0\nc|1");
}

TEST_F(ModsMenu, SavingLeavesOutNamesALineCannotHold) {
    struct Case {
        const char* name;
        std::vector<std::string> all;
        std::vector<std::string> disabled;
        const char* file;
        bool traced;
    };
    // A line is the name, a bar and 1 or 0. A name with a bar or a line break would break up that
    // form: "c\nd" would spread over two lines. Such names are left out with a trace, a blank one
    // is left out silently, and spaces around a real name are kept.
    const Case cases[] = {
        {"blank name", {"a", "   ", "c"}, {}, "a|1\nc|1", false},
        {"padded name kept as is", {" x ", "b"}, {"b"}, " x |1\nb|0", false},
        {"bar in the name", {"a", "a|b"}, {}, "a|1", true},
        {"line feed in the name", {"c\nd", "e"}, {"e"}, "e|0", true},
        {"carriage return in the name", {"f\rg", "h"}, {}, "h|1", true},
    };
    ModsMenuState& menu = openWith({"a"}, "a|1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case, so that a message from an earlier case cannot satisfy the check
        // of a later one.
        core::LogCapture log;
        // The enabled list is left as it was when the menu opened. The name " x " is not in it and
        // still gets a 1, so the saved flag depends on whether the name is among the disabled
        // ones.
        menu.modsList.all = c.all;
        menu.modsList.disabled = c.disabled;
        menu.saveTxt();
        EXPECT_EQ(bundled.listFile(), c.file);
        EXPECT_EQ(log.contains("cannot be written in the list"), c.traced);
    }
}

// Covers the other way in: names that come from folders on disk and not from the menu's own list.
// The update is called by hand first, so the file and the trace can be checked before a menu
// exists.
TEST_F(ModsMenu, FolderNamesALineCannotHoldNeverReachTheList) {
    bundled.install({"good", "bad|1", "two\nlines"});
    core::LogCapture log;
    backend::Mods::updateModList();
    EXPECT_EQ(bundled.listFile(), "good|1");
    EXPECT_TRUE(log.contains("bad|1"));
    ModsMenuState& menu = bundled.open();
    EXPECT_EQ(menu.modsList.all, (std::vector<std::string>{"good"}));
}

TEST_F(ModsMenu, AFailedSaveLeavesTheOldFileWholeAndStillLeaves) {
    ModsMenuState& menu = openWith({"a", "b"}, "a|1\nb|1");
    // Without this move the old and the new list would be the same text and the check below would
    // prove nothing; a save that went through would give "b|1\na|1".
    menu.moveModToPosition(std::string("b"), 0);
    core::FileSystem::simulateFailureBeforeRename(true);
    game.press(Key::ESCAPE);
    // Switched off at once, because the setting does not belong to the fixture and would make
    // later saves fail as well.
    core::FileSystem::simulateFailureBeforeRename(false);
    EXPECT_EQ(bundled.listFile(), "a|1\nb|1");
    // The switch to the main menu is complete only after a further step.
    game.step();
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
}

// ---- keyboard and wheel -------------------------------------------------------------------------

TEST_F(ModsMenu, MoveButtonsWrapAroundTheEnds) {
    struct Case {
        const char* name;
        int selected;
        int button;
        std::vector<std::string> order;
        int after;
    };
    // Buttons 0, 1 and 2 move the selected mod to the top, up and down. Moving past an end takes
    // the mod round to the other end while the rest keep their order: m02 moved down from the last
    // place gives m02, m00, m01, and the selection goes with it to 0.
    const Case cases[] = {
        {"first up goes last", 0, 1, {"m01", "m02", "m00"}, 2},
        {"last down goes first", 2, 2, {"m02", "m00", "m01"}, 0},
        {"middle to the top", 1, 0, {"m01", "m00", "m02"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modstest::ModsGame fresh;
        std::string list;
        for (int i = 0; i < 3; ++i) {
            fs::create_directories(fs::path(fresh.root.path()) / "mods" / plainName(i));
            list += (i ? "\n" : "") + plainName(i) + "|1";
        }
        fresh.writeList(list);
        ModsMenuState& menu = fresh.open(plainName(c.selected));
        fresh.game.press(Key::RIGHT);
        // The first press of the right key went from the list to button 0, so k more presses reach
        // button k.
        for (int k = 0; k < c.button; ++k)
            fresh.game.press(Key::RIGHT);
        ASSERT_EQ(menu.curSelectedButton, c.button);
        fresh.game.press(Key::ENTER);
        EXPECT_EQ(menu.modsList.all, c.order);
        EXPECT_EQ(menu.curSelectedMod, c.after);
        // The row stays selected but loses its highlight, since the focus is on the buttons.
        EXPECT_FALSE(menu.rowAt(c.after)->selectBg->visible);
    }
}

// With a single mod there is nowhere to move it, so the three move buttons are off, a drag does
// not start, and stepping up or down does not even pass the focus to the buttons on the left, as
// it does in a longer list. The right key still works.
TEST_F(ModsMenu, WithOneModTheListIgnoresEverythingButTheWayToTheStrip) {
    ModsMenuState& menu = openWith({"alpha"}, "alpha|1");
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(menu.buttons[k]->get_enabled());

    double x, y;
    bundled.rowCentre(0, x, y);
    game.moveMouse(x, y);
    game.mouseDown();
    game.step();
    // A press followed by a clear movement, which in a longer list picks the row up.
    game.moveMouse(x + 30, y + 200);
    game.step();
    game.mouseUp();
    game.step();
    EXPECT_FALSE(menu.holdingMod);
    for (int key : {Key::UP, Key::DOWN, Key::HOME, Key::END})
        game.press(key);
    game.wheel(-1);
    game.step();
    EXPECT_EQ(menu.curSelectedMod, 0);
    EXPECT_TRUE(menu.hoveringOnMods);

    game.press(Key::RIGHT);
    EXPECT_FALSE(menu.hoveringOnMods);
    EXPECT_EQ(menu.curSelectedButton, 0);
    // The focus may rest on a disabled button: buttons[0] was checked to be off above and is still
    // the one returned.
    EXPECT_EQ(menu.getButton(), menu.buttons[0].get());
    EXPECT_FALSE(menu.rowAt(0)->selectBg->visible);
}

// A plain step off the top goes to the toggle-all button and one off the bottom to the reload
// button. With Shift held the selection stops at the end and the focus stays in the list.
TEST_F(ModsMenu, SteppingPastTheListEndsMovesTheFocusToTheButtons) {
    ModsMenuState& menu = openPlain(3);
    game.press(Key::UP);
    EXPECT_FALSE(menu.hoveringOnMods);
    EXPECT_EQ(menu.curSelectedButton, ModsMenuState::kToggleAll);
    EXPECT_TRUE(menu.buttonDisableAll->get_onFocus());
    game.press(Key::DOWN);
    EXPECT_TRUE(menu.hoveringOnMods);
    EXPECT_EQ(menu.curSelectedMod, 0);

    game.press(Key::END);
    EXPECT_EQ(menu.curSelectedMod, 2);
    game.hold(Key::SHIFT);
    game.press(Key::DOWN);
    EXPECT_TRUE(menu.hoveringOnMods);
    EXPECT_EQ(menu.curSelectedMod, 2);
    game.release(Key::SHIFT);
    // One step with Shift up, so that the next press counts as a plain step and not as a clamped
    // one.
    game.step();

    game.press(Key::DOWN);
    EXPECT_FALSE(menu.hoveringOnMods);
    EXPECT_EQ(menu.curSelectedButton, ModsMenuState::kReload);
    EXPECT_TRUE(menu.buttonReload->get_onFocus());
    EXPECT_FALSE(menu.rowAt(2)->selectBg->visible);

    // Going up from the reload button enters the list at row 0, although row 2 was the last one
    // selected.
    game.press(Key::UP);
    EXPECT_TRUE(menu.hoveringOnMods);
    EXPECT_EQ(menu.curSelectedMod, 0);
    EXPECT_TRUE(menu.rowAt(0)->selectBg->visible);
    EXPECT_FALSE(menu.buttonReload->get_onFocus());
}

TEST_F(ModsMenu, StartModSelectsItsRow) {
    struct Case {
        std::optional<std::string> start;
        int selected;
    };
    // A name that is not in the list is treated like no name: the first row is selected.
    const Case cases[] = {{std::string("m02"), 2}, {std::string("nowhere"), 0}, {std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.value_or("<none>"));
        modstest::ModsGame fresh;
        for (int i = 0; i < 3; ++i)
            fs::create_directories(fs::path(fresh.root.path()) / "mods" / plainName(i));
        // No list file is written here, so the three rows come from the folders alone.
        ModsMenuState& menu = fresh.open(c.start);
        EXPECT_EQ(menu.curSelectedMod, c.selected);
        EXPECT_TRUE(menu.rowAt(c.selected)->selectBg->visible);
        EXPECT_DOUBLE_EQ(menu.rowAt(c.selected)->get_alpha(), 1);
    }
}

// The name is drawn at 0.8 of its natural size unless that exceeds 620 wide, which happens above a
// natural width of 775. The height shrinks less than the width: at a width of 1000 the scales are
// 0.62 across and min(0.837, 0.8) = 0.8 down; at 2000 they are 0.31 and 0.4185.
TEST_F(ModsMenu, TheSelectedModsNameIsSqueezedToItsFieldByItsOwnWidthBothWays) {
    const std::string shortName = "Ab", longName = "An Extremely Long Mod Name For Probing";
    const fs::path mods = fs::path(bundled.root.path()) / "mods";
    for (const auto& [folder, name] : {std::pair{"short", shortName}, std::pair{"long", longName}}) {
        fs::create_directories(mods / folder);
        // The shown name comes from pack.json and differs from the folder name, which is what the
        // list file uses.
        core::FileSystem::saveContent((mods / folder / "pack.json").string(), "{\"name\": \"" + name + "\"}");
    }
    bundled.writeList("short|1\nlong|1");
    ModsMenuState& menu = bundled.open();

    // The name's width at scale 1, from a text of its own.
    auto naturalWidth = [](const std::string& name) {
        auto probe = core::make<objects::Alphabet>(0, 0, name, true);
        return probe->get_width();
    };
    auto expectFitted = [&](const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_EQ(menu.modName->get_text(), name);
        const double s = std::min(620 / naturalWidth(name), 0.8);
        EXPECT_NEAR(menu.modName->get_scaleX(), s, 1e-4);
        EXPECT_NEAR(menu.modName->get_scaleY(), std::min(1.35 * s, 0.8), 1e-4);
        EXPECT_LE(menu.modName->get_width(), 620 + 1e-6);
        // The vertical middle stays at modNameInitialY whatever the scale, so y has to be worked
        // out again whenever the height changes.
        EXPECT_NEAR(menu.modName->y + menu.modName->get_height() / 2, menu.modNameInitialY, 1e-6);
    };
    expectFitted(shortName);
    menu.changeSelectedMod(1);
    expectFitted(longName);
    // Makes sure the long name really needs squeezing: a scale under 0.5 means a natural width of
    // more than 1240.
    EXPECT_LT(menu.modName->get_scaleX(), 0.5);
    menu.changeSelectedMod(-1);
    // Back to the short name after the long one: a fit based on the previous name's width or scale
    // would leave it squeezed.
    expectFitted(shortName);
    EXPECT_DOUBLE_EQ(menu.modName->get_scaleX(), 0.8);
}

TEST_F(ModsMenu, HoldingAKeyRepeatsEightStepsASecondAfterHalfASecond) {
    // Fourteen rows leave room for the ten steps below, so the count is not cut short by the end
    // of the list.
    ModsMenuState& menu = openPlain(14);
    game.hold(Key::DOWN);
    game.step();
    EXPECT_EQ(menu.curSelectedMod, 1);
    game.run(0.45);
    EXPECT_EQ(menu.curSelectedMod, 1);
    game.run(0.1); // the hold passes half a second
    EXPECT_EQ(menu.curSelectedMod, 2);
    // After the first repeat at half a second the next ones come every 0.125 s. By about 1.55 s
    // that is one step for the press, one at 0.5 s and eight more, which makes row 10.
    game.run(1.0);
    EXPECT_EQ(menu.curSelectedMod, 10);
    game.release(Key::DOWN);
    game.step();
    EXPECT_DOUBLE_EQ(menu.holdTime, 0);
}

// A negative notch goes down the list. Shift makes a notch worth four rows, and unlike the arrow
// keys the wheel does not pass the focus to the buttons at an end.
TEST_F(ModsMenu, WheelStepsFourWithShiftAndClampsAtTheEnds) {
    ModsMenuState& menu = openPlain(14);
    struct Case {
        float notches;
        bool shift;
        int selected;
    };
    // The cases build on one another, so their order matters: 0 to 1, then 5, then 5 + 12 = 17
    // held at 13, still 13, then 9, then 1, then 1 - 4 = -3 held at 0.
    const Case cases[] = {{-1, false, 1}, {-1, true, 5}, {-3, true, 13}, {-1, false, 13},
                          {1, true, 9},   {2, true, 1},  {1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        if (c.shift) game.hold(Key::SHIFT);
        game.wheel(c.notches);
        game.step();
        if (c.shift) game.release(Key::SHIFT);
        // Steps once more with Shift released, so that it does not carry over into the next case.
        game.step();
        EXPECT_EQ(menu.curSelectedMod, c.selected);
        EXPECT_TRUE(menu.hoveringOnMods);
    }
}

// Five rows show at a time, two on either side of centerMod. The centre stays between 2 and count
// - 3, so ten rows at the end give 7 and rows 5 to 9, with no empty slots below the last row.
TEST_F(ModsMenu, RowsScrollToKeepTheSelectionInTheWindow) {
    ModsMenuState& menu = openPlain(10);
    game.press(Key::END);
    EXPECT_EQ(menu.centerMod, 7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(menu.rowAt(i)->visible, i >= 5) << i;
    // Slots start at 45 and lie 86 apart, so the last row sits in the fifth slot, at 389.
    EXPECT_DOUBLE_EQ(menu.rowAt(9)->y, 45 + 86 * 4);
    game.press(Key::HOME);
    EXPECT_EQ(menu.centerMod, 2);
    EXPECT_DOUBLE_EQ(menu.rowAt(0)->y, 45);
    EXPECT_FALSE(menu.rowAt(5)->visible);
}

// ---- mouse ------------------------------------------------------------------------------------

TEST_F(ModsMenu, PressOnARowSelectsItAndDraggingMovesItOverAnother) {
    ModsMenuState& menu = openPlain(4);
    game.press(Key::RIGHT); // the focus on the strip; a press brings it back
    clickRow(2);
    EXPECT_TRUE(menu.hoveringOnMods);
    EXPECT_EQ(menu.curSelectedMod, 2);
    EXPECT_FALSE(menu.buttons[0]->get_onFocus());

    double x, y, tx, ty;
    bundled.rowCentre(0, x, y);
    // The target is read before the drag starts, because the rows change places once the dragged
    // one crosses them.
    bundled.rowCentre(2, tx, ty);
    game.moveMouse(x, y);
    game.mouseDown();
    game.step();
    // A few pixels of movement with the button held are enough for the row to count as picked up.
    game.moveMouse(x + 4, y + 2);
    game.step();
    EXPECT_TRUE(menu.holdingMod);
    game.moveMouse(tx, ty);
    game.step();
    // The dragged mod is taken out and put in at the target, not swapped with it: m01 and m02 both
    // move up one place.
    EXPECT_EQ(order(), (std::vector<std::string>{"m01", "m02", "m00", "m03"}));
    EXPECT_EQ(menu.curSelectedMod, 2);
    // The dragged row follows the pointer.
    EXPECT_NEAR(menu.rowAt(2)->y, ty - menu.mouseOffsets->y, 0.5);
    game.mouseUp();
    game.step();
    EXPECT_FALSE(menu.holdingMod);
    // On release the row drops into its slot, 45 + 172 = 217, whatever the pointer's exact
    // position was.
    EXPECT_DOUBLE_EQ(menu.rowAt(2)->y, 45 + 86 * 2);
}

TEST_F(ModsMenu, DraggingPastTheListMovesOnePlacePerInterval) {
    struct Case {
        double distance;
        double interval;
    };
    // t = 0.5 - d/100, held between 0.2 and 0.5 s.
    const Case cases[] = {{1, 0.49}, {15, 0.35}, {40, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        modstest::ModsGame fresh;
        for (int i = 0; i < 4; ++i)
            fs::create_directories(fs::path(fresh.root.path()) / "mods" / plainName(i));
        ModsMenuState& menu = fresh.open(plainName(3));
        double x, y;
        fresh.rowCentre(3, x, y);
        fresh.game.moveMouse(x, y);
        fresh.game.mouseDown();
        fresh.game.step();
        // Row 3 was already selected when the menu opened, and here the press alone picks it up,
        // without a movement.
        ASSERT_TRUE(menu.holdingMod);

        fresh.game.moveMouse(x, menu.bgList->y - c.distance);
        double held = 0;
        // The limit of one second ends the loop if the row does not move, so a failure shows up in
        // the checks below and not as a hang.
        while (menu.curSelectedMod == 3 && held < 1) {
            fresh.game.step();
            held += test::Game::kFrame;
        }
        EXPECT_EQ(menu.curSelectedMod, 2);
        EXPECT_GE(held, c.interval - 1e-6);
        // Time is counted in whole frames, so the move may come up to one frame after the exact
        // interval.
        EXPECT_LT(held, c.interval + test::Game::kFrame + 1e-6);
        // Counting starts again from zero, which shows that the second place takes a full new
        // interval at most, plus a frame.
        held = 0;
        while (menu.curSelectedMod == 2 && held < 1) {
            fresh.game.step();
            held += test::Game::kFrame;
        }
        EXPECT_EQ(menu.curSelectedMod, 1);
        EXPECT_LT(held, c.interval + test::Game::kFrame + 1e-6);
        EXPECT_EQ(menu.modsList.all[1], plainName(3));
        fresh.game.mouseUp();
        fresh.game.step();
    }
}

// A key press while the mouse button is down ends the claim of that press on the list. Otherwise
// the newly selected row would be dragged off by a pointer that did not pick it.
TEST_F(ModsMenu, KeyboardSelectionBlocksTheDragUntilANewPress) {
    ModsMenuState& menu = openPlain(4);
    double x, y;
    bundled.rowCentre(0, x, y);
    game.moveMouse(x, y);
    game.mouseDown();
    game.step();
    game.mouseUp();
    game.step();
    game.mouseDown();
    game.step();
    game.press(Key::DOWN); // the button stays down
    EXPECT_EQ(menu.curSelectedMod, 1);
    bundled.rowCentre(1, x, y);
    game.moveMouse(x, y);
    game.step();
    game.moveMouse(x + 3, y);
    game.step();
    EXPECT_FALSE(menu.holdingMod);
    game.mouseUp();
    game.step();
    // The pointer is already over row 1, the selected one, so what differs from the blocked
    // attempt is that this is a new press.
    game.mouseDown();
    game.step();
    game.moveMouse(x + 6, y);
    game.step();
    EXPECT_TRUE(menu.holdingMod);
}

TEST_F(ModsMenu, MovingTheMouseFarLeavesControllerModeAndShowsTheCursor) {
    struct Case {
        double dx, dy;
        bool leaves;
    };
    // Leaving takes more than 10 pixels along one axis, in either direction. Exactly 10 is not
    // enough, and 6 and 6 are not added up to 12.
    const Case cases[] = {{10, 0, false}, {0, 11, true}, {-11, 0, true}, {6, 6, false}};
    ModsMenuState& menu = openPlain(3);
    game.moveMouse(600, 600);
    game.step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx * 100 + c.dy);
        backend::Controls::instance->controllerMode = true;
        // The menu notices the changed mode while updating: this step hides the cursor and sets
        // _lastControllerMode, which the checks below rely on.
        game.step();
        EXPECT_FALSE(FlxG::mouse->visible());
        EXPECT_TRUE(menu._lastControllerMode);
        game.moveMouse(600 + c.dx, 600 + c.dy);
        game.step();
        EXPECT_EQ(backend::Controls::instance->controllerMode, !c.leaves);
        EXPECT_EQ(FlxG::mouse->visible(), c.leaves);
        // Returns to the starting point, so the next case measures its movement from 600, 600
        // again.
        game.moveMouse(600, 600);
        game.step();
    }
    // The mode lives in Controls::instance and not in the menu, so it is put back by hand.
    backend::Controls::instance->controllerMode = false;
}

// ---- enabling, disabling, settings ------------------------------------------------------------

TEST_F(ModsMenu, TogglingTintsTheRowAndSwapsTheAllButtons) {
    ModsMenuState& menu = openWith({"alpha", "beta"}, "alpha|1\nbeta|1");
    // Of the two buttons for the whole list one is shown at a time: the disabling one while no mod
    // is off, the enabling one as soon as a single mod is. The hidden one is switched off too, so
    // it cannot be triggered unseen.
    EXPECT_TRUE(menu.buttonDisableAll->visible);
    EXPECT_FALSE(menu.buttonEnableAll->visible);
    game.press(Key::RIGHT);
    // Entering the strip lands on button 0, and four more presses reach button 4, the toggle.
    for (int k = 0; k < 4; ++k)
        game.press(Key::RIGHT);
    ASSERT_EQ(menu.curSelectedButton, 4);
    game.press(Key::ENTER);
    EXPECT_EQ(menu.modsList.disabled, (std::vector<std::string>{"alpha"}));
    EXPECT_EQ(menu.rowAt(0)->icon->get_color().argb(), 0xFFFF6666u);
    EXPECT_EQ(menu.rowAt(0)->text->get_color().argb(), 0xFF808080u);
    EXPECT_TRUE(menu.buttonEnableAll->visible);
    EXPECT_TRUE(menu.buttonEnableAll->get_enabled());
    EXPECT_FALSE(menu.buttonDisableAll->visible);
    EXPECT_FALSE(menu.buttonDisableAll->get_enabled());
    EXPECT_FALSE(menu.waitingToRestart);

    game.press(Key::ENTER);
    EXPECT_TRUE(menu.modsList.disabled.empty());
    EXPECT_EQ(menu.rowAt(0)->icon->get_color().argb(), 0xFFFFFFFFu);
    EXPECT_EQ(menu.rowAt(0)->text->get_color().argb(), 0xFFFFFFFFu);
    EXPECT_TRUE(menu.buttonDisableAll->visible);
    // The toggle's plate shows the state once the focus leaves it.
    game.press(Key::ENTER);
    game.press(Key::LEFT);
    EXPECT_EQ(menu.buttons[4]->bg->get_color().argb(), 0xFFFF6666u);
}

// The enabled list keeps beta in front and gets the others behind it in the order of the full
// list. Neither button for the whole list asks for a restart, even though one of the mods does
// when toggled by itself.
TEST_F(ModsMenu, EnableAllAppendsTheDisabledFoldersWithoutAskingForARestart) {
    ModsMenuState& menu =
        openWith({"alpha", "restart", "beta", "gamma"}, "alpha|0\nrestart|0\nbeta|1\ngamma|0");
    EXPECT_EQ(menu.rowAt(1)->icon->get_color().argb(), 0xFFFF6666u);
    game.press(Key::UP);
    ASSERT_EQ(menu.getButton(), menu.buttonEnableAll.get());
    game.press(Key::ENTER);
    EXPECT_EQ(menu.modsList.enabled, (std::vector<std::string>{"beta", "alpha", "restart", "gamma"}));
    EXPECT_TRUE(menu.modsList.disabled.empty());
    EXPECT_EQ(menu.rowAt(1)->icon->get_color().argb(), 0xFFFFFFFFu);
    EXPECT_FALSE(menu.waitingToRestart);
    EXPECT_TRUE(menu.buttonDisableAll->visible);

    // The focus has moved by itself from the button that vanished to the one that took its place,
    // so the next press acts on the opposite action.
    ASSERT_EQ(menu.getButton(), menu.buttonDisableAll.get());
    game.press(Key::ENTER);
    // Filled in the order of the full list, not in that of the enabled list, where beta came
    // first.
    EXPECT_EQ(menu.modsList.disabled, (std::vector<std::string>{"alpha", "restart", "beta", "gamma"}));
    EXPECT_EQ(menu.rowAt(3)->text->get_color().argb(), 0xFF808080u);
    EXPECT_FALSE(menu.waitingToRestart);
    game.press(Key::ESCAPE); // back to the list
    game.press(Key::ESCAPE);
    game.step();
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
}

TEST_F(ModsMenu, SettingsButtonOpensTheModsSettingsOnlyWithAList) {
    struct Case {
        const char* folder;
        bool opens;
    };
    // The button is on for the folder with a usable list of settings and off for the other two.
    // Pressing it while off must open nothing.
    const Case cases[] = {{"settings", true}, {"broken", false}, {"alpha", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        modstest::ModsGame fresh;
        fresh.install({c.folder, "beta"});
        fresh.writeList(std::string(c.folder) + "|1\nbeta|1");
        ModsMenuState& menu = fresh.open();
        EXPECT_EQ(menu.settingsButton->get_enabled(), c.opens);
        fresh.game.press(Key::RIGHT);
        for (int k = 0; k < 3; ++k)
            fresh.game.press(Key::RIGHT);
        fresh.game.press(Key::ENTER);
        fresh.game.step();
        // The cast gives null both when no substate is open and when it is of another type, so one
        // check covers both.
        auto* page = dynamic_cast<options::ModSettingsSubState*>(menu.subState());
        EXPECT_EQ(page != nullptr, c.opens);
        if (page) {
            EXPECT_EQ(page->folder, "settings");
            // The title carries the mod's name, Tunable, while the folder field holds the folder's
            // name.
            EXPECT_EQ(page->rpcTitle.toString(), "Mod Settings (Tunable)");
            EXPECT_EQ(page->optionsArray.size(), 2u);
        }
    }
}

// ---- leaving, restarting, reloading -----------------------------------------------------------

TEST_F(ModsMenu, BackWritesTheListAndOpensTheMainMenu) {
    ModsMenuState& menu = openWith({"alpha", "beta"}, "alpha|1\nbeta|1");
    menu.moveModToPosition(std::string("beta"), 0);
    game.press(Key::ESCAPE);
    // The file is already written when the key press returns, before the switch to the main menu
    // is finished, so the next state finds the new order.
    EXPECT_EQ(bundled.listFile(), "beta|1\nalpha|1");
    game.step();
    EXPECT_TRUE(game.stateIs<states::MainMenuState>());
    EXPECT_FALSE(FlxG::mouse->visible());
}

TEST_F(ModsMenu, ChangingARestartModRestartsTheGameOnLeaving) {
    // Opens on the mod that needs a restart, so the toggle below acts on it without moving the
    // selection first.
    ModsMenuState& menu = openWith({"alpha", "restart"}, "alpha|1\nrestart|1", std::string("restart"));
    // Both flags are raised by hand so that their clearing can be seen. A restart has to clear
    // them for the title screen to run its opening again.
    states::TitleState::initialized = true;
    states::TitleState::closedState = true;
    FlxG::sound->playMusic(backend::Paths::music("freakyMenu"), 1);
    auto vocals = FlxG::sound->load(backend::Paths::sound("scrollMenu"));
    vocals->play();
    states::FreeplayState::vocals = vocals;

    game.press(Key::RIGHT);
    for (int k = 0; k < 4; ++k)
        game.press(Key::RIGHT);
    game.press(Key::ENTER);
    EXPECT_TRUE(menu.waitingToRestart);
    game.press(Key::ESCAPE);
    // The first press left the strip, this one leaves the menu and starts the fade-out.
    game.press(Key::ESCAPE);
    EXPECT_EQ(bundled.listFile(), "alpha|1\nrestart|0");
    EXPECT_FALSE(states::TitleState::initialized);
    EXPECT_FALSE(states::TitleState::closedState);
    // The shared pointer to the vocals is dropped right away, while the local one keeps the sound
    // alive so that its fade can still be watched.
    EXPECT_EQ(states::FreeplayState::vocals, nullptr);
    EXPECT_TRUE(FlxG::sound->music->fadeTween);
    EXPECT_TRUE(vocals->fadeTween);
    game.run(0.3);
    EXPECT_NEAR(FlxG::sound->music->get_volume(), 0, 0.05);
    EXPECT_NEAR(vocals->get_volume(), 0, 0.05);
    // Sound and picture fade while the old menu is still running; the game starts over only after
    // that, within the next 0.3 s.
    EXPECT_TRUE(game.stateIs<ModsMenuState>());
    EXPECT_GT(FlxG::camera->fadeAlpha(), 0.5);
    game.run(0.3);
    EXPECT_FALSE(game.stateIs<states::MainMenuState>());
    EXPECT_NE(game.state<ModsMenuState>(), &menu); // the game started over
}

TEST_F(ModsMenu, ReloadSavesAndReopensOnTheSelectedModWithoutFades) {
    ModsMenuState& menu = openWith({"alpha", "beta", "restart"}, "alpha|1\nbeta|1\nrestart|1");
    game.press(Key::DOWN);
    game.press(Key::RIGHT);
    game.press(Key::RIGHT);
    game.press(Key::RIGHT);
    game.press(Key::ENTER); // beta down: alpha, restart, beta
    // Beta itself needs no restart, but changing places with a mod that does is enough to ask for
    // one.
    EXPECT_TRUE(menu.waitingToRestart);
    // Called directly, so the focus does not have to travel to the button first.
    menu.buttonReload->onClick();
    EXPECT_EQ(bundled.listFile(), "alpha|1\nrestart|1\nbeta|1");
    game.step();
    ModsMenuState* again = game.state<ModsMenuState>();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, &menu);
    EXPECT_EQ(again->curSelectedMod, 2);
    EXPECT_EQ(again->startMod, std::optional<std::string>("beta"));
    // Reloading builds a new menu state, and the request for a restart is not carried over to it.
    EXPECT_FALSE(again->waitingToRestart);
    EXPECT_DOUBLE_EQ(FlxG::camera->fadeAlpha(), 0);
    EXPECT_EQ(again->subState(), nullptr); // no fade-in
}

TEST_F(ModsMenu, EmptyScreenShowsItsTextsAndReloadsWhenAModArrives) {
    // Raised first, so that the check below can tell that the menu has lowered it. With it off the
    // game keeps running when the window loses focus, and a folder copied in meanwhile can be
    // noticed.
    FlxG::autoPause = true;
    ModsMenuState& menu = openEmpty(false);
    ASSERT_TRUE(menu.noModsTxt);
    EXPECT_EQ(menu.noModsTxt->get_text(), "NO MODS INSTALLED\nPRESS BACK TO EXIT OR INSTALL A MOD");
    EXPECT_FALSE(FlxG::autoPause);
    EXPECT_FALSE(menu.buttonDisableAll->visible);
    EXPECT_TRUE(menu.buttonEnableAll->visible);
    EXPECT_FALSE(menu.buttonEnableAll->get_enabled());
    EXPECT_EQ(menu.modsGroup->length(), 0);
    bool foundLabel = false;
    // Looks for the label by its text among the state's members; the cast skips those that are not
    // texts.
    for (const auto& member : menu.members)
        if (auto* text = dynamic_cast<flixel::text::FlxText*>(member.get()))
            foundLabel |= text->get_text() == "No Mods found.";
    EXPECT_TRUE(foundLabel);

    game.run(0.5);
    EXPECT_LT(menu.noModsTxt->get_alpha(), 0.1); // blinking: sin(90 degrees) = 1
    fs::create_directories(fs::path(bundled.root.path()) / "mods" / "arrival");
    // Nothing is pressed here: the menu finds the new folder by itself within this second and
    // replaces itself with a filled one.
    game.run(1.0);
    ModsMenuState* again = game.state<ModsMenuState>();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, &menu);
    EXPECT_EQ(again->modsList.all, (std::vector<std::string>{"arrival"}));
    game.press(Key::ESCAPE);
    // Leaving gives the setting back to the player's own preference, not to the value it had
    // before the menu opened.
    EXPECT_EQ(FlxG::autoPause, backend::ClientPrefs::data->autoPause);
}

TEST_F(ModsMenu, EmptyScreenRarelyAddsAnInsult) {
    ModsMenuState& menu = openEmpty(true);
    EXPECT_EQ(menu.noModsTxt->get_text(), "NO MODS INSTALLED\nPRESS BACK TO EXIT OR INSTALL A MOD\nBITCH.");
}

// ---- end to end: which copy of a shared file the game uses ------------------------------------

TEST_F(ModsMenu, TheTopEnabledModsFilesWinAfterLeaving) {
    openWith({"alpha", "beta"}, "alpha|1\nbeta|1");
    // Leaves the menu, checks which copy of the background and of the greeting the main menu gets,
    // then opens the menu again for the next round. A null argument expects the game's own image
    // and no greeting. The lambda must return nothing, as the ASSERT macros leave it with a bare
    // return.
    auto leaveAndLook = [&](const char* expectedMod) {
        if (!bundled.menu().hoveringOnMods) game.press(Key::ESCAPE); // from the strip back to the list
        game.press(Key::ESCAPE);
        game.run(0.8); // past the fade-out
        auto* main = game.state<states::MainMenuState>();
        ASSERT_NE(main, nullptr) << typeid(*FlxG::state()).name();
        ASSERT_TRUE(main->bg->get_graphic());
        const std::string key = main->bg->get_graphic()->key;
        const std::optional<std::string> greeting = backend::Paths::getTextFromFile("data/greeting.txt");
        if (expectedMod) {
            EXPECT_NE(key.find(std::string("mods/") + expectedMod + "/images/menuBG.png"), std::string::npos)
                << key;
            EXPECT_EQ(greeting.value_or(""), std::string("hello from ") + expectedMod + "\n");
        } else {
            EXPECT_EQ(key.find("mods/"), std::string::npos) << key;
            EXPECT_FALSE(greeting);
        }
        // Back into the menu from the main menu, as its mods entry does.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        // Set again in each round, because a skip holds for one transition and the menu has to be
        // ready after a single step.
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        backend::MusicBeatState::switchState(core::make<ModsMenuState>());
        game.step();
        ASSERT_TRUE(game.stateIs<ModsMenuState>());
    };
    leaveAndLook("alpha");
    bundled.menu().moveModToPosition(std::string("beta"), 0);
    leaveAndLook("beta");
    ModsMenuState& menu = bundled.menu();
    ASSERT_EQ(menu.modsList.all[0], "beta");
    game.press(Key::RIGHT);
    for (int k = 0; k < 4; ++k)
        game.press(Key::RIGHT);
    game.press(Key::ENTER); // beta off
    // Beta is still first in the list but is switched off, so the files of the next enabled mod,
    // alpha, are used.
    leaveAndLook("alpha");
    // The reopened menu starts on row 0, beta. The selection is set directly to alpha so that the
    // toggle acts on it.
    bundled.menu().curSelectedMod = 1;
    game.press(Key::RIGHT);
    for (int k = 0; k < 4; ++k)
        game.press(Key::RIGHT);
    game.press(Key::ENTER); // alpha off too
    leaveAndLook(nullptr);
}

TEST_F(ModsMenu, AfterARestartTheTitleScreenUsesTheNewTopMod) {
    bundled.install({"alpha", "restart"});
    bundled.writeList("alpha|1\nrestart|1");
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    states::FlashingState::leftState = true; // the warning was seen in an earlier run
    int starts = 0;
    game.boot([&starts]() -> core::Ref<flixel::FlxState> {
        // The first start opens the mods menu on the given mod, and a later one opens the title
        // screen, as a real start would. The counter is captured by reference so that it survives
        // between the calls.
        if (starts++ == 0) return core::make<ModsMenuState>(std::string("restart"));
        return core::make<states::TitleState>();
    });
    ModsMenuState& menu = bundled.menu();
    // Without a name the selected mod is moved, here the one the menu was opened on.
    menu.moveModToPosition(std::nullopt, 0);
    EXPECT_TRUE(menu.waitingToRestart);
    game.press(Key::ESCAPE);
    game.run(0.6);
    ASSERT_TRUE(game.stateIs<states::TitleState>()) << typeid(*FlxG::state()).name();
    // The title screen has picked up the mod that the saved list now puts first; before the move
    // that would have been alpha.
    EXPECT_EQ(backend::Mods::currentModDirectory, "restart");
}

} // namespace
