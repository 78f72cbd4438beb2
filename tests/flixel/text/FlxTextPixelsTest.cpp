#include <gtest/gtest.h>

#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/text/FontRegistry.hpp"
#include "flixel/text/GlyphCache.hpp"
#include "platform/graphics/Texture.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

using flixel::text::FlxText;
using flixel::text::FlxTextAlign;
using flixel::text::FlxTextBorderStyle;

namespace {

std::uint64_t pictureHash(FlxText& t) {
    t.regenGraphic();
    const platform::Texture& tex = *t.get_graphic()->bitmap->texture();
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    for (int v : {tex.width(), tex.height()})
        for (int shift = 0; shift < 32; shift += 8)
            mix(std::uint8_t(v >> shift));
    for (std::uint8_t b : tex.pixels())
        mix(b);
    return h;
}

} // namespace

// Drawing only what lands on the picture changes no pixel of an ordinary text: plain, outlined,
// shadowed, aligned, wrapped, spaced, and cut at the field's edges. The figures are the pictures
// these texts had when every glyph was walked pixel by pixel.
TEST(FlxTextPixels, OrdinaryTextsDrawAsTheyAlwaysDid) {
    struct Case {
        const char* what;
        std::string text;
        int size;
        double fieldWidth;
        FlxTextAlign align;
        FlxTextBorderStyle border;
        double borderSize, borderQuality;
        std::uint64_t expected;
        // Applied after the rest.
        bool noWrap = false, bold = false, italic = false;
        double letterSpacing = 0, fieldHeight = 0;
    } cases[] = {
        {"plain", "Score: 0 | Misses: 0", 16, 0, FlxTextAlign::LEFT, FlxTextBorderStyle::NONE, 1, 1,
         0xcb6145d0ff1aea51ull},
        {"outline", "Score: 0 | Misses: 0", 16, 0, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE, 2, 1,
         0x6acfdb5fb31e005full},
        {"shadow", "Game Over", 32, 0, FlxTextAlign::LEFT, FlxTextBorderStyle::SHADOW, 3, 1,
         0xef339dc8991e377dull},
        {"fast outline at half quality", "Botplay", 24, 0, FlxTextAlign::LEFT,
         FlxTextBorderStyle::OUTLINE_FAST, 4, 0.5, 0x409085800cd034e2ull},
        {"centred and wrapped", "the quick brown fox jumps over the lazy dog", 24, 200, FlxTextAlign::CENTER,
         FlxTextBorderStyle::OUTLINE, 1.5, 1, 0xf106a38ad4d1167cull},
        {"right", "Right\naligned text", 20, 300, FlxTextAlign::RIGHT, FlxTextBorderStyle::NONE, 1, 1,
         0x9a93a01d244ab8edull},
        {"justified", "a justified paragraph that runs over several lines of its field", 18, 180,
         FlxTextAlign::JUSTIFY, FlxTextBorderStyle::NONE, 1, 1, 0x2ce702927aee07f2ull},
        {"bold italic", "Bold Italic", 32, 0, FlxTextAlign::LEFT, FlxTextBorderStyle::SHADOW, 2, 1,
         0x54765fe7c18734bcull, false, true, true},
        {"letters drawn over each other", "Overlap", 28, 0, FlxTextAlign::LEFT, FlxTextBorderStyle::NONE, 1,
         1, 0x519d48171341370eull, false, false, false, -9},
        {"pens going back", "Backwards", 20, 0, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE, 1, 1,
         0x320a64c5eb9a7eabull, false, false, false, -25},
        {"letters spaced out", "Spaced", 20, 0, FlxTextAlign::LEFT, FlxTextBorderStyle::NONE, 1, 1,
         0xc4c128f13d14ce1dull, false, false, false, 6},
        {"cut at the right edge", "A line far longer than its field", 24, 90, FlxTextAlign::LEFT,
         FlxTextBorderStyle::OUTLINE, 2, 1, 0x68e05228b07c09e7ull, true},
        {"centred wider than the field", "Centred past both edges", 24, 80, FlxTextAlign::CENTER,
         FlxTextBorderStyle::SHADOW, 2, 1, 0xf3d11504623feaeeull, true},
        {"cut at the bottom", "one\ntwo\nthree\nfour", 20, 0, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
         1, 1, 0xa197bb8d528e5814ull, false, false, false, 0, 30},
        {"tabs and accents", "\tCaf\xC3\xA9\t\xC3\xB1o \xCE\xA9", 22, 0, FlxTextAlign::LEFT,
         FlxTextBorderStyle::NONE, 1, 1, 0x99cf6da4ae60f360ull},
    };
    // One face whatever content the tests run beside.
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no " << font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = core::make<FlxText>(0, 0, c.fieldWidth, c.text, c.size);
        t->set_font(font);
        t->set_alignment(c.align);
        if (c.border != FlxTextBorderStyle::NONE)
            t->setBorderStyle(c.border, 0xFF102030, c.borderSize, c.borderQuality);
        t->set_color(0xFFF0C040);
        if (c.noWrap) t->set_wordWrap(false);
        t->set_bold(c.bold);
        t->set_italic(c.italic);
        t->set_letterSpacing(c.letterSpacing);
        if (c.fieldHeight > 0) t->set_fieldHeight(c.fieldHeight);
        const std::uint64_t got = pictureHash(*t);
        EXPECT_EQ(got, c.expected);
    }
}

// A script's line of a thousand different letters at a large size: the picture holds a few dozen
// of them, and only those are rasterised, neither the rest when the line is laid out nor when it
// is drawn.
TEST(FlxTextPixels, OnlyTheGlyphsOnThePictureAreRasterised) {
    std::string text;
    for (char32_t cp = 0x100; cp < 0x500; ++cp) {
        text += char(0xC0 | (cp >> 6));
        text += char(0x80 | (cp & 0x3F));
    }
    constexpr int size = 211; // a face of its own in the shared cache
    auto t = core::make<FlxText>(0, 0, 0, text, 8);
    flixel::text::GlyphFace& face =
        flixel::text::GlyphCache::instance().face(flixel::text::FontRegistry::resolve(t->get_font()), size);
    const int before = face.glyphsRasterised();
    t->set_size(size);
    t->regenGraphic();
    EXPECT_EQ(t->frameWidth, 8192 + 2 * FlxText::GUTTER); // the picture's widest
    EXPECT_GT(face.glyphsRasterised() - before, 20);
    EXPECT_LT(face.glyphsRasterised() - before, 200) << "of " << 0x400 << " letters";
}
