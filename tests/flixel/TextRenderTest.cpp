#include <gtest/gtest.h>

#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/text/FlxText.hpp"

using flixel::text::FlxText;
using flixel::text::FlxTextBorderStyle;

namespace {
struct Counts {
    int text = 0, border = 0, other = 0;
};

// Opaque-ish pixels by colour: white text, red border.
Counts countPixels(FlxText& t) {
    t.regenGraphic();
    const auto& bmp = *t.get_graphic()->bitmap;
    Counts c;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            std::uint32_t p = bmp.getPixel32(x, y);
            if ((p >> 24) < 200) continue;
            if ((p & 0xFFFFFF) == 0xFFFFFF)
                ++c.text;
            else if ((p & 0xFFFFFF) == 0xFF0000)
                ++c.border;
            else
                ++c.other;
        }
    return c;
}
} // namespace

TEST(TextRender, OutlineSurroundsTheGlyphs) {
    FlxText plain(0, 0, 0, "HI", 32);
    plain.set_color(0xFFFFFFFF);
    FlxText outlined(0, 0, 0, "HI", 32);
    outlined.set_color(0xFFFFFFFF);
    outlined.setBorderStyle(FlxTextBorderStyle::OUTLINE, 0xFFFF0000, 2);

    const Counts p = countPixels(plain), o = countPixels(outlined);
    EXPECT_GT(p.text, 50);
    EXPECT_EQ(p.border, 0);
    EXPECT_GT(o.border, o.text / 4) << o.border << " border pixels, " << o.text << " text pixels";
    // The glyphs' soft edges now blend into the outline; their cores stay white.
    EXPECT_LE(o.text, p.text);
    EXPECT_GT(o.text, p.text / 2);

    // Just left of the "H"'s first stem, on its middle row, is border; the stem is text.
    const auto& bmp = *outlined.get_graphic()->bitmap;
    const int midY = bmp.height() / 2;
    int firstText = -1;
    for (int x = 0; x < bmp.width() && firstText < 0; ++x)
        if ((bmp.getPixel32(x, midY) & 0xFFFFFF) == 0xFFFFFF && (bmp.getPixel32(x, midY) >> 24) > 200) firstText = x;
    ASSERT_GT(firstText, 3);
    // Past the glyph's soft edge (at most a pixel) lies the 2-pixel outline.
    EXPECT_EQ(bmp.getPixel32(firstText - 2, midY), 0xFFFF0000u);
    EXPECT_EQ(bmp.getPixel32(0, 0) >> 24, 0u); // the corner stays clear
}

TEST(TextRender, ShadowFallsBelowRight) {
    FlxText t(0, 0, 0, "I", 32);
    t.setBorderStyle(FlxTextBorderStyle::SHADOW, 0xFFFF0000, 2);
    t.regenGraphic();
    const auto& bmp = *t.get_graphic()->bitmap;
    int textTop = -1, redTop = -1;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            std::uint32_t p = bmp.getPixel32(x, y);
            if ((p >> 24) < 200) continue;
            if ((p & 0xFFFFFF) == 0xFFFFFF && textTop < 0) textTop = y;
            if ((p & 0xFFFFFF) == 0xFF0000 && redTop < 0) redTop = y;
        }
    ASSERT_GE(textTop, 0);
    EXPECT_EQ(redTop, textTop + 2);
}
