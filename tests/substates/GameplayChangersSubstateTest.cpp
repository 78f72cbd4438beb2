/*
 * Drives the gameplay changers menu with real input and checks the stored settings, the texts and
 * check boxes on screen and the sounds played. The fixture opens the menu, waits until it accepts
 * all keys and moves down to the row under test. A key press changes ClientPrefs'
 * gameplaySettings, which the tests read back with setting or alter behind the menu's back with
 * store. Each test runs once with the keyboard and once with a pad. Holding a key depends on the
 * number of frames, so the exact counts matter.
 */
#include "substates/GameplayChangersSubstate.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/SaveVariables.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxMath.hpp"
#include "flixel/util/FlxSave.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedText.hpp"
#include "objects/CheckboxThingie.hpp"
#include "substates/SubstateFixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using substates::GameplayChangersSubstate;
using substatetest::Action;

namespace {

enum class Input { Keyboard, Pad };

// Reads the live settings and not the menu's row, so it shows what the game itself would use.
core::Value setting(const char* key) {
    return backend::ClientPrefs::data->gameplaySettings.get(key);
}
void store(const char* key, core::Value v) {
    backend::ClientPrefs::data->gameplaySettings.set(key, std::move(v));
}

// Row order of the menu.
enum Row { ScrollType, ScrollSpeed, PlaybackRate, HealthGain, HealthLoss, Instakill, Practice, Botplay };

class GameplayChangersTest : public substatetest::SubstateTest, public ::testing::WithParamInterface<Input> {
  protected:
    void SetUp() override {
        SubstateTest::SetUp();
        if (GetParam() == Input::Pad) usePad();
    }
    // Opens the menu and waits out the frames in which it only takes up, down and back.
    GameplayChangersSubstate& openReady() {
        auto& menu = open(core::make<GameplayChangersSubstate>());
        game.frames(4);
        return menu;
    }
    // Moves down only. That reaches any row because the selection wraps at the end.
    void select(GameplayChangersSubstate& menu, int row) {
        while (menu.curSelected != row)
            press(Action::Down);
    }
    // Presses are two frames: down, then up.
    void press(Action action) {
        SubstateTest::press(action);
        game.step();
    }
    static std::optional<std::string> text(GameplayChangersSubstate& menu, const char* row) {
        return menu.getOptionByName(row)->get_text();
    }
};

TEST_P(GameplayChangersTest, APressStepsTheScrollSpeedWithinItsLimits) {
    auto& menu = openReady();
    select(menu, ScrollSpeed);
    press(Action::Right);
    EXPECT_EQ(setting("scrollspeed"), core::Value(1.05));
    EXPECT_TRUE(setting("scrollspeed").isFloat());
    EXPECT_EQ(text(menu, "Scroll Speed"), std::optional<std::string>("1.05X"));

    // Changes the value behind the menu. The result of 0.35 shows that the menu works from the
    // stored value, since stepping down from its last 1.05 would give 1. It also shows 0.35 as the
    // lower limit.
    store("scrollspeed", 0.35);
    press(Action::Left);
    EXPECT_EQ(setting("scrollspeed"), core::Value(0.35));
    EXPECT_EQ(text(menu, "Scroll Speed"), std::optional<std::string>("0.35X"));
}

// The scroll type decides how the speed row behaves: "multiplicative" shows an X and stops at 3,
// "constant" shows the bare number and stops at 6.
TEST_P(GameplayChangersTest, TheScrollTypeSwitchesTheSpeedsFormatAndLimit) {
    auto& menu = openReady();
    press(Action::Right);
    EXPECT_EQ(setting("scrolltype"), core::Value("constant"));
    EXPECT_EQ(text(menu, "Scroll Type"), std::optional<std::string>("constant"));
    EXPECT_EQ(text(menu, "Scroll Speed"), std::optional<std::string>("1"));

    select(menu, ScrollSpeed);
    hold(Action::Right);
    // Long enough to climb from 1 into the upper limit, so the result is exactly 6 whatever the
    // rate of climbing.
    game.run(3.5);
    release(Action::Right);
    game.step();
    EXPECT_EQ(setting("scrollspeed"), core::Value(6.0));
    EXPECT_EQ(text(menu, "Scroll Speed"), std::optional<std::string>("6"));

    press(Action::Up);
    // 4.5 is allowed for "constant" but lies above the other type's limit. Switching back must
    // pull the stored speed down to 3 and not just change the text.
    store("scrollspeed", 4.5);
    press(Action::Right); // wraps back to the first choice
    EXPECT_EQ(setting("scrolltype"), core::Value("multiplicative"));
    EXPECT_EQ(setting("scrollspeed"), core::Value(3.0));
    EXPECT_EQ(text(menu, "Scroll Speed"), std::optional<std::string>("3X"));
}

// One step comes on the press, nothing more for half a second, then the value climbs by 2.5 a
// second and stays rounded to 0.1. The limit is 5.
TEST_P(GameplayChangersTest, HoldingRightClimbsInWholeStepsAfterHalfASecond) {
    auto& menu = openReady();
    select(menu, HealthGain);
    // Counted after select, so sounds from moving through the rows are left out.
    int scrolls = played("scrollMenu");
    hold(Action::Right);
    game.step();
    EXPECT_EQ(setting("healthgain"), core::Value(1.1));
    EXPECT_EQ(played("scrollMenu"), scrolls + 1);

    // Makes 30 frames with the first one, which is half a second at 60 frames per second.
    game.frames(29);
    EXPECT_EQ(setting("healthgain"), core::Value(1.1)) << "nothing more in the first half second";
    game.frames(3);
    EXPECT_GT(setting("healthgain").asFloat(), 1.15) << "then it climbs";

    game.frames(58);
    double climbed = setting("healthgain").asFloat();
    // 91 frames have passed, about 1.5 s, so it has climbed for one second: 1.1 + 2.5 = 3.6. The
    // tolerance covers rounding and frame timing.
    EXPECT_NEAR(climbed, 1.1 + 2.5, 0.2);
    EXPECT_EQ(flixel::math::FlxMath::roundDecimal(climbed, 1), climbed) << "shown in steps of 0.1";
    EXPECT_EQ(text(menu, "Health Gain Multiplier"),
              std::optional<std::string>(core::Value(climbed).toString() + "X"));

    game.run(1.5);
    EXPECT_EQ(setting("healthgain"), core::Value(5.0));
    EXPECT_EQ(played("scrollMenu"), scrolls + 1) << "no sound per held step";
    release(Action::Right);
    game.step();
    EXPECT_EQ(played("scrollMenu"), scrolls + 2) << "the release after a hold";

    // A short press sounds once, on the press.
    press(Action::Left);
    EXPECT_EQ(setting("healthgain"), core::Value(4.9));
    EXPECT_EQ(played("scrollMenu"), scrolls + 3);
}

// With two choices, repeating during a hold would flip back and forth. After 1.5 s the row must
// still be on the second choice, index 1.
TEST_P(GameplayChangersTest, HoldingOnTheScrollTypeChangesItOncePerPress) {
    auto& menu = openReady();
    hold(Action::Right);
    game.run(1.5);
    release(Action::Right);
    game.step();
    EXPECT_EQ(setting("scrolltype"), core::Value("constant"));
    EXPECT_EQ(menu.getOptionByName("Scroll Type")->curOption, 1);
    press(Action::Left);
    EXPECT_EQ(setting("scrolltype"), core::Value("multiplicative"));
}

// On a number row accept must change nothing and stay silent. On a true or false row it flips the
// setting, the check box and its animation together.
TEST_P(GameplayChangersTest, AcceptTogglesOnlyTrueOrFalseRows) {
    auto& menu = openReady();
    select(menu, ScrollSpeed);
    int scrolls = played("scrollMenu");
    press(Action::Accept);
    EXPECT_EQ(setting("scrollspeed"), core::Value(1.0));
    EXPECT_EQ(played("scrollMenu"), scrolls);

    select(menu, Botplay);
    // Read again, because moving down to Botplay may have played sounds of its own.
    scrolls = played("scrollMenu");
    press(Action::Accept);
    EXPECT_EQ(setting("botplay"), core::Value(true));
    EXPECT_EQ(played("scrollMenu"), scrolls + 1);
    const auto& box = menu.checkboxGroup->members[Botplay - Instakill];
    ASSERT_EQ(box->ID, Botplay);
    EXPECT_TRUE(box->get_daValue());
    EXPECT_EQ(box->animation()->get_name(), "checking");
    press(Action::Accept);
    EXPECT_EQ(setting("botplay"), core::Value(false));
    EXPECT_FALSE(box->get_daValue());
}

TEST_P(GameplayChangersTest, ResetPutsEveryRowBack) {
    // Stored before the menu opens, so the rows and check boxes are built from these values.
    store("scrolltype", "constant");
    store("scrollspeed", 5.5);
    store("songspeed", 2.0);
    store("practice", true);
    auto& menu = openReady();
    EXPECT_EQ(text(menu, "Scroll Speed"), std::optional<std::string>("5.5"));
    EXPECT_TRUE(menu.checkboxGroup->members[Practice - Instakill]->get_daValue());
    select(menu, HealthLoss);
    int cancels = played("cancelMenu");
    // Pressed on Health Loss, yet it resets all the rows. The scroll type goes back as well, so
    // the speed row must regain its X and its limit of 3.
    press(Action::Reset);

    for (const char* key : {"scrollspeed", "songspeed", "healthgain", "healthloss"})
        EXPECT_EQ(setting(key), core::Value(1.0)) << key;
    EXPECT_EQ(setting("scrolltype"), core::Value("multiplicative"));
    EXPECT_EQ(setting("practice"), core::Value(false));
    EXPECT_EQ(text(menu, "Scroll Speed"), std::optional<std::string>("1X"));
    EXPECT_EQ(text(menu, "Scroll Type"), std::optional<std::string>("multiplicative"));
    EXPECT_EQ(menu.getOptionByName("Scroll Type")->curOption, 0);
    EXPECT_EQ(menu.getOptionByName("Scroll Speed")->maxValue, core::Value(3.0));
    EXPECT_FALSE(menu.checkboxGroup->members[Practice - Instakill]->get_daValue());
    EXPECT_EQ(played("cancelMenu"), cancels + 1);
}

// Left would give 1.95 and reset 1, so a speed still at 2 shows that both were ignored. Right on
// the sixth frame then adds one step of 0.05.
TEST_P(GameplayChangersTest, TheFirstFiveFramesTakeOnlyUpDownAndBack) {
    store("scrollspeed", 2.0);
    auto& menu = open(core::make<GameplayChangersSubstate>()); // frame 1
    hold(Action::Down);
    game.step(); // frame 2
    release(Action::Down);
    EXPECT_EQ(menu.curSelected, ScrollSpeed);
    for (Action ignored : {Action::Left, Action::Reset, Action::Right}) { // frames 3 to 5
        hold(ignored);
        game.step();
        release(ignored);
    }
    EXPECT_EQ(setting("scrollspeed"), core::Value(2.0));
    hold(Action::Right);
    game.step(); // frame 6
    EXPECT_EQ(setting("scrollspeed"), core::Value(2.05));
}

TEST_P(GameplayChangersTest, TheSelectionWrapsAndLightsOneRow) {
    auto& menu = openReady();
    press(Action::Up);
    EXPECT_EQ(menu.curSelected, Botplay);
    EXPECT_EQ(menu.curOption->name, "Botplay");
    EXPECT_EQ(menu.grpOptions->members[Botplay]->targetY, 0);
    // targetY is the row's distance from the selection: row 0 with row 7 selected gives -7, and
    // the selected row itself gives 0.
    EXPECT_EQ(menu.grpOptions->members[ScrollType]->targetY, -Botplay);
    EXPECT_DOUBLE_EQ(menu.grpOptions->members[Botplay]->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(menu.grpOptions->members[Practice]->get_alpha(), 0.6);
    press(Action::Down);
    EXPECT_EQ(menu.curSelected, ScrollType);
    EXPECT_DOUBLE_EQ(menu.grpTexts->members[0]->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(menu.grpTexts->members[1]->get_alpha(), 0.6);
}

TEST_P(GameplayChangersTest, BackClosesAndWritesTheSettingsToDisk) {
    auto& menu = openReady();
    select(menu, ScrollSpeed);
    press(Action::Right);
    int cancels = played("cancelMenu");
    press(Action::Back);
    EXPECT_FALSE(isOpen(menu));
    EXPECT_EQ(played("cancelMenu"), cancels + 1);

    // A separate save object bound to the same name and path reads what was written, so the value
    // cannot come from the settings in memory.
    flixel::util::FlxSave onDisk;
    ASSERT_TRUE(onDisk.bind("marvik", backend::CoolUtil::getSavePath()));
    EXPECT_EQ(onDisk.data.get("gameplaySettings").get("scrollspeed"), core::Value(1.05));
}

TEST_P(GameplayChangersTest, CheckBoxesFollowTheirLabels) {
    auto& menu = openReady();
    // Moving the selection makes the rows slide. The followers must match their labels wherever
    // these are after half a second.
    press(Action::Down);
    game.run(0.5);
    ASSERT_EQ(menu.checkboxGroup->length(), 3);
    for (const auto& box : menu.checkboxGroup->members) {
        const auto& label = menu.grpOptions->members[box->ID];
        EXPECT_EQ(box->offsetY, -52) << box->ID;
        EXPECT_DOUBLE_EQ(box->x, label->x - 150) << box->ID;
        // The box's own offsetY is -52 but it ends 22 above the label, so another 30 is added on
        // the way.
        EXPECT_DOUBLE_EQ(box->y, label->y - 22) << box->ID;
    }
    for (const auto& value : menu.grpTexts->members) {
        const auto& label = menu.grpOptions->members[value->ID];
        EXPECT_DOUBLE_EQ(value->y, label->y) << value->ID;
        // Measured from the label's right edge, since labels differ in width and the value must
        // not overlap its name.
        EXPECT_GT(value->x, label->x + label->get_width()) << value->ID;
    }
}

// Runs each test above for both inputs and puts Keyboard or Pad at the end of its name, so a
// failure tells which one broke.
INSTANTIATE_TEST_SUITE_P(Inputs, GameplayChangersTest, ::testing::Values(Input::Keyboard, Input::Pad),
                         [](const auto& info) { return info.param == Input::Pad ? "Pad" : "Keyboard"; });

} // namespace
