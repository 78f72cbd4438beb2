/*
 * Drives achievement popups through a booted game and checks their position, scale, icon choice
 * and removal without looking at pixels. startPopup or unlock adds a popup to the shared list
 * Achievements::_popups, and game.step and game.run then move time forward. Tests write their
 * images under the temporary content root before starting a popup, because the icon is already
 * settled when startPopup returns. The list and the other backend settings are static, so the
 * fixture resets them around each test.
 */
#include "objects/AchievementPopup.hpp"
#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/display/Stage.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "platform/graphics/Image.hpp"
#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using backend::Achievements;
using objects::AchievementPopup;

namespace {

class AchievementPopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The resets come before the boot, and the built-in list is loaded last so that no reset
        // clears it again.
        Achievements::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        game.boot<flixel::FlxState>();
        Achievements::load(); // the built-in list
    }
    void TearDown() override {
        Achievements::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
    }
    // Writes an opaque white 4 x 4 picture: 16 pixels of 4 bytes, all 255. Missing folders are
    // created first.
    void png(const std::string& relative) {
        std::filesystem::create_directories(std::filesystem::path(content.file(relative)).parent_path());
        std::vector<std::uint8_t> rgba(4 * 4 * 4, 255);
        ASSERT_TRUE(platform::Image::savePng(content.file(relative), 4, 4, rgba.data()));
    }
    // Index 0 is the popup started first. The reference is good only while the popup stays in the
    // list; a test that outlives it holds a core::Ref.
    AchievementPopup& popup(int i) { return *Achievements::_popups.at(i); }

    test::Game game; // resets everything first, so the content root comes after it
    test::ContentRoot content;
};

// The popup starts at y -130, is still there after the first step, and rests at 20 after 1.5 s and
// again a second later.
TEST_F(AchievementPopupTest, FirstFrameDoesNotMoveThenItDropsInAndRests) {
    Achievements::startPopup("hype");
    AchievementPopup& p = popup(0);
    EXPECT_EQ(p.lastScale, 1);
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, -130);
    EXPECT_TRUE(flixel::FlxG::game->contains(&p));
    game.step();
    EXPECT_EQ(p.y, -130);
    game.run(1.5);
    EXPECT_NEAR(p.y, 20, 0.2);
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.scaleX, 1);
    game.run(1.0);
    EXPECT_NEAR(p.y, 20, 0.2);
}

TEST_F(AchievementPopupTest, LeavesAfterThreeSecondsAndIsRemoved) {
    Achievements::startPopup("hype");
    // This reference keeps the popup alive after it leaves the list, so its state can still be
    // read.
    core::Ref<AchievementPopup> p = Achievements::_popups[0];
    // At 3.2 s it is already moving up from its rest, and by 4.2 s it is gone.
    game.run(3.2);
    EXPECT_LT(p->y, 20);
    game.run(1.0);
    EXPECT_TRUE(Achievements::_popups.empty());
    EXPECT_FALSE(Achievements::showingPopups());
    EXPECT_FALSE(flixel::FlxG::game->contains(p.get()));
    EXPECT_TRUE(p->bitmaps.empty());
}

TEST_F(AchievementPopupTest, ALongFrameMovesNothing) {
    Achievements::startPopup("hype");
    AchievementPopup& p = popup(0);
    game.step();
    // A single frame of 0.7 s is not counted at all, so a stall cannot swallow the drop.
    game.step(0.7);
    EXPECT_EQ(p.y, -130);
    EXPECT_EQ(p.countedTime, 0);
}

TEST_F(AchievementPopupTest, TallerStageScalesIt) {
    Achievements::startPopup("hype");
    AchievementPopup& p = popup(0);
    game.run(1.5);
    double y = p.y;
    // No step follows, so the resize itself must update the popup. The scale becomes 2 and the
    // offsets grow with it: x goes from 20 to 40.
    openfl::display::Stage::current().resize(2560, 1440);
    EXPECT_EQ(p.lastScale, 2);
    EXPECT_EQ(p.scaleX, 2);
    EXPECT_EQ(p.scaleY, 2);
    EXPECT_EQ(p.x, 40);
    EXPECT_DOUBLE_EQ(p.y, y * 2);
}

TEST_F(AchievementPopupTest, ThreeUnlocksInOneFrameStack) {
    Achievements::unlock("hype");
    Achievements::unlock("two_keys");
    Achievements::unlock("toastie");
    game.run(1.5);
    ASSERT_EQ(Achievements::_popups.size(), 3u);
    // The elastic ease ends a hair past 1, so the rest sits within half a pixel.
    EXPECT_NEAR(popup(2).y, 20, 0.5);
    // Each newer popup pushes the older ones down by 150, so the first of the three ends at 20 + 2
    // * 150 = 320.
    EXPECT_NEAR(popup(1).y, 170, 0.5);
    EXPECT_NEAR(popup(0).y, 320, 0.5);
}

TEST_F(AchievementPopupTest, PixelIconIsNeverSmoothed) {
    png("mods/images/achievements/hype-pixel.png");
    png("mods/images/achievements/two_keys.png");
    // Antialiasing is on, so the unsmoothed icon can only be due to the "-pixel" file.
    backend::ClientPrefs::data->antialiasing = true;
    Achievements::startPopup("hype");
    Achievements::startPopup("two_keys");
    EXPECT_TRUE(popup(0).hasIcon);
    EXPECT_FALSE(popup(0).iconSmoothed);
    EXPECT_TRUE(popup(1).hasIcon);
    EXPECT_TRUE(popup(1).iconSmoothed);
}

TEST_F(AchievementPopupTest, IconComesFromTheRecordsModFolder) {
    png("mods/m/images/achievements/modded.png");
    Achievements::createAchievement("modded", core::Value::object({{"name", "M"}}), std::string("m"));
    // The picture exists only under mods/m, so finding it while "other" is current shows that the
    // record's folder was used. Afterwards "other" must still be set.
    backend::Mods::currentModDirectory = "other";
    Achievements::startPopup("modded");
    EXPECT_TRUE(popup(0).hasIcon);
    EXPECT_EQ(backend::Mods::currentModDirectory, "other");
}

TEST_F(AchievementPopupTest, WithoutIconOrFallbackItIsDrawnWithoutIcon) {
    // No picture is written here, neither an own icon nor unknownMod.png, and even an unknown name
    // gets a popup.
    Achievements::startPopup("hype");
    Achievements::startPopup("not_known");
    EXPECT_FALSE(popup(0).hasIcon);
    EXPECT_FALSE(popup(1).hasIcon);
    EXPECT_EQ(popup(0).bitmaps.size(), 2u); // name and description
}

TEST_F(AchievementPopupTest, FallbackIconIsUsedWhenTheOwnOneIsMissing) {
    png("mods/images/unknownMod.png");
    Achievements::startPopup("hype");
    EXPECT_TRUE(popup(0).hasIcon);
}

TEST_F(AchievementPopupTest, EndCallbackRunsWhenThePopupIsGone) {
    int ended = 0;
    Achievements::startPopup("hype", [&] { ++ended; });
    // At 3.0 s the popup is still up and the callback has not run; by 4.5 s it has run exactly
    // once.
    game.run(3.0);
    EXPECT_EQ(ended, 0);
    game.run(1.5);
    EXPECT_EQ(ended, 1);
}

} // namespace
