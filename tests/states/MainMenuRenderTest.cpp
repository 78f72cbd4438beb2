// The main menu with the pointer on "options", and the loading screen's first frame, on the
// bundled content in a real window. The frames are kept as screenshots/main-menu.png and
// screenshots/loading-screen.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "states/FreeplayState.hpp"
#include "states/LoadingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;

class MenuScreensRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        states::PlayState::resetForTests();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(MenuScreensRender, TheHoveredMenuItemIsDrawnAtFullSize) {
    if (!display.open(1280, 720,
                      [] { return core::Ref<flixel::FlxState>(core::make<states::MainMenuState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.8); // past the fade-in
    auto* menu = dynamic_cast<states::MainMenuState*>(FlxG::state());
    ASSERT_TRUE(menu);
    auto& options = *menu->menuItems->members[1];

    // Near the plate's right end, which the 0.8 picture does not reach.
    const int probeX = static_cast<int>(options.x + options.frameWidth - 10);
    const int probeY = static_cast<int>(options.y + options.frameHeight / 2);
    const test::Rgb small = display.pixel(probeX, probeY);

    FlxG::mouse->setGamePosition(options.x + options.frameWidth / 2, options.y + options.frameHeight / 2);
    display.step();
    display.step();
    EXPECT_DOUBLE_EQ(options.scale->x, 1);
    display.saveScreenshot("main-menu.png");
    const test::Rgb big = display.pixel(probeX, probeY);
    EXPECT_GT(big.r, 200);
    EXPECT_GT(big.g, 200);
    EXPECT_GT(big.b, 200) << "the white plate";
    EXPECT_FALSE(small.r > 200 && small.g > 200 && small.b > 200)
        << "the small picture left the background there";

    // The cursor's tip is on the pointer: its outline is just left of it.
    const int tipX = static_cast<int>(options.x + options.frameWidth / 2),
              tipY = static_cast<int>(options.y + 45);
    EXPECT_LT(display.pixel(tipX - 2, tipY + 8).r, 90) << "dark cursor outline";
}

TEST_F(MenuScreensRender, TheLoadingScreenShowsItsBackgroundPictureAndBar) {
    // Without the songs library the screen's first frame comes before its camera fade.
    openfl::utils::Assets::unloadLibrary("songs");
    if (!display.open(1280, 720, [] {
            return core::Ref<flixel::FlxState>(
                core::make<states::LoadingState>(core::make<states::FreeplayState>(), false, "shared"));
        }))
        GTEST_SKIP() << display.error();
    display.saveScreenshot("loading-screen.png");
    test::expectNear(display.pixel(40, 300), {0xCA, 0xFF, 0x4D});
    test::expectNear(display.pixel(1270, 300), {0xCA, 0xFF, 0x4D});
    for (int x : {5, 640, 1275})
        test::expectNear(display.pixel(x, 705), {0xFF, 0x16, 0xD2});
    const test::Rgb picture = display.pixel(640, 300);
    EXPECT_FALSE(std::abs(picture.r - 0xCA) < 8 && std::abs(picture.g - 0xFF) < 8)
        << "the picture covers the middle";
}

} // namespace
