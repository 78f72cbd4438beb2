/*
 * Checks how a text field turns its string, size, field width and border into a measured size, and
 * when it redraws its pixels. Expected sizes are mostly relations between two fields rather than
 * fixed pixel counts, so the tests do not depend on exact font metrics. The last test writes
 * through reflection by name and then reads the native object, so both routes must act on the same
 * state.
 */
#include <gtest/gtest.h>

#include "core/Reflect.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/text/FontRegistry.hpp"

using flixel::text::FlxText;
using flixel::text::FlxTextAlign;
using flixel::text::FlxTextBorderStyle;

namespace {
// With a fieldWidth of 0 the width follows the text; a positive one fixes it and turns on
// wrapping.
core::Ref<FlxText> makeText(const std::string& s, double fieldWidth = 0, int size = 16) {
    return core::make<FlxText>(0, 0, fieldWidth, s, size);
}
} // namespace

TEST(FlxText, MeasuresLinesBordersAndWrapping) {
    auto one = makeText("Hello");
    auto two = makeText("Hello\nHello");
    EXPECT_EQ(one->width, two->width);
    EXPECT_GT(one->height, 4 + 10);
    // Two lines are two line heights plus the same 2 px gutter top and bottom.
    EXPECT_EQ(two->height - 4, 2 * (one->height - 4));
    EXPECT_EQ(two->numLines(), 2);

    // The border is added on both sides, so a border of 2 makes the field 4 px wider and 4 px
    // taller.
    for (double border : {1.0, 2.0}) {
        auto outlined = makeText("Hello\nHello");
        outlined->setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFF000000, border);
        EXPECT_EQ(outlined->width, two->width + 2 * border) << border;
        EXPECT_EQ(outlined->height, two->height + 2 * border) << border;
    }

    // A fixed field keeps its width and wraps words inside it.
    auto longLine = makeText("the quick brown fox jumps over the lazy dog");
    auto wrapped = makeText("the quick brown fox jumps over the lazy dog", 120);
    EXPECT_EQ(wrapped->width, 120);
    EXPECT_GT(longLine->width, 120);
    EXPECT_GT(wrapped->numLines(), 2);
    // The text width leaves out the gutter, so a 120 px field has 116 px for its glyphs.
    EXPECT_LE(wrapped->textWidth(), 120 - 4);
    EXPECT_EQ(wrapped->height - 4, wrapped->numLines() * (one->height - 4));
    // One word longer than the field is broken rather than overflowing.
    auto word = makeText("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 60);
    EXPECT_LE(word->textWidth(), 60 - 4);
}

TEST(FlxText, TabsAdvanceToMultiplesOfFourSpaces) {
    const double tabThenX = makeText("\tX")->textWidth();
    EXPECT_DOUBLE_EQ(tabThenX, makeText("    X")->textWidth());
    // A tab moves to the next stop instead of adding a fixed gap, so the X starts at the same
    // place with or without the "a".
    EXPECT_DOUBLE_EQ(makeText("a\tX")->textWidth(), tabThenX); // "a" is shorter than the stop
    EXPECT_DOUBLE_EQ(makeText("\t\tX")->textWidth(), makeText("        X")->textWidth());
}

TEST(FlxText, SizeIsMeasuredAtOnceAndPixelsOnlyRedoneOnChange) {
    auto t = makeText("short");
    const double before = t->width;
    t->set_text("a good deal longer");
    EXPECT_GT(t->width, before); // no draw needed
    EXPECT_EQ(t->regenCount(), 0);

    // The first call draws the pending text; the second finds nothing changed and leaves the count
    // at 1.
    t->regenGraphic();
    t->regenGraphic();
    EXPECT_EQ(t->regenCount(), 1);
    // Setting a value the field already holds must not mark its pixels as stale.
    t->set_text("a good deal longer");
    t->set_color(flixel::util::FlxColor::WHITE);
    t->set_size(16);
    t->regenGraphic();
    EXPECT_EQ(t->regenCount(), 1);

    t->set_color(0xFFFF0000);
    t->regenGraphic();
    EXPECT_EQ(t->regenCount(), 2);
    const double at16 = t->height;
    t->set_size(32);
    // The factor stays below 2 because the 4 px gutter does not grow with the font.
    EXPECT_GT(t->height, at16 * 1.6);
    // Updating the hitbox also redraws the pending size change, which takes the count from 2 to 3.
    t->updateHitbox();
    EXPECT_EQ(t->regenCount(), 3);
}

TEST(FlxText, FormatBorderAndFontsKeepWhatWasSet) {
    auto t = makeText("Score: 0");
    t->setFormat("VCR OSD Mono", 20, 0xFFFFFF00, FlxTextAlign::RIGHT, FlxTextBorderStyle::OUTLINE, 0xFF000000);
    EXPECT_EQ(t->get_font(), "VCR OSD Mono");
    EXPECT_EQ(t->get_size(), 20);
    EXPECT_EQ(t->get_alignment(), FlxTextAlign::RIGHT);
    t->set_borderStyle(FlxTextBorderStyle::SHADOW); // colour and size stay
    EXPECT_EQ(t->get_color().argb(), 0xFFFFFF00u);
    EXPECT_EQ(t->get_size(), 20);
    EXPECT_EQ(t->get_borderColor().argb(), 0xFF000000u);

    auto copy = makeText("x");
    copy->set_font(t->get_font());
    EXPECT_EQ(copy->get_font(), t->get_font());
    // An unknown family or a missing file still renders (with the default font).
    copy->set_font("no/such/font.ttf");
    EXPECT_GT(copy->width, 4);
    EXPECT_EQ(flixel::text::FontRegistry::resolve("_sans"), flixel::text::FontRegistry::defaultFontPath());
}

TEST(FlxText, ScriptsReachTheFieldsByName) {
    auto t = makeText("a");
    core::Value v(t);
    const double w = t->width;
    // A write by name has to run the setter, or the width would still be that of "a".
    core::Reflect::setProperty(v, "text", core::Value("much wider text"));
    EXPECT_GT(core::Reflect::getProperty(v, "width").toFloat(), w);
    core::Reflect::setProperty(v, "alignment", core::Value("center"));
    EXPECT_EQ(core::Reflect::getProperty(v, "alignment").toString(), "center");
    core::Reflect::setProperty(v, "size", core::Value(24));
    EXPECT_EQ(t->get_size(), 24);
    EXPECT_EQ(core::Reflect::getProperty(core::Reflect::getProperty(v, "defaultFormat"), "size").toInt(), 24);
    // Scripts pass colours as signed ints: -1 has the bits 0xFFFFFFFF, opaque white.
    core::Value args[] = {core::Value("_sans"), core::Value(12), core::Value(-1), core::Value("left")};
    core::Reflect::invoke(v, "setFormat", core::Args(args, 4));
    EXPECT_EQ(t->get_size(), 12);
    EXPECT_EQ(t->get_alignment(), FlxTextAlign::LEFT);
    const core::ClassInfo* cls = core::ClassInfo::find("flixel.text.FlxText");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isSubclassOf(core::ClassInfo::find("flixel.FlxSprite")));
}
