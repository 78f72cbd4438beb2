// The mods menu's selection bar behind the selected row, in a real window on the bundled content:
// it covers the row's 75 px icon and a name of two lines. The frame is kept as
// screenshots/mods-menu-bar.png in the build folder.
#include "app/BundledRender.hpp"
#include "states/ModItem.hpp"
#include "states/ModsMenuState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/text/FlxText.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;

using ModsMenuBar = gametest::BundledRender;

int brightness(test::Rgb c) {
    return c.r + c.g + c.b;
}

TEST_F(ModsMenuBar, TheSelectedRowsBarCoversItsIconAndBothLinesOfItsName) {
    for (const char* folder : {"sheet", "long"})
        fs::copy(fs::path(ZELQ_FIXTURES_DIR) / "mods" / "sheet", fs::path(content->path()) / "mods" / folder,
                 fs::copy_options::recursive);
    content->write("mods/long/pack.json", R"({"name": "A Rather Long Mod Name That Wraps"})");
    content->write("modsList.txt", "sheet|1\nlong|1");
    if (!display.open(1280, 720, [] {
            return core::Ref<flixel::FlxState>(core::make<states::ModsMenuState>(std::string("long")));
        }))
        GTEST_SKIP() << display.error();
    auto& menu = *dynamic_cast<states::ModsMenuState*>(FlxG::state());
    display.run(1.1); // past the background's colour tween
    states::ModItem& row = *menu.rowAt(1);
    ASSERT_TRUE(row.selectBg->visible);
    display.saveScreenshot("mods-menu-bar.png");

    // Hiding the bar darkens the row's box down to its bottom edge, right under the icon and under
    // the name's second line, and nothing below it.
    const int iconBottom = static_cast<int>(row.icon->y + row.icon->height);
    const int textBottom = static_cast<int>(row.text->y + row.text->height);
    ASSERT_GT(textBottom, static_cast<int>(row.text->y) + 30) << "the name takes two lines";
    const int barBottom = static_cast<int>(row.y + row.selectBg->height);
    const int besideIcon = static_cast<int>(row.icon->x + row.icon->width / 2);
    const int besideName = static_cast<int>(row.text->x + row.text->width - 6);
    struct Probe {
        int x, y;
        bool inBar;
    };
    const Probe probes[] = {{besideIcon, iconBottom + 2, true},
                            {besideName, textBottom + 2, true},
                            {besideIcon, barBottom - 2, true},
                            {besideName, barBottom - 2, true},
                            {besideName, barBottom + 3, false}};
    int lit[5];
    for (int i = 0; i < 5; ++i)
        lit[i] = brightness(display.pixel(probes[i].x, probes[i].y));
    row.selectBg->set_visible(false);
    display.step(0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int bare = brightness(display.pixel(probes[i].x, probes[i].y));
        if (probes[i].inBar)
            EXPECT_GT(lit[i], bare + 200) << "the white bar at 0.8";
        else
            EXPECT_NEAR(lit[i], bare, 6);
    }
}

} // namespace
