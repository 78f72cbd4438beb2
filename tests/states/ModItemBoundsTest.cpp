// A mod row's selection bar covers the whole row as the menu shows it: the 75 px icon and a name
// of one line or two, with 5 px to spare.
#include "states/ModItem.hpp"

#include "states/ModsMenuTestSupport.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/FileSystem.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using states::ModItem;

TEST(ModRowBar, CoversTheIconAndANameOfOneOrTwoLines) {
    modstest::ModsGame bundled;
    bundled.install({"sheet", "broken"});
    bundled.installAs("sheet", "long");
    core::FileSystem::saveContent(bundled.root.file("mods/long/pack.json"),
                                  R"({"name": "A Rather Long Mod Name That Wraps"})");
    struct Case {
        const char* folder;
        int lines;
    };
    double oneLine = 0;
    for (const Case& c : {Case{"sheet", 1}, Case{"broken", 1}, Case{"long", 2}}) {
        SCOPED_TRACE(c.folder);
        auto row = core::make<ModItem>(c.folder);
        const flixel::FlxSprite& bar = *row->selectBg;
        if (oneLine == 0) oneLine = row->text->get_height();
        EXPECT_EQ(row->text->get_height() > oneLine * 1.5, c.lines == 2) << "lines of the name";

        // The bar is the row's box and 5 px more, measured with the icon at its shown size: the
        // icon at (5, 5) is the tallest member, the name's field the widest.
        EXPECT_DOUBLE_EQ(row->icon->height, 75);
        EXPECT_DOUBLE_EQ(bar.x, row->x);
        EXPECT_DOUBLE_EQ(bar.y, row->y);
        EXPECT_DOUBLE_EQ(bar.height, 5 + 75 + 5);
        EXPECT_DOUBLE_EQ(bar.width, row->text->x + row->text->width + 5);
        for (const flixel::FlxSprite* m : {static_cast<const flixel::FlxSprite*>(row->icon.get()),
                                           static_cast<const flixel::FlxSprite*>(row->text.get())}) {
            EXPECT_LE(bar.y, m->y);
            EXPECT_GE(bar.y + bar.height, m->y + m->height + 5);
            EXPECT_GE(bar.x + bar.width, m->x + m->width + 5);
        }
    }
}

} // namespace
