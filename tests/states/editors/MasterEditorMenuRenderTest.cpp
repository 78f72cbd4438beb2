// The editors menu with a mod folder chosen, on the bundled content in a real window. The frame
// is kept as screenshots/editors-menu.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/text/FlxText.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::editors::MasterEditorMenu;

class EditorsMenuRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        content.emplace();
        fs::create_directories(fs::path(content->path()) / "mods" / "abc");
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
    }
    void TearDown() override {
        display.close();
        gametest::closeBundledContent();
    }

    // The brightest channel value inside a box of the last frame.
    int brightestIn(int x0, int y0, int x1, int y1) const {
        int best = 0;
        for (int y = std::max(0, y0); y < std::min(display.height(), y1); y += 2)
            for (int x = std::max(0, x0); x < std::min(display.width(), x1); x += 2) {
                const test::Rgb p = display.pixel(x, y);
                best = std::max({best, p.r, p.g, p.b});
            }
        return best;
    }
    int brightestIn(const flixel::FlxObject& o) const {
        return brightestIn(static_cast<int>(o.x), static_cast<int>(o.y), static_cast<int>(o.x + o.width),
                           static_cast<int>(o.y + o.height));
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(EditorsMenuRender, RowsOverTheDarkBackdropAndTheChosenModFolderInTheFootBar) {
    backend::Mods::currentModDirectory = "abc";
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<MasterEditorMenu>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.8); // past the fade-in
    auto* menu = dynamic_cast<MasterEditorMenu*>(FlxG::state());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->directoryTxt->get_text(), "< LOADED MOD DIRECTORY: ABC >");
    display.step();
    display.saveScreenshot("editors-menu.png");

    // The greyscale backdrop under the 0xFF353535 tint: a dark, even grey where no row reaches.
    const test::Rgb backdrop = display.pixel(1240, 120);
    EXPECT_LT(backdrop.r, 0x40);
    EXPECT_GT(backdrop.r, 0x10) << "tinted, not black";
    EXPECT_NEAR(backdrop.r, backdrop.g, 3);
    EXPECT_NEAR(backdrop.g, backdrop.b, 3);

    // The highlighted row is drawn in full, the next one faded.
    const objects::Alphabet& first = *menu->grpTexts->members[0];
    const objects::Alphabet& second = *menu->grpTexts->members[1];
    ASSERT_GT(first.get_width(), 100);
    const int firstBright = brightestIn(first), secondBright = brightestIn(second);
    EXPECT_GT(firstBright, 0xB0);
    EXPECT_LT(secondBright, firstBright - 30) << "the other rows are at 0.6";
    EXPECT_GT(secondBright, backdrop.r + 30) << "but still shown";

    // The foot bar: black at 0.6 over the backdrop, white text in its middle, plain at its ends.
    const test::Rgb barEnd = display.pixel(4, 700);
    EXPECT_LT(barEnd.r, backdrop.r) << "the bar darkens the backdrop";
    EXPECT_GT(brightestIn(400, 682, 880, 716), 0xE0) << "the folder line";
    EXPECT_LT(brightestIn(0, 682, 40, 716), 0x30);
    EXPECT_LT(brightestIn(1240, 682, 1280, 716), 0x30);
}

} // namespace
