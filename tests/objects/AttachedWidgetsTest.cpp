/*
 * Checks sprites and texts that follow another sprite. Each test hangs a widget on the shared row,
 * or builds one alone, and reads back what an update copied. Nothing moves before update runs, so
 * the trackers and flags are set first.
 */
#include "objects/AttachedSprite.hpp"
#include "objects/AttachedText.hpp"
#include "objects/SpriteFontFixture.hpp"

#include <gtest/gtest.h>

using objects::AttachedSprite;
using objects::AttachedText;

namespace {

class AttachedWidgetsTest : public spritefont::SpriteFontTest {
  protected:
    // The row gets an alpha, angle and scroll factor that differ from the usual defaults, so a
    // value that was not copied stands out.
    void SetUp() override {
        SpriteFontTest::SetUp();
        row = core::make<flixel::FlxSprite>(100, 50);
        row->set_alpha(0.6);
        row->angle = 30;
        row->scrollFactor->set(0.5, 0.25);
    }
    core::Ref<flixel::FlxSprite> row;
};

TEST_F(AttachedWidgetsTest, AnAttachedSpriteFollowsWithItsOffsetsAlphaAndScrollFactor) {
    AttachedSprite sprite;
    EXPECT_EQ(sprite.get_graphic(), nullptr); // neither image nor prefix: no graphic, still follows
    EXPECT_EQ(sprite.scrollFactor->x, 0);
    sprite.sprTracker = row;
    sprite.xAdd = 10;
    sprite.yAdd = -5;
    sprite.angleAdd = 15;
    sprite.alphaMult = 0.5;
    row->visible = false;
    sprite.update(1.0f / 60);
    EXPECT_EQ(sprite.x, 110);
    EXPECT_EQ(sprite.y, 45);
    EXPECT_EQ(sprite.angle, 45);
    // The row's 0.6 times the multiplier 0.5.
    EXPECT_DOUBLE_EQ(sprite.get_alpha(), 0.3);
    EXPECT_EQ(sprite.scrollFactor->x, 0.5);
    EXPECT_EQ(sprite.scrollFactor->y, 0.25);
    EXPECT_TRUE(sprite.visible) << "visibility is copied only when asked";

    sprite.copyVisible = true;
    sprite.copyAlpha = false;
    sprite.copyAngle = false;
    // Alpha and angle are moved away from the row's, so the update would visibly overwrite them if
    // the flags were ignored.
    sprite.set_alpha(1);
    sprite.angle = 0;
    sprite.update(1.0f / 60);
    EXPECT_FALSE(sprite.visible);
    EXPECT_EQ(sprite.get_alpha(), 1);
    EXPECT_EQ(sprite.angle, 0);
}

TEST_F(AttachedWidgetsTest, AnAttachedSpriteLoadsAnAtlasAnimationOrAStillImage) {
    // The empty third argument leaves the image in its usual place, and the animation found by the
    // prefix is named "idle".
    AttachedSprite animated("checkboxanim", "checkbox anim0", "", true);
    ASSERT_NE(animated.animation()->curAnim, nullptr);
    EXPECT_EQ(animated.animation()->get_name(), "idle");
    EXPECT_TRUE(animated.animation()->curAnim->looped);
    EXPECT_EQ(animated.animation()->curAnim->numFrames(), 3);

    AttachedSprite still("alphabet");
    EXPECT_EQ(still.animation()->curAnim, nullptr);
    EXPECT_EQ(still.frameWidth, 40);
    EXPECT_EQ(still.frameHeight, 60);
}

TEST_F(AttachedWidgetsTest, AnAttachedTextCopiesVisibilityButNotAlphaByDefault) {
    AttachedText value;
    EXPECT_EQ(value.get_text(), "");
    EXPECT_FALSE(value.bold);
    EXPECT_EQ(value.get_scaleX(), 1);
    EXPECT_FALSE(value.isMenuItem);

    AttachedText text("ab", 10, -5, false, 0.5);
    EXPECT_EQ(text.letters.at(1)->width, 20);
    text.sprTracker = row;
    row->visible = false;
    text.update(1.0f / 60);
    EXPECT_EQ(text.x, 110);
    EXPECT_EQ(text.y, 45);
    // The plain advance of 42 is halved with the scale, and the letters move along with the text.
    EXPECT_EQ(text.letters.at(1)->x, 110 + 21);
    EXPECT_FALSE(text.visible);
    // Hiding the text reaches its letters too.
    EXPECT_FALSE(text.letters.at(0)->visible);
    EXPECT_EQ(text.get_alpha(), 1);

    text.copyAlpha = true;
    text.update(1.0f / 60);
    EXPECT_DOUBLE_EQ(text.get_alpha(), 0.6);
}

} // namespace
