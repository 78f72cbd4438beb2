// The mods menu with three fixture mods (one disabled, the selected one asking for a restart, the
// focus on the strip's toggle button), and the empty screen, on the bundled content in a real
// window. The frames are kept as screenshots/mods-menu.png and screenshots/mods-menu-empty.png in
// the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "states/MenuButton.hpp"
#include "states/ModItem.hpp"
#include "states/ModsMenuState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/text/FlxText.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::ModsMenuState;
using Trans = flixel::addons::transition::FlxTransitionableState;

class ModsMenuRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        states::PlayState::resetForTests();
        content.emplace();
        fs::create_directories(fs::path(content->path()) / "mods");
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        Trans::skipNextTransIn = true;
        Trans::skipNextTransOut = true;
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }
    void install(const char* folder) {
        fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "mods" / folder, fs::path(content->path()) / "mods" / folder,
                 fs::copy_options::recursive);
    }
    bool openMenu(std::optional<std::string> startMod) {
        return display.open(1280, 720, [startMod] {
            return core::Ref<flixel::FlxState>(core::make<ModsMenuState>(startMod));
        });
    }
    static ModsMenuState& menu() { return *dynamic_cast<ModsMenuState*>(FlxG::state()); }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

int brightness(test::Rgb c) {
    return c.r + c.g + c.b;
}

TEST_F(ModsMenuRender, TheListShowsTheDisabledTintThePanelsAndTheFocusedButton) {
    for (const char* folder : {"sheet", "restart", "pixel"})
        install(folder);
    content->write("modsList.txt", "sheet|1\nrestart|1\npixel|0");
    if (!openMenu(std::string("restart"))) GTEST_SKIP() << display.error();
    ModsMenuState& m = menu();
    m.hoveringOnMods = false;
    m.curSelectedButton = 4;
    m.changeSelectedButton();
    display.run(1.1); // past the background's colour tween
    ASSERT_TRUE(m.modRestartText->visible);
    display.saveScreenshot("mods-menu.png");

    // The disabled row's icon keeps its red and loses most green and blue.
    states::ModItem& pixel = *m.rowAt(2);
    const int iconX = static_cast<int>(pixel.icon->x + pixel.icon->width / 2);
    const int iconY = static_cast<int>(pixel.icon->y + pixel.icon->height / 2);
    const test::Rgb tinted = display.pixel(iconX, iconY);
    pixel.icon->set_color(flixel::util::FlxColor::WHITE);
    display.step();
    const test::Rgb plain = display.pixel(iconX, iconY);
    EXPECT_NEAR(tinted.r, plain.r, 4);
    EXPECT_LT(tinted.g, plain.g * 0.7 + 4) << "green under the 0xFF6666 tint";
    EXPECT_LT(tinted.b, plain.b * 0.7 + 4) << "blue under the 0xFF6666 tint";

    // The list panel is black at 0.6: the background shows through at 0.4, below the rows.
    const int px = 60, py = 470;
    const test::Rgb underPanel = display.pixel(px, py);
    m.bgList->set_visible(false);
    display.step();
    const test::Rgb bare = display.pixel(px, py);
    ASSERT_GT(brightness(bare), 60);
    EXPECT_NEAR(brightness(underPanel), brightness(bare) * 0.4, 12);

    // The focused toggle button: a white plate (0.8) with its icon drawn black.
    states::MenuButton& toggle = *m.buttons[4];
    ASSERT_TRUE(toggle.get_onFocus());
    const test::Rgb corner = display.pixel(static_cast<int>(toggle.x + 8), static_cast<int>(toggle.y + 40));
    EXPECT_GT(corner.r, 180);
    EXPECT_GT(corner.g, 180);
    EXPECT_GT(corner.b, 180);
}

TEST_F(ModsMenuRender, TheEmptyScreenShowsItsMessage) {
    if (!openMenu(std::nullopt)) GTEST_SKIP() << display.error();
    ModsMenuState& m = menu();
    ASSERT_TRUE(m.noModsTxt);
    display.step();
    display.saveScreenshot("mods-menu-empty.png");
    // White letter pixels in the message's band.
    int white = 0;
    const int top = static_cast<int>(m.noModsTxt->y),
              bottom = static_cast<int>(m.noModsTxt->y + m.noModsTxt->height);
    for (int y = top; y < bottom; y += 2)
        for (int x = static_cast<int>(m.noModsTxt->x); x < 1260; x += 3) {
            const test::Rgb c = display.pixel(x, y);
            if (c.r > 230 && c.g > 230 && c.b > 230) white++;
        }
    EXPECT_GT(white, 50);
    // "No Mods found." in the list's corner: white letters there.
    int label = 0;
    for (int y = 55; y < 75; ++y)
        for (int x = 55; x < 200; ++x) {
            const test::Rgb c = display.pixel(x, y);
            if (c.r > 230 && c.g > 230 && c.b > 230) label++;
        }
    EXPECT_GT(label, 20);
}

} // namespace
