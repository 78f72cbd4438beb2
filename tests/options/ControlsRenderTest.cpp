// The controls page in both modes and with its rebinding overlay, and a mod's settings page, in a
// real window on the bundled content. The frames are kept as screenshots/controls-*.png and
// screenshots/modsettings.png in the build folder.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedSprite.hpp"
#include "options/ControlsSubState.hpp"
#include "options/ModSettingsSubState.hpp"
#include "options/OptionsState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "core/Json.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using Trans = flixel::addons::transition::FlxTransitionableState;

class ControlsRender : public ::testing::Test {
  protected:
    // The resets come first because these classes keep static state, and a preference or mod list
    // left by an earlier test could otherwise show up in the frames. A failed ASSERT in here ends
    // the setup and GoogleTest skips the test body, but TearDown still runs.
    void SetUp() override {
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        states::PlayState::resetForTests();
        options::OptionsState::resetForTests();
        content.emplace();
        // The bundled folders are linked, not copied, while mods is created as a real folder
        // inside the content root.
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder,
                                         fs::path(content->path()) / folder);
        fs::create_directories(fs::path(content->path()) / "mods");
        ManifestResources::init();
        ASSERT_EQ(ManifestResources::preload(), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        // Without these two a transition could still cover the window while its pixels are
        // sampled.
        Trans::skipNextTransIn = true;
        Trans::skipNextTransOut = true;
    }
    void TearDown() override {
        // The window closes before the resources its sprites draw from are reset.
        display.close();
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
    }
    // Returns null when no window can be opened, which the tests turn into a skip. The state holds
    // the page while it is open, so the raw pointer stays valid after the local reference is gone,
    // but only until the page closes.
    options::ControlsSubState* openControls() {
        if (!display.open(1280, 720)) return nullptr;
        auto page = core::make<options::ControlsSubState>();
        FlxG::state()->openSubState(page);
        display.run(1.5); // rows glide into place
        return page.get();
    }
    // Mean colour of the rectangle from (x0, y0) up to but not including (x1, y1), reading every
    // second pixel both ways: 1200 to 1270 by 640 to 710 gives 35 x 35 = 1225 samples. The
    // rectangle must not be empty, since n is the divisor, and has to lie inside the window.
    test::Rgb average(int x0, int y0, int x1, int y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const test::Rgb c = display.pixel(x, y);
                r += c.r, g += c.g, b += c.b, n++;
            }
        return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }
    // Brightness from 0 for black to 765 for white.
    static int sum(const test::Rgb& c) { return c.r + c.g + c.b; }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(ControlsRender, KeyboardModeShowsTheBlueBackdropTheColumnsAndTheHighlight) {
    auto* page = openControls();
    if (!page) GTEST_SKIP() << display.error();
    display.saveScreenshot("controls-keyboard.png");
    const test::Rgb corner = average(1200, 640, 1270, 710);
    EXPECT_GT(corner.b, corner.r + 30) << "keyboard mode is tinted blue";

    // The selected first column is covered by the white highlight, the second by its black bar.
    const auto& selected = *page->grpBlacks->members[0];
    const auto& other = *page->grpBlacks->members[1];
    // Both rectangles start 4 px inside their bar, to stay off its edge, and cover 36 x 16 px,
    // which makes 18 x 8 samples each.
    const test::Rgb lit = average(static_cast<int>(selected.x + 4), static_cast<int>(selected.y + 4),
                                  static_cast<int>(selected.x + 40), static_cast<int>(selected.y + 20));
    const test::Rgb dark = average(static_cast<int>(other.x + 4), static_cast<int>(other.y + 4),
                                   static_cast<int>(other.x + 40), static_cast<int>(other.y + 20));
    EXPECT_GT(sum(lit), sum(dark) + 150);

    // The controller picture in the corner.
    const test::Rgb picture = average(54, 50, 128, 96);
    page->controllerSpr->visible = false;
    // One more frame draws the corner without the picture. The two sums are compared without sign,
    // because the picture may be lighter or darker than the backdrop behind it.
    display.step();
    EXPECT_GT(std::abs(sum(picture) - sum(average(54, 50, 128, 96))), 20) << "the keyboard picture is drawn";
}

TEST_F(ControlsRender, GamepadModeTurnsTheBackdropPink) {
    auto* page = openControls();
    if (!page) GTEST_SKIP() << display.error();
    page->swapMode();
    // The backdrop fades to its new colour after the swap, so the corner is sampled only once the
    // fade is over.
    display.run(1.5);
    display.saveScreenshot("controls-gamepad.png");
    const test::Rgb corner = average(1200, 640, 1270, 710);
    EXPECT_GT(corner.r, corner.b + 30) << "gamepad mode is tinted pink";
    // 12 gamepad actions with two columns each.
    EXPECT_EQ(page->grpBinds->length(), 24);
}

TEST_F(ControlsRender, TheRebindingOverlayWhitensThePage) {
    auto* page = openControls();
    if (!page) GTEST_SKIP() << display.error();
    const test::Rgb before = average(1000, 600, 1270, 710);
    // The key goes down before the frame and up after it, so that the page's update sees it
    // pressed.
    FlxG::keys->onKeyDown(flixel::input::keyboard::FlxKey::ENTER);
    display.step();
    FlxG::keys->onKeyUp(flixel::input::keyboard::FlxKey::ENTER);
    display.run(0.6);
    ASSERT_TRUE(page->binding);
    display.saveScreenshot("controls-overlay.png");
    const test::Rgb after = average(1000, 600, 1270, 710);
    // A white cover at 0.6 lifts a sum S by 0.6 * (765 - S), so the rise passes 60 as long as the
    // page's own sum is below 665.
    EXPECT_GT(sum(after), sum(before) + 60) << "a white cover at 0.6";
    EXPECT_GT(page->bindingText->get_width(), 200);
}

TEST_F(ControlsRender, AModSettingsPageShowsItsRowsOverAWhiteBackdrop) {
    if (!display.open(1280, 720)) GTEST_SKIP() << display.error();
    const core::Value list = core::Json::parse(
        R"([{"name": "Flashy", "save": "flashy", "type": "bool", "value": true},
            {"name": "Speed", "save": "speed", "type": "float", "value": 1.5, "min": 0.5, "max": 2}])");
    auto page = core::make<options::ModSettingsSubState>(list, "render", "Render Mod");
    FlxG::state()->openSubState(page);
    display.run(1.5);
    display.saveScreenshot("modsettings.png");
    const test::Rgb corner = average(1200, 20, 1270, 80);
    EXPECT_LT(std::abs(corner.r - corner.b), 25) << "untinted grey";
    // The letters are drawn standing on the row's baseline, below the label's own y.
    const auto& label = *page->grpOptions->members[0];
    const int x0 = static_cast<int>(label.x), y0 = static_cast<int>(label.y);
    const int x1 = static_cast<int>(label.x + label.get_width()), y1 = y0 + 130;
    const int shown = sum(average(x0, y0, x1, y1));
    // Hiding the whole group takes the label out of the rectangle. The rows have had 1.5 s to
    // settle, so that the label and not a moving row makes the difference.
    page->grpOptions->visible = false;
    display.step();
    EXPECT_NE(shown, sum(average(x0, y0, x1, y1))) << "the first row's label is drawn";
}

} // namespace
