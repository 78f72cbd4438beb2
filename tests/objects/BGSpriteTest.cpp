/*
 * Checks background sprites built from a still image, from an animated atlas, from no key and from
 * art that does not exist. The fixture writes a 40 by 30 wall and a crowd atlas into the mods
 * folder and then starts the game with an empty state. The tests build sprites from those keys and
 * read back their movement, activity and animation.
 */
#include "objects/BGSprite.hpp"
#include "objects/StageObjectTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/SaveVariables.hpp"
#include "flixel/FlxState.hpp"

using objects::BGSprite;

namespace {

class BGSpriteTest : public stageobjecttest::StageObjectTest {
  protected:
    void SetUp() override {
        png("mods/images/wall.png", 40, 30);
        copyFixture("flixel/atlas.png", "mods/images/crowd.png");
        copyFixture("flixel/atlas.xml", "mods/images/crowd.xml");
        game.boot<flixel::FlxState>();
    }
};

TEST_F(BGSpriteTest, AKeyAloneGivesAStillSpriteThatMovesWithTheWorld) {
    auto wall = core::make<BGSprite>("wall");
    EXPECT_EQ(wall->x, 0);
    EXPECT_EQ(wall->y, 0);
    EXPECT_EQ(wall->width, 40);
    EXPECT_EQ(wall->scrollFactor->x, 1);
    EXPECT_EQ(wall->scrollFactor->y, 1);
    // A still picture has nothing to advance, so it stays out of the update loop.
    EXPECT_FALSE(wall->active);
    EXPECT_TRUE(wall->idleAnim.isNull());
    // Without an idle animation dance has nothing to play and must simply return.
    wall->dance(true);
    EXPECT_FALSE(wall->animation()->curAnim);

    auto fixed = core::make<BGSprite>("wall", -5, 7, 0, 0);
    EXPECT_EQ(fixed->x, -5);
    EXPECT_EQ(fixed->y, 7);
    EXPECT_EQ(fixed->scrollFactor->x, 0);
    EXPECT_EQ(fixed->scrollFactor->y, 0);

    // No key: the owner paints it.
    auto block = core::make<BGSprite>();
    EXPECT_FALSE(block->get_graphic());
    EXPECT_FALSE(block->active);
}

TEST_F(BGSpriteTest, TheFirstAnimationIsTheIdleAndDanceRestartsIt) {
    auto crowd = core::make<BGSprite>("crowd", 0, 0, 1, 1, std::vector<std::string>{"idle"});
    EXPECT_TRUE(crowd->active);
    EXPECT_EQ(crowd->idleAnim.toString(), "idle");
    auto anim = crowd->animation()->curAnim;
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->name, "idle");
    EXPECT_EQ(anim->numFrames(), 3);
    EXPECT_FALSE(anim->looped);
    // One second is long enough to run through the three frames, and an animation that does not
    // loop then counts as finished.
    crowd->update(1.0f);
    EXPECT_TRUE(anim->finished);
    // The forced dance rewinds the same animation object, so the pointer taken above sees it start
    // over at frame 0.
    crowd->dance(true);
    EXPECT_FALSE(anim->finished);
    EXPECT_EQ(anim->get_curFrame(), 0);
}

TEST_F(BGSpriteTest, LaterAnimationsAreOnlyAdded) {
    // "dance" comes first in the list and so becomes the idle one; the closing true makes it loop.
    auto crowd = core::make<BGSprite>("crowd", 0, 0, 1, 1, std::vector<std::string>{"dance", "idle"}, true);
    EXPECT_EQ(crowd->idleAnim.toString(), "dance");
    EXPECT_EQ(crowd->animation()->get_name(), "dance");
    EXPECT_TRUE(crowd->animation()->curAnim->looped);
    EXPECT_TRUE(crowd->animation()->getByName("idle"));
}

TEST_F(BGSpriteTest, MissingArtGivesAnEmptySpriteRatherThanAFailure) {
    auto still = core::make<BGSprite>("nowhere");
    auto animated = core::make<BGSprite>("nowhere", 0, 0, 1, 1, std::vector<std::string>{"idle"});
    // The idle name was asked for but no frames exist for it, so dancing and updating must both
    // cope without an animation.
    animated->dance(true);
    animated->update(0.1f);
    EXPECT_FALSE(still->active);
    EXPECT_FALSE(animated->animation()->curAnim);
}

TEST_F(BGSpriteTest, SmoothingFollowsThePreferenceAtBuildTime) {
    // The preference is shared by the whole program and is read while the sprite is built, so it
    // has to be set before each make.
    backend::ClientPrefs::data->antialiasing = false;
    EXPECT_FALSE(core::make<BGSprite>("wall")->antialiasing);
    backend::ClientPrefs::data->antialiasing = true;
    EXPECT_TRUE(core::make<BGSprite>("wall")->antialiasing);
}

} // namespace
