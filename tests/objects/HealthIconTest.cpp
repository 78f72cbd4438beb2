/*
 * Checks how an icon finds its image, cuts it into frames and shifts its drawing offset, and when
 * a change of key loads anew. The fixture writes a 300 by 150 face before it boots the state, so
 * keys without art of their own still get a picture. Tests write their PNG files first and build
 * icons afterwards, since building one looks its key up. The rest covers smoothing, mirroring and
 * an icon that follows another sprite.
 */
#include "objects/HealthIcon.hpp"
#include "objects/StageObjectTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/SaveVariables.hpp"
#include "flixel/FlxState.hpp"

using objects::HealthIcon;

namespace {

class HealthIconTest : public stageobjecttest::StageObjectTest {
  protected:
    void SetUp() override {
        png("mods/images/icons/icon-face.png", 300, 150);
        game.boot<flixel::FlxState>();
    }
    // Gives 0 without a graphic, so a failed lookup shows as a wrong width and not as a null
    // dereference.
    int graphicWidth(const HealthIcon& icon) const {
        return icon.get_graphic() ? icon.get_graphic()->width() : 0;
    }
};

TEST_F(HealthIconTest, TheImageIsCutIntoTwoOrThreeFrames) {
    // The expected numbers fit width over height rounded down, then width over that count rounded
    // down: 301 by 101 gives 2.98, so 2 frames of 150 pixels with one pixel left over.
    struct Case {
        int w, h, frames, frameW, frameH;
    } cases[] = {
        {450, 150, 3, 150, 150},
        {300, 150, 2, 150, 150},
        {300, 100, 3, 100, 100},
        {301, 101, 2, 150, 101},
    };
    for (const Case& c : cases) {
        const std::string key = "s" + std::to_string(c.w) + "x" + std::to_string(c.h);
        png("mods/images/icons/" + key + ".png", c.w, c.h);
        auto icon = core::make<HealthIcon>(key);
        EXPECT_EQ(icon->numFrames(), c.frames) << key;
        EXPECT_EQ(icon->frameWidth, c.frameW) << key;
        EXPECT_EQ(icon->frameHeight, c.frameH) << key;
        // Fatal, because the next lines go through curAnim.
        ASSERT_TRUE(icon->animation()->curAnim) << key;
        EXPECT_EQ(icon->animation()->curAnim->name, key);
        EXPECT_EQ(icon->animation()->curAnim->numFrames(), c.frames) << key;
    }
}

TEST_F(HealthIconTest, FramesOtherThan150PixelsShiftTheDrawingOffset) {
    png("mods/images/icons/normal.png", 450, 150);
    png("mods/images/icons/big.png", 540, 180);
    auto normal = core::make<HealthIcon>("normal");
    auto big = core::make<HealthIcon>("big");
    EXPECT_EQ(normal->offset->x, 0);
    EXPECT_EQ(normal->offset->y, 0);
    // Frames of 180 pixels are 30 larger than 150: the x offset is a third of that surplus, the y
    // offset half of it.
    EXPECT_EQ(big->iconOffsets[0], 10);
    EXPECT_EQ(big->iconOffsets[1], 15);
    // A later hitbox update puts the offsets back.
    big->offset->set(0, 0);
    big->updateHitbox();
    EXPECT_EQ(big->offset->x, 10);
    EXPECT_EQ(big->offset->y, 15);
}

TEST_F(HealthIconTest, AMissingIconFallsBackToTheIconNameThenToTheFace) {
    png("mods/images/icons/direct.png", 450, 150);
    png("mods/images/icons/icon-named.png", 600, 200);
    // An image too narrow to cut into frames counts as missing.
    png("mods/images/icons/thin.png", 1, 150);
    struct Case {
        const char* key;
        int width;
    } cases[] = {{"direct", 450}, {"named", 600}, {"nobody", 300}, {"thin", 300}};
    // Each image has its own width, so the width tells which file was taken: 450 for the bare key,
    // 600 for the key behind "icon-", 300 for the face from SetUp.
    for (const Case& c : cases) {
        auto icon = core::make<HealthIcon>(c.key);
        EXPECT_EQ(graphicWidth(*icon), c.width) << c.key;
        // The icon keeps the requested key, and names its animation after it, even when the
        // picture came from a fallback.
        EXPECT_EQ(icon->getCharacter(), c.key);
        EXPECT_EQ(icon->animation()->curAnim->name, c.key);
    }
}

TEST_F(HealthIconTest, WithNoUsableImageAtAllTheIconShowsNothing) {
    png("mods/images/icons/bf.png", 450, 150);
    // Overwrites the face from SetUp, so the last fallback is unusable too. The icon starts on a
    // good image, which gives the change a graphic to drop.
    png("mods/images/icons/icon-face.png", 1, 1);
    auto icon = core::make<HealthIcon>("bf");
    ASSERT_TRUE(icon->get_graphic());
    icon->changeIcon("nobody");
    EXPECT_FALSE(icon->get_graphic());
    EXPECT_EQ(icon->getCharacter(), "nobody");
    // Nothing is asserted on these calls: they only have to run through without a graphic.
    icon->update(0.1f);
    icon->draw();
}

TEST_F(HealthIconTest, TheSameKeyDoesNotReload) {
    png("mods/images/icons/bf.png", 450, 150);
    auto icon = core::make<HealthIcon>("bf");
    // Frame 2 serves as a mark: a reload goes back to frame 0, as the change to "dad" shows below.
    icon->animation()->curAnim->set_curFrame(2);
    icon->changeIcon("bf");
    EXPECT_EQ(icon->animation()->curAnim->get_curFrame(), 2);
    icon->changeIcon("dad");
    EXPECT_EQ(icon->getCharacter(), "dad");
    EXPECT_EQ(icon->animation()->curAnim->get_curFrame(), 0);
}

TEST_F(HealthIconTest, PixelIconsAreNeverSmoothedAndPlayerIconsFaceTheOtherWay) {
    // The preference is on for both icons, so the unsmoothed one shows that its key outranks the
    // setting.
    backend::ClientPrefs::data->antialiasing = true;
    auto smooth = core::make<HealthIcon>("bf");
    auto pixel = core::make<HealthIcon>("bf-pixel", true);
    EXPECT_TRUE(smooth->antialiasing);
    EXPECT_FALSE(pixel->antialiasing);
    EXPECT_FALSE(smooth->checkFlipX());
    EXPECT_TRUE(pixel->checkFlipX());
    EXPECT_TRUE(pixel->isPlayer);
    EXPECT_EQ(pixel->scrollFactor->x, 0);
    EXPECT_EQ(pixel->scrollFactor->y, 0);
    EXPECT_TRUE(core::make<HealthIcon>("bf-old")->isOldIcon);

    backend::ClientPrefs::data->antialiasing = false;
    EXPECT_FALSE(core::make<HealthIcon>("gf")->antialiasing);
}

TEST_F(HealthIconTest, ATrackingIconSitsRightOfAndAboveItsSprite) {
    auto icon = core::make<HealthIcon>();
    auto entry = core::make<flixel::FlxSprite>(100, 200);
    entry->makeGraphic(50, 10);
    icon->sprTracker = entry;
    // No time has to pass, so the place is set outright instead of approached: 162 across and 170
    // down.
    icon->update(0);
    EXPECT_EQ(icon->x, 100 + 50 + 12);
    EXPECT_EQ(icon->y, 200 - 30);
}

} // namespace
