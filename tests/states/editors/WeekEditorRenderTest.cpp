// The week editor's two pages and the menu character editor on the bundled content in a real
// window. The frames are kept as screenshots/week-editor.png, week-editor-freeplay.png and
// menu-character-editor.png in the build folder.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "states/editors/MenuCharacterEditorState.hpp"
#include "states/editors/WeekEditorFreeplayState.hpp"
#include "states/editors/WeekEditorState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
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

class EditorPagesRender : public ::testing::Test {
  protected:
    void SetUp() override {
        openfl::utils::Assets::resetForTests();
        backend::Paths::resetForTests();
        backend::Mods::resetForTests();
        backend::ClientPrefs::resetForTests();
        content.emplace();
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder,
                                         fs::path(content->path()) / folder);
        ManifestResources::init();
        ASSERT_EQ(ManifestResources::preload(), 3);
        states::editors::WeekEditorState::weekFileName = "week1";
        states::editors::WeekEditorState::loadedWeek = {};
    }
    void TearDown() override {
        display.close();
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
    }
    template <class S> S* show(flixel::FlxG::StateFactory make, const char* screenshot) {
        if (!display.open(1280, 720, std::move(make))) return nullptr;
        display.run(0.8); // past the fade-in
        display.step();
        display.saveScreenshot(screenshot);
        return dynamic_cast<S*>(FlxG::state());
    }
    // How many pixels of a box of the last frame are near this colour.
    int countNear(int x0, int y0, int x1, int y1, test::Rgb want, int tolerance = 12) const {
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const test::Rgb p = display.pixel(x, y);
                if (std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
                    std::abs(p.b - want.b) <= tolerance)
                    ++n;
            }
        return n;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(EditorPagesRender, TheWeekPageShowsTheStoryMenuPageAndItsPanel) {
    auto* s = show<states::editors::WeekEditorState>(
        [] { return core::Ref<flixel::FlxState>(core::make<states::editors::WeekEditorState>()); },
        "week-editor.png");
    if (!s) GTEST_SKIP() << display.error();
    // The top bar stays black left of the title; the week's stage backdrop covers the band.
    expectNear(display.pixel(20, 30), {0, 0, 0}, 8);
    EXPECT_EQ(countNear(0, 60, 1280, 440, {249, 207, 81}, 6), 0) << "the band is under the backdrop";
    // The pink "TRACKS" label and the pink track names below the band.
    EXPECT_GT(countNear(90, 495, 390, 550, {229, 87, 119}, 40), 20);
    EXPECT_GT(countNear(0, 550, 600, 680, {229, 87, 119}, 20), 20);
    // The grey panel at the bottom right.
    const double panelY = s->UI_box->y + 40;
    expectNear(display.pixel(1270, static_cast<int>(panelY) + 300), {0xC8, 0xC8, 0xC8}, 10);

    // With no background the yellow band shows through.
    s->backgroundInputText->set_text("");
    s->weekFile.set("weekBackground", "");
    s->reloadBG();
    display.step();
    EXPECT_GT(countNear(0, 60, 1000, 440, {249, 207, 81}, 6), 1000);
}

TEST_F(EditorPagesRender, TheFreeplayPageTintsItsBackdropWithTheSongsColour) {
    auto* p = show<states::editors::WeekEditorFreeplayState>(
        [] { return core::Ref<flixel::FlxState>(core::make<states::editors::WeekEditorFreeplayState>()); },
        "week-editor-freeplay.png");
    if (!p) GTEST_SKIP() << display.error();
    // The grey backdrop times (146, 113, 253): blue strongest, then red, then green.
    const test::Rgb corner = display.pixel(1260, 20);
    EXPECT_GT(corner.b, corner.r + 30);
    EXPECT_GT(corner.r, corner.g + 10);
    // The foot bar darkens it.
    const test::Rgb foot = display.pixel(20, 700);
    EXPECT_LT(foot.b, corner.b - 40);
    // The selected row is drawn brighter than the next one.
    int first = 0, second = 0;
    for (int x = 100; x < 500; x += 2) {
        first = std::max(first, display.pixel(x, 330).r + display.pixel(x, 330).g);
        second = std::max(second, display.pixel(x, 330 + 156).r + display.pixel(x, 330 + 156).g);
    }
    EXPECT_GT(first, second);
}

TEST_F(EditorPagesRender, TheMenuCharacterEditorShowsTheBandWithTheEditedSlotBright) {
    auto* s = show<states::editors::MenuCharacterEditorState>(
        [] { return core::Ref<flixel::FlxState>(core::make<states::editors::MenuCharacterEditorState>()); },
        "menu-character-editor.png");
    if (!s) GTEST_SKIP() << display.error();
    expectNear(display.pixel(1250, 100), {249, 207, 81}, 4);
    expectNear(display.pixel(640, 20), {0, 0, 0}, 8);
    // The edited opponent at full strength differs from the band far more than the dimmed ones.
    auto strongest = [this](int x0) {
        int best = 0;
        for (int y = 80; y < 440; y += 3)
            for (int x = x0; x < x0 + 300; x += 3) {
                const test::Rgb p = display.pixel(x, y);
                best = std::max(best, std::abs(p.r - 249) + std::abs(p.g - 207) + std::abs(p.b - 81));
            }
        return best;
    };
    const int opponent = strongest(170), boyfriend = strongest(490);
    EXPECT_GT(opponent, 250);
    EXPECT_LT(boyfriend, opponent - 100);
    EXPECT_GT(boyfriend, 20) << "dimmed, still shown";
}

} // namespace
