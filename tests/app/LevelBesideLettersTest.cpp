// What the menus put beside a row of sprite-font letters, on the bundled art: it stands at the
// menus' own places (check boxes below or above their label's y, icons 30 px above their row's,
// key names on their list's rows), and there it looks level with the letters. The look is read
// from the pixels of the frames as each sprite draws them.
#include "states/MenuTestSupport.hpp"

#include "objects/DrawnLetters.hpp"
#include "support/DrawnInk.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Difficulty.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/WeekData.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedSprite.hpp"
#include "objects/CheckboxThingie.hpp"
#include "objects/HealthIcon.hpp"
#include "options/ControlsSubState.hpp"
#include "options/GraphicsSettingsSubState.hpp"
#include "states/editors/WeekEditorFreeplayState.hpp"
#include "substates/GameplayChangersSubstate.hpp"
#include "substates/ResetScoreSubState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/gamepad/FlxGamepadModel.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxColor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using flixel::FlxG;
using objects::Alphabet;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

// How far the middle of what stands beside a row may be from the middle of its letters.
constexpr double kLevel = 6;

// Checks placement in two ways. The exact x and y come first, taken from the tracked row's own
// numbers. Then the drawn pixels are compared, since two sprites can hold the right coordinates
// and still look out of line when their pictures have empty margins. The position check tells
// which number moved, and the pixel check tells whether it shows.
class LevelBesideLetters : public ::testing::Test {
  protected:
    // Boots a bare screen and opens the substate over it; `before` runs once the game is up.
    template <class S, class... Args> S& openOver(const std::function<void()>& before, Args... args) {
        game.boot<flixel::FlxState>();
        // Runs after the boot and before the substate is constructed, so preferences changed here
        // are in place by the time the page reads them. An empty function is allowed and skipped.
        if (before) before();
        auto sub = core::make<S>(args...);
        FlxG::state()->openSubState(sub);
        // openSubState only files a request, which the state carries out in its next update.
        // Without this step the caller would get a page that has not been opened yet.
        game.step();
        return *sub;
    }
    // The middle of a sprite's drawn pixels against the middle of a row's letters.
    static void expectLevel(const flixel::FlxSprite& beside, const Alphabet& row, const std::string& what) {
        SCOPED_TRACE(what + " beside \"" + row.get_text() + "\"");
        const auto drawn = test::drawnInk(beside);
        const auto letters = test::drawnLetters(row);
        // These two stop the helper before an empty result is dereferenced. They return from this
        // helper only, so the calling test goes on with its next check.
        ASSERT_TRUE(drawn);
        ASSERT_TRUE(letters);
        // A row of low signs would give a middle that says nothing about a line of text, so the
        // letters must rise more than 20 px above their baseline before the comparison counts.
        EXPECT_GT(letters->baseline - letters->top, 20) << "the row has letters to line up with";
        // With letters whose middle is at 300, a picture centred anywhere from 294 to 306 passes.
        EXPECT_NEAR(drawn->middleY(), letters->middle(), kLevel);
    }
    static void expectBoxesLevel(const flixel::group::FlxTypedGroup<objects::CheckboxThingie>& boxes) {
        for (const auto& box : boxes.members) {
            // The box's own tracker names its row, so no index is needed here. The cast also gives
            // null for a tracker that is empty or not an Alphabet, and the assert ends the helper
            // in that case.
            const auto* label = dynamic_cast<const Alphabet*>(box->sprTracker.get());
            ASSERT_TRUE(label);
            if (label->y < 0 || label->y > FlxG::height) continue; // off the screen
            expectLevel(*box, *label, "the " + box->animation()->get_name() + " box");
        }
    }

    // Must stay declared before the reference below, which is bound to a part of it. Members are
    // initialised in declaration order.
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
};

TEST_F(LevelBesideLetters, TheGameplayChangersBoxesStand22PxAboveTheirRowsLevelWithTheLetters) {
    // One setting is switched on so that the pixel check meets both looks of the box: the second
    // box is checked while the other two rows keep their own values.
    auto& menu = openOver<substates::GameplayChangersSubstate>(
        [] { backend::ClientPrefs::data->gameplaySettings.set("practice", true); });
    // Moving by key lets the menu scroll its rows as it does for a player. It matters because
    // expectBoxesLevel passes over boxes whose label is off the screen.
    while (menu.curSelected != 6) // "Practice Mode": the three true/false rows on the screen
        game.press(Key::DOWN);
    game.run(2); // every row at rest
    ASSERT_EQ(menu.checkboxGroup->length(), 3);
    for (const auto& box : menu.checkboxGroup->members) {
        // There are fewer boxes than rows, so a box's place in its group is not its row number.
        // The box's ID holds the row index.
        const auto& label = *menu.grpOptions->members[box->ID];
        SCOPED_TRACE(label.get_text());
        // Both lists fit y = label.y + offsetY + 30. Here that is -52 + 30 = -22, and in the
        // options list below 0 + 30 = 30.
        EXPECT_EQ(box->offsetY, -52);
        EXPECT_DOUBLE_EQ(box->x, label.x - 150);
        EXPECT_DOUBLE_EQ(box->y, label.y - 22);
    }
    EXPECT_EQ(menu.checkboxGroup->members[1]->animation()->get_name(), "checked");
    expectBoxesLevel(*menu.checkboxGroup);
}

TEST_F(LevelBesideLetters, AnOptionListsBoxesStand30PxBelowTheirRowsLevelWithTheLetters) {
    // One option on and one off, so the first and third boxes show the two different pictures and
    // both are measured against their letters.
    auto& page = openOver<options::GraphicsSettingsSubState>([] {
        backend::ClientPrefs::data->lowQuality = true;
        backend::ClientPrefs::data->shaders = false;
    });
    game.run(2);
    int boxes = 0;
    for (const auto& box : page.checkboxGroup->members) {
        const auto& label = *page.grpOptions->members[box->ID];
        SCOPED_TRACE(label.get_text());
        EXPECT_EQ(box->offsetY, 0);
        EXPECT_DOUBLE_EQ(box->x, label.x - 130);
        EXPECT_DOUBLE_EQ(box->y, label.y + 30);
        ++boxes;
    }
    // Guards the loop above, which would pass without checking anything if the group were empty.
    EXPECT_GE(boxes, 3);
    EXPECT_EQ(page.checkboxGroup->members[0]->animation()->get_name(), "checked");
    EXPECT_EQ(page.checkboxGroup->members[2]->animation()->get_name(), "unchecked");
    expectBoxesLevel(*page.checkboxGroup);
}

TEST_F(LevelBesideLetters, TheResetPromptsIconStands30PxAboveTheNameLevelWithItsLetters) {
    // A short and a long name. Each round boots the game again through openOver, so the second
    // prompt takes nothing over from the first.
    for (const std::string& song : {std::string("Varna"), std::string("Sol Varna Remix Extended")}) {
        auto& prompt = openOver<substates::ResetScoreSubState>([] { backend::Difficulty::resetList(); }, song,
                                                               1, std::string("dad"), -1);
        const Alphabet& row = *prompt.alphabetArray[1];
        const objects::HealthIcon& icon = *prompt.icon;
        SCOPED_TRACE(row.get_text());
        // The icon stands left of the name and its right edge reaches 10 px, times the row's
        // scale, into it. At scale 1 the edge is at row.x + 10, and at scale 0.5 it is at row.x +
        // 5.
        EXPECT_DOUBLE_EQ(icon.x, row.x - icon.width + 10 * row.get_scaleX());
        EXPECT_DOUBLE_EQ(icon.y, row.y - 30);
        expectLevel(icon, row, "the icon");
        game.press(Key::RIGHT); // Yes: the losing face
        // Makes sure the other face is really showing. Otherwise the second measurement would look
        // at the same picture twice.
        ASSERT_EQ(icon.animation()->curAnim->get_curFrame(), 1);
        expectLevel(icon, row, "the losing icon");
    }
}

TEST_F(LevelBesideLetters, TheWeekEditorsSongIconsStand30PxAboveTheirRowsLevelWithTheLetters) {
    const core::Value week = backend::WeekData::createWeekFile();
    // This page is a whole state and not a substate, so it is started through a factory instead of
    // openOver.
    game.start([week] {
        return core::Ref<flixel::FlxState>(core::make<states::editors::WeekEditorFreeplayState>(week));
    });
    game.run(2);
    auto& page = *game.state<states::editors::WeekEditorFreeplayState>();
    // The loop uses one index for both lists, so it must not start unless they are equally long.
    ASSERT_EQ(page.iconArray.size(), page.grpSongs->members.size());
    for (std::size_t i = 0; i < page.iconArray.size(); ++i) {
        const Alphabet& row = *page.grpSongs->members[i];
        const objects::HealthIcon& icon = *page.iconArray[i];
        SCOPED_TRACE(row.get_text());
        EXPECT_DOUBLE_EQ(icon.x, row.x + row.get_width() + 12);
        EXPECT_DOUBLE_EQ(icon.y, row.y - 30);
        // The place is checked for every row, but pixels are compared only for rows that start on
        // the screen.
        if (row.y > 0 && row.y < FlxG::height) expectLevel(icon, row, "the icon");
    }
}

TEST_F(LevelBesideLetters, AnIconFollowsAnySpriteTheSameWayAndStandsLevelWithABoldRow) {
    game.boot<flixel::FlxState>();
    auto block = core::make<flixel::FlxSprite>(100, 80);
    block->makeGraphic(40, 120, flixel::util::FlxColor(0xFFFFFFFFu));
    auto plain = core::make<flixel::text::FlxText>(100, 300, 0, "plain text", 32);
    auto bold = core::make<Alphabet>(100, 500, "BOLD ROW", true);
    auto normal = core::make<Alphabet>(700, 500, "a plain row", false);
    std::vector<core::Ref<objects::HealthIcon>> icons;
    // A plain graphic, a text, a bold row and a plain row, held by their common base type. The
    // order matters, because icons[2] below is the bold row's icon.
    for (const core::Ref<flixel::FlxSprite>& tracked :
         std::vector<core::Ref<flixel::FlxSprite>>{block, plain, bold, normal}) {
        // Added before its icon. A group updates its members in order, so the icon reads a
        // position that is already up to date and one step is enough.
        FlxG::state()->add(tracked);
        auto icon = core::make<objects::HealthIcon>("bf");
        icon->sprTracker = tracked;
        FlxG::state()->add(icon);
        icons.push_back(icon);
    }
    game.step();
    for (const auto& icon : icons) {
        const auto& tracked = *icon->sprTracker;
        EXPECT_DOUBLE_EQ(icon->x, tracked.x + tracked.get_width() + 12);
        EXPECT_DOUBLE_EQ(icon->y, tracked.y - 30);
    }
    expectLevel(*icons[2], *bold, "the icon");
}

// ---- the controls page

class ControlsLevel : public LevelBesideLetters {
  protected:
    options::ControlsSubState& openPage() {
        // The null pointer becomes an empty function, which openOver skips.
        auto& page = openOver<options::ControlsSubState>(nullptr);
        game.run(2); // past the opening pause, every row at rest
        return page;
    }
    // Every key name on the screen rests on its row's place, inside its bar, centred in it and on
    // its label's line; gives how many were looked at.
    int expectNamesInPlace(const options::ControlsSubState& page) {
        int looked = 0;
        // Names and bars are parallel lists with two entries to a row: even indexes are the left
        // column at x 560, odd ones the right column at 860.
        for (std::size_t i = 0; i < page.grpBinds->members.size(); ++i) {
            const Alphabet& name = *page.grpBinds->members[i];
            const auto& bar = *page.grpBlacks->members[i];
            const auto* label = dynamic_cast<const Alphabet*>(bar.sprTracker.get());
            // Bars that are cut by an edge of the screen are passed over too, since their letters
            // are compared with the whole bar below.
            if (!label || bar.y < 0 || bar.y + bar.height > FlxG::height) continue;
            SCOPED_TRACE("\"" + name.get_text() + "\" beside " + label->get_text());
            EXPECT_DOUBLE_EQ(name.startPosition->y, 248);
            // Rows are 78 px apart around the resting line at 248: targetY 0 gives 248, 1 gives
            // 326 and -1 gives 170. Half a pixel is left for the last bit of the movement.
            EXPECT_NEAR(name.y, 248 + 78 * name.targetY, 0.5);
            EXPECT_NEAR(name.x, i % 2 ? 860 : 560, 0.5);
            for (const auto& letter : name.letters) {
                const auto drawn = test::drawnInk(*letter);
                if (!drawn) {
                    // A fatal gtest assertion can't be used here because this method returns a
                    // value. The failure is recorded and the letter skipped instead.
                    ADD_FAILURE() << "no ink for " << letter->character;
                    continue;
                }
                EXPECT_GE(drawn->top, bar.y) << letter->character;
                EXPECT_LE(drawn->bottom, bar.y + bar.height) << letter->character;
                EXPECT_GE(drawn->left, bar.x) << letter->character;
                EXPECT_LE(drawn->right, bar.x + bar.width) << letter->character;
            }
            const auto labelLine = test::drawnLetters(*label);
            if (!labelLine) {
                ADD_FAILURE() << "no letters in the label";
                continue;
            }
            // The line the name stands on: its own letters', or for signs and descenders alone
            // the line a capital drawn in its place stands on.
            auto line = test::drawnLetters(name);
            if (!line) line = test::drawnLetters(*core::make<Alphabet>(name.x, name.y, "H", false));
            if (!line) {
                ADD_FAILURE() << "no line to stand on";
                continue;
            }
            EXPECT_NEAR(line->baseline, labelLine->baseline, kLevel) << "on the label's line";
            if (const auto capTop = test::drawnCapTop(name)) {
                // A capital reaching from 100 down to a baseline at 140 has its middle at 120,
                // which fits a bar at y 90 with a height of 60.
                const double middle = (*capTop + line->baseline) / 2;
                EXPECT_NEAR(middle, bar.y + bar.height / 2, 5) << "centred in the bar";
            } else {
                // Signs alone ("---", a comma): they reach above the line, not only below it.
                double top = line->baseline;
                // Starts at the baseline and can only move up. If no ink reaches above the line,
                // top stays equal to it and the check after the loop fails.
                for (const auto& letter : name.letters)
                    if (const auto drawn = test::drawnInk(*letter)) top = std::min(top, drawn->top);
                EXPECT_LT(top, line->baseline);
            }
            ++looked;
        }
        return looked;
    }
};

TEST_F(ControlsLevel, KeyNamesRestOnTheirRowsCentredInTheirBarsOnTheLabelsLine) {
    auto& page = openPage();
    // The count shows that the checks ran. More than eight names means that at least five rows
    // were measured.
    EXPECT_GT(expectNamesInPlace(page), 8);
}

TEST_F(ControlsLevel, AReboundNameRestsWhereTheOldOneDid) {
    auto& page = openPage();
    // The first three rows, both columns: names with descenders, signs alone and a long name.
    const int keys[] = {Key::PAGEUP, Key::COMMA, Key::Q, Key::SEMICOLON, Key::SCROLL_LOCK, Key::J};
    int column = 0;
    for (int key : keys) {
        // The keys go left, right, then one row down: PgUp and the comma on the first row, Q and
        // the semicolon on the second, Scroll Lock and J on the third. RIGHT is pressed only when
        // the selection is in the other column.
        if (page.curAlt != (column == 1)) game.press(Key::RIGHT);
        game.press(Key::ENTER);
        // The page must be waiting for a key before the next press and must have taken it
        // afterwards. Otherwise that press would be read as ordinary menu input.
        ASSERT_TRUE(page.binding);
        game.press(key);
        ASSERT_FALSE(page.binding);
        if (column == 1) game.press(Key::DOWN);
        column = 1 - column;
    }
    game.run(2);
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i)
        shown.push_back(page.grpBinds->members[static_cast<std::size_t>(i)]->get_text());
    EXPECT_EQ(shown, (std::vector<std::string>{"PgUp", ",", "Q", ";", "Scroll Lock", "J"}));
    EXPECT_GT(expectNamesInPlace(page), 8);
}

TEST_F(ControlsLevel, APlayStationPadsButtonsStandOnTheLineCentredInTheirBars) {
    game.boot<flixel::FlxState>();
    FlxG::gamepads->addVirtual(flixel::input::gamepad::FlxGamepadModel::PS4);
    // Two face buttons on one action, so both columns of the first row have a button to measure.
    backend::ClientPrefs::gamepadBinds.set("note_left", {Pad::X, Pad::Y});
    auto page = core::make<options::ControlsSubState>();
    FlxG::state()->openSubState(page);
    game.run(0.15);
    game.press(Key::CONTROL); // gamepad mode
    game.run(2);
    for (int column = 0; column < 2; ++column) {
        const Alphabet& name = *page->grpBinds->members[static_cast<std::size_t>(column)];
        const auto& bar = *page->grpBlacks->members[static_cast<std::size_t>(column)];
        const auto& label = static_cast<const Alphabet&>(*bar.sprTracker);
        SCOPED_TRACE(name.get_text());
        // Proves that the picture comes from the PlayStation sheet, so the measurements below are
        // about a button and not an ordinary letter.
        ASSERT_EQ(name.letters.front()->get_image(), "alphabet_playstation");
        const auto button = test::drawnInk(*name.letters.front());
        const auto line = test::drawnLetters(label);
        ASSERT_TRUE(button && line);
        // A button has no letters to give a baseline, so the lower edge of its ink is held against
        // the label's.
        EXPECT_NEAR(button->bottom, line->baseline, kLevel) << "on the label's line";
        EXPECT_NEAR(button->middleY(), bar.y + bar.height / 2, 5) << "centred in the bar";
        EXPECT_GE(button->top, bar.y);
        EXPECT_LE(button->bottom, bar.y + bar.height);
    }
}

} // namespace
