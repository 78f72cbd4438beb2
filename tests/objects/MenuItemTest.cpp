/*
 * Checks a menu entry that shows a picture by name, glides towards its slot and flashes between
 * two colours. Motion and flashing both depend on elapsed time, so their tests skip the picture
 * and call update() with chosen frame lengths. The last test goes through reflection, where
 * arguments may be left out or null.
 */
#include "objects/MenuItem.hpp"

#include "objects/TestArt.hpp"

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/util/FlxColor.hpp"

#include "core/Reflect.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using flixel::util::FlxColor;
using objects::MenuItem;

class MenuItemTest : public ::testing::Test {
  protected:
    test::Game game;
    test::ContentRoot content;
};

TEST_F(MenuItemTest, ShowsTheWeeksTitlePicture) {
    ASSERT_TRUE(testart::solidPng(content, "mods/images/storymenu/week7.png", 320, 90));
    MenuItem item(10, 20, "week7");
    EXPECT_EQ(item.width, 320);
    EXPECT_EQ(item.height, 90);
    EXPECT_EQ(item.x, 10);
    EXPECT_EQ(item.y, 20);
}

TEST_F(MenuItemTest, GlidesTowardsItsSlot) {
    struct Case {
        double targetY, startY, elapsed, expectedY;
    };
    // The slot lies at targetY * 120 + 480, and a frame covers elapsed * 10.2 of the way there, at
    // most all of it. From 452 towards 480, a 60th of a second covers 0.17 of 28, which is 4.76.
    // Half a second would give 5.1, so it counts as 1.
    const Case cases[] = {
        {0, 452, 1.0 / 60, 456.76},
        {-2, 600, 1 / 10.2, 240},
        {-2, 600, 0.5, 240}, // a long frame lands without overshooting
        {3, 480, 1.0 / 60, 480 + 360 * 0.17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetY);
        MenuItem item(0, c.startY);
        item.targetY = c.targetY;
        item.update(static_cast<float>(c.elapsed));
        // The tolerance absorbs the rounding of the elapsed time to float.
        EXPECT_NEAR(item.y, c.expectedY, 1e-4);
    }
}

TEST_F(MenuItemTest, FlashesByTheParityOfTheFlashCount) {
    // The frame lengths below are whole and half frames at 60 per second; another rate would
    // change the parities.
    ASSERT_EQ(flixel::FlxG::updateFramerate(), 60);
    const FlxColor flash = FlxColor(0xFF33FFFFu);

    MenuItem steady;
    steady.set_isFlashing(true);
    EXPECT_EQ(steady.get_color(), flash);
    // A whole frame moves the count by 6, so its parity does not turn and the flash colour stays.
    for (int i = 0; i < 30; ++i) {
        steady.update(1.0f / 60);
        ASSERT_EQ(steady.get_color(), flash) << "frame " << i;
    }

    // Half-frames move the count by 3 each: odd, even, odd...
    MenuItem uneven;
    uneven.set_isFlashing(true);
    const std::vector<FlxColor> expected = {FlxColor::WHITE, flash, FlxColor::WHITE, flash};
    for (const FlxColor& colour : expected) {
        uneven.update(1.0f / 120);
        EXPECT_EQ(uneven.get_color(), colour);
    }

    // The last half-frame left the flash colour on, so the white has to come from switching off
    // and not from the next update.
    uneven.set_isFlashing(false);
    EXPECT_EQ(uneven.get_color(), FlxColor::WHITE);
    uneven.update(1.0f / 120);
    EXPECT_EQ(uneven.get_color(), FlxColor::WHITE) << "a still title keeps its colour";
}

TEST_F(MenuItemTest, ScriptsTurnFlashingOnWithoutAnArgument) {
    auto item = core::make<MenuItem>();
    core::Value v(item);
    core::Reflect::invoke(v, "set_isFlashing", {});
    EXPECT_TRUE(item->isFlashing);
    // The assignment has to run the setter, since a bare write to the field would leave the flash
    // colour on.
    core::Reflect::setProperty(v, "isFlashing", false);
    EXPECT_FALSE(item->isFlashing);
    EXPECT_EQ(item->get_color(), FlxColor::WHITE);

    std::vector<core::Value> args = {core::Value(1), core::Value(2), core::Value()};
    core::Value made = core::Type::createInstance(core::Type::resolveClass("objects.MenuItem"), args);
    EXPECT_TRUE(made.isInstance()) << "a null week name counts as empty";
}

} // namespace
