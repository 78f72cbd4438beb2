/*
 * Drives an options page with key presses and checks the preferences, row texts, sounds and layout
 * that result. The sample page binds one row of each kind to real preference fields, so a key
 * press travels through the page and its Option into ClientPrefs::data, where the tests read it. A
 * page takes only up and down at first, which is why tests that change a value let five frames
 * pass beforehand. Sounds are checked by name, either as a total or as those started just now.
 */
#include "options/BaseOptionsMenu.hpp"

#include "options/OptionsTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedText.hpp"
#include "objects/CheckboxThingie.hpp"
#include "options/Option.hpp"

#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/text/FlxText.hpp"

#include <gtest/gtest.h>

namespace {

using menutest::soundsOf;
using options::Option;
using optionstest::startedNow;
namespace Key = flixel::input::keyboard::FlxKey;

// One row of each kind the page steps itself, over real preferences.
class SamplePage : public options::BaseOptionsMenu {
  public:
    // Deferred puts off building the rows until build() is called, so every option and its limits
    // must be set before that call.
    SamplePage() : BaseOptionsMenu(Deferred{}) {
        addOption(core::make<Option>("Flag", "A flag", "downScroll", "bool"));
        auto number = addOption(core::make<Option>("Number", "A number", "framerate", "int"));
        number->minValue = 60;
        number->maxValue = 240;
        auto fraction = addOption(core::make<Option>("Fraction", "A fraction", "safeFrames", "float"));
        fraction->changeValue = 0.1;
        addOption(core::make<Option>("Share", "A share", "healthBarAlpha", "percent"));
        addOption(core::make<Option>("Pick", "A pick", "timeBarType", "string",
                                     core::Value::array({"Time Left", "Time Elapsed", "Song Name"})));
        build();
    }
    // These follow the order of the addOption calls above; moving a row means changing its number
    // here.
    static constexpr int kFlag = 0, kNumber = 1, kFraction = 2, kShare = 3, kPick = 4;
};

// Its only row is a string option without a list of choices, so there is nothing for left and
// right to step through.
class EmptyPage : public options::BaseOptionsMenu {
  public:
    EmptyPage() : BaseOptionsMenu(Deferred{}) {
        addOption(core::make<Option>("Pick", "no list", "timeBarType", "string"));
        build();
    }
};

class ListPage : public ::testing::Test {
  protected:
    SamplePage& open() {
        SamplePage& p = pages.open<SamplePage>();
        return p;
    }
    // Past the first five frames, onto a row.
    void select(SamplePage& p, int row) {
        // Waits out the frames in which only up and down work. The selection wraps, so pressing
        // down reaches any existing row; a row number outside the page would loop forever.
        game.frames(5);
        while (p.curSelected != row)
            game.press(Key::DOWN);
    }
    backend::SaveVariables& prefs() { return *backend::ClientPrefs::data; }

    optionstest::PageGame pages;
    // A reference into pages, so it has to be declared after it.
    test::Game& game = pages.game;
};

TEST_F(ListPage, OpensOnTheFirstRowAndOnlyMovesDuringTheFirstFiveFrames) {
    SamplePage& p = open();
    EXPECT_EQ(soundsOf("scrollMenu"), 1);
    EXPECT_EQ(p.descText->get_text(), "A flag");
    EXPECT_EQ(p.curOption, p.optionsArray[0]);

    // Frame 2 to 5 of the page: ACCEPT, left, right and RESET are ignored, down is not.
    game.press(Key::ENTER);
    EXPECT_FALSE(prefs().downScroll);
    game.press(Key::DOWN);
    EXPECT_EQ(p.curSelected, SamplePage::kNumber);
    game.press(Key::RIGHT);
    game.press(Key::R);
    EXPECT_EQ(prefs().framerate, 60);
    game.step(); // the fifth
    game.press(Key::RIGHT);
    EXPECT_EQ(prefs().framerate, 61) << "the sixth frame acts";
}

TEST_F(ListPage, SelectionWrapsBothWays) {
    SamplePage& p = open();
    game.press(Key::UP);
    EXPECT_EQ(p.curSelected, SamplePage::kPick);
    EXPECT_EQ(p.descText->get_text(), "A pick");
    game.press(Key::DOWN);
    EXPECT_EQ(p.curSelected, 0);
    // targetY is a row's distance from the selected one, so only the label at 0 is fully opaque.
    for (const auto& label : p.grpOptions->members)
        EXPECT_EQ(label->get_alpha(), label->targetY == 0 ? 1 : 0.6);
}

TEST_F(ListPage, IntRowStepsThenMovesWhileHeldAndStaysInItsBounds) {
    SamplePage& p = open();
    prefs().framerate = 100;
    select(p, SamplePage::kNumber);
    game.hold(Key::RIGHT);
    game.step();
    // The press itself steps at once, from 100 to 101, before any hold time has built up.
    EXPECT_EQ(prefs().framerate, 101);
    game.frames(30); // holdTime passes 0.5 s on the last of these
    const int atHalf = prefs().framerate;
    EXPECT_LE(atHalf, 102);
    game.frames(60);
    // Sixty frames are one more second of holding. The slack of 2 covers the fractions that are
    // rounded away at either end.
    EXPECT_NEAR(prefs().framerate, atHalf + 50, 2) << "50 a second once held";
    // A held key adds less than 1 a frame, about 50 / 60 = 0.83, but what is stored must remain an
    // integer.
    EXPECT_EQ(p.optionsArray[SamplePage::kNumber]->value().kind(), core::Value::Kind::Int);
    game.release(Key::RIGHT);
    game.step();
    EXPECT_EQ(startedNow("scrollMenu"), 1) << "once on the release after a long hold";

    prefs().framerate = 239;
    // The first press goes from 239 to 240; the second would pass maxValue and is kept at 240.
    for (int i = 0; i < 2; ++i) {
        game.frames(3);
        game.press(Key::RIGHT);
        EXPECT_EQ(prefs().framerate, 240);
        EXPECT_EQ(startedNow("scrollMenu"), 1) << "the sound still plays at the bound";
    }
    EXPECT_EQ(p.optionsArray[SamplePage::kNumber]->get_text(), "240");
}

TEST_F(ListPage, FloatRowStoresEachStepRounded) {
    SamplePage& p = open();
    prefs().safeFrames = 0;
    select(p, SamplePage::kFraction);
    for (int i = 0; i < 3; ++i) {
        game.press(Key::RIGHT);
        game.step();
    }
    // Three additions of 0.1 give 0.30000000000000004 in doubles, so this exact comparison passes
    // only because the value is rounded as it is stored.
    EXPECT_EQ(prefs().safeFrames, 0.3);
    EXPECT_EQ(p.optionsArray[SamplePage::kFraction]->get_text(), "0.3");
}

TEST_F(ListPage, StringRowWrapsAndAHoldChangesItOnce) {
    SamplePage& p = open();
    prefs().timeBarType = "Song Name";
    select(p, SamplePage::kPick);
    Option& pick = *p.optionsArray[SamplePage::kPick];
    // The preference was changed after the page was built, so the index is set by hand to match:
    // "Song Name" is entry 2, and a step right wraps to entry 0.
    pick.curOption = 2;
    game.press(Key::RIGHT);
    EXPECT_EQ(prefs().timeBarType, "Time Left");
    game.press(Key::LEFT);
    EXPECT_EQ(prefs().timeBarType, "Song Name");
    game.hold(Key::RIGHT);
    game.run(1.5);
    game.release(Key::RIGHT);
    game.step();
    // One change in a second and a half of holding: from "Song Name" round to "Time Left", and no
    // further.
    EXPECT_EQ(prefs().timeBarType, "Time Left");
    EXPECT_EQ(p.holdTime, 0);
}

TEST_F(ListPage, ResetOnAStringRowWhoseDefaultIsNotAnOption) {
    SamplePage& p = open();
    Option& pick = *p.optionsArray[SamplePage::kPick];
    // A default outside the list is still stored and shown as it is, while the index becomes -1
    // because no entry matches.
    pick.defaultValue = "Disabled";
    select(p, SamplePage::kPick);
    game.press(Key::R);
    EXPECT_EQ(prefs().timeBarType, "Disabled");
    EXPECT_EQ(pick.curOption, -1);
    EXPECT_EQ(pick.get_text(), "Disabled");
    EXPECT_EQ(startedNow("cancelMenu"), 1);
}

TEST_F(ListPage, AcceptOnAFlagStoresTrueUnlessItIsTrue) {
    SamplePage& p = open();
    select(p, SamplePage::kFlag);
    game.press(Key::ENTER);
    EXPECT_TRUE(prefs().downScroll);
    EXPECT_TRUE(p.checkboxGroup->members[0]->get_daValue());
    game.press(Key::ENTER);
    EXPECT_FALSE(prefs().downScroll);

    // A value kept elsewhere that is not the boolean true (here the text "true") becomes true.
    Option& flag = *p.optionsArray[SamplePage::kFlag];
    core::Value kept = "true";
    // The callbacks take the place of the preference and refer to the local above, so they are
    // valid only while this test body runs.
    flag.getValue = core::Value::function([&](core::Args) -> core::Value { return kept; });
    flag.setValue = core::Value::function([&](core::Args a) -> core::Value {
        kept = a[0];
        return {};
    });
    game.press(Key::ENTER);
    EXPECT_EQ(kept, true);
}

TEST_F(ListPage, BackAndAcceptInOneFrameToggleAndClose) {
    SamplePage& p = open();
    select(p, SamplePage::kFlag);
    (void)p;
    game.hold(Key::ESCAPE);
    game.hold(Key::ENTER);
    game.step();
    // The flag is already switched while the page goes away, so leaving does not swallow the
    // accept of the same frame.
    EXPECT_TRUE(prefs().downScroll);
    game.release(Key::ESCAPE);
    game.release(Key::ENTER);
    game.step();
    EXPECT_FALSE(pages.pageOpen());
}

TEST_F(ListPage, RowsSettleInAColumnWithTheirBoxesAndTexts) {
    SamplePage& p = open();
    game.run(2);
    const auto& labels = p.grpOptions->members;
    EXPECT_NEAR(labels[0]->x, 290, 0.5);
    EXPECT_NEAR(labels[0]->y, 260, 0.5);
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Each row is 20 further right and 156 further down than the one before. Row 2 settles at
        // x 210 + 40 = 250 and y 260 + 312 = 572; only the flag keeps the extra 80 that makes room
        // for its box.
        EXPECT_NEAR(labels[i]->x, 210 + 20 * i, 0.5) << "not a flag: 80 px further left";
        EXPECT_NEAR(labels[i]->y, 260 + 156 * i, 0.5);
    }
    const auto& box = p.checkboxGroup->members[0];
    EXPECT_NEAR(box->x, labels[0]->x - 130, 0.5);
    EXPECT_EQ(box->offsetY, 0);
    EXPECT_NEAR(box->y, labels[0]->y + 30, 0.5);
    const auto& text = p.grpTexts->members[0];
    // The flag has a box and no value text, so the first text belongs to row 1. ID holds the row
    // number, which differs from the index in this group.
    EXPECT_EQ(text->ID, SamplePage::kNumber);
    EXPECT_NEAR(text->x, labels[1]->x + labels[1]->get_width() + 60, 1);
    EXPECT_NEAR(text->y, labels[1]->y, 0.5);

    game.press(Key::DOWN);
    game.run(2);
    // The selected row moves to the top place: 290 less the 80 for a row that is not a flag.
    EXPECT_NEAR(labels[1]->x, 210, 0.5);
    EXPECT_NEAR(labels[1]->y, 260, 0.5);
}

TEST_F(ListPage, AStringRowWithoutAListChangesNothingAndResetsToItsDefault) {
    EmptyPage& p = pages.open<EmptyPage>();
    Option& pick = *p.optionsArray[0];
    EXPECT_EQ(pick.defaultValue, core::Value("Time Left")) << "the preference's own default";
    prefs().timeBarType = "Song Name";
    game.frames(6);
    for (int key : {Key::RIGHT, Key::LEFT}) {
        game.press(key);
        EXPECT_EQ(prefs().timeBarType, "Song Name");
    }
    game.press(Key::R);
    EXPECT_EQ(prefs().timeBarType, "Time Left");
    // Without a list no entry can match, so the index is -1 even though the value was reset.
    EXPECT_EQ(pick.curOption, -1);
}

TEST_F(ListPage, APageWithoutRowsOnlyCloses) {
    options::BaseOptionsMenu& p = pages.open<options::BaseOptionsMenu>();
    EXPECT_EQ(p.descText->get_text(), "");
    EXPECT_EQ(soundsOf("scrollMenu"), 0);
    // Past the first five frames, so that left, right, accept and reset are really acted on and
    // must cope with having no row.
    game.frames(6);
    for (int key : {Key::UP, Key::DOWN, Key::LEFT, Key::RIGHT, Key::ENTER, Key::R}) {
        game.press(key);
        // Moving up or down in an empty list must leave the index at 0 and not wrap to -1.
        EXPECT_EQ(p.curSelected, 0);
        EXPECT_TRUE(pages.pageOpen());
    }
    game.press(Key::ESCAPE);
    game.step();
    EXPECT_FALSE(pages.pageOpen());
}

} // namespace
