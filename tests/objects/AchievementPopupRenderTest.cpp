// The achievement popup in a real window: after an unlock it drops in over the game and rests at
// (20, 20) with its icon and text. The frame is kept as screenshots/achievement-popup.png in the
// build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "objects/AchievementPopup.hpp"
#include "platform/graphics/Image.hpp"
#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using backend::Achievements;
using flixel::FlxG;

constexpr int kWidth = 1280, kHeight = 720;
using test::Rgb;
const Rgb kBackground{48, 80, 160};

class AchievementPopupRender : public ::testing::Test {
  protected:
    void SetUp() override {
        Achievements::resetForTests();
        gametest::resetContent();
        // The repository's own icons, through a temporary root that keeps writes out of the tree.
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);

        if (!display.open(kWidth, kHeight)) GTEST_SKIP() << display.error();
        FlxG::camera->bgColor =
            flixel::util::FlxColor(0xFF000000u | kBackground[0] << 16 | kBackground[1] << 8 | kBackground[2]);
        Achievements::load(); // the built-in list
    }
    void TearDown() override {
        Achievements::resetForTests();
        display.close();
        gametest::closeBundledContent();
    }
    void step() { display.step(); }
    Rgb at(int x, int y) const { return display.pixel(x, y); }
    static void expectNear(Rgb got, Rgb want, int tolerance = 4) { test::expectNear(got, want, tolerance); }

    std::optional<test::ContentRoot> content;
    test::Display display; // after the content root: its last reset runs before that folder goes
};

} // namespace

TEST_F(AchievementPopupRender, AnUnlockShowsThePopupAtRestInTheTopLeftCorner) {
    ASSERT_TRUE(Achievements::unlock("hype"));
    ASSERT_EQ(Achievements::_popups.size(), 1u);
    objects::AchievementPopup& popup = *Achievements::_popups[0];
    EXPECT_TRUE(popup.hasIcon);

    // Dropping in: on the first frames it is still above the window.
    step();
    ASSERT_EQ(display.frame().size(), std::size_t(kWidth) * kHeight * 4);
    expectNear(at(200, 40), kBackground);
    for (int i = 0; i < 90; ++i)
        step(); // 1.5 s: the drop is over, it rests until 3 s
    EXPECT_NEAR(popup.y, 20, 0.5);
    EXPECT_EQ(popup.x, 20);

    EXPECT_TRUE(display.saveScreenshot("achievement-popup.png"));

    // The black 420 x 130 box spans (20, 20)-(440, 150); around it the game shows.
    for (auto [x, y] : {std::pair{27, 85}, {435, 140}, {300, 30}, {300, 145}, {145, 140}})
        expectNear(at(x, y), {0, 0, 0});
    for (auto [x, y] : {std::pair{15, 85}, {445, 85}, {200, 16}, {200, 154}, {2, 2}, {700, 400}})
        expectNear(at(x, y), kBackground);
    // Rounded corners: the very corner pixel is not part of the box.
    expectNear(at(20, 20), kBackground, 40);

    // The icon, scaled to 100 x 100 at (35, 35): its middle shows the picture's middle.
    platform::Image icon = platform::Image::load(flixel::system::ContentRoot::resolve(
        backend::Paths::getPath("images/achievements/hype.png", "IMAGE")));
    ASSERT_EQ(icon.width, 150);
    const std::uint8_t* mid = &icon.rgba[(75 * 150 + 75) * 4];
    const double a = mid[3] / 255.0;
    expectNear(at(85, 85), {int(mid[0] * a), int(mid[1] * a), int(mid[2] * a)}, 12);
    int iconPixels = 0;
    for (int y = 35; y < 135; y += 4)
        for (int x = 35; x < 135; x += 4) {
            Rgb p = at(x, y);
            if (p[0] + p[1] + p[2] > 30) ++iconPixels;
        }
    EXPECT_GT(iconPixels, 25 * 25 / 4) << "the icon is not blank";

    // Name and description in white to the right of the icon (from x 150, lines at y 55 and 85).
    int nameText = 0, descriptionText = 0;
    for (int y = 55; y < 80; ++y)
        for (int x = 150; x < 420; ++x)
            if (at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200) ++nameText;
    for (int y = 85; y < 125; ++y)
        for (int x = 150; x < 420; ++x)
            if (at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200) ++descriptionText;
    EXPECT_GT(nameText, 40);
    EXPECT_GT(descriptionText, 40);
}
