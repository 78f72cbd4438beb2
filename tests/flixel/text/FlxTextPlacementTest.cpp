#include <gtest/gtest.h>

#include "flixel/FlxSprite.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/graphics/Quad.hpp"

#include <cmath>

namespace {
struct Box {
    float left, top, width, height;
};
Box boxOf(const flixel::FlxSprite& s, double scrollX = 0, double scrollY = 0) {
    platform::Quad q;
    EXPECT_TRUE(s.buildQuad(scrollX, scrollY, q));
    return {q.v[0].x, q.v[0].y, q.v[1].x - q.v[0].x, q.v[3].y - q.v[0].y};
}
} // namespace

// A text on a half pixel (a centred field of odd width) drawn nearest would double some columns of
// its glyphs and drop others; it is drawn on whole pixels instead, at its own size.
TEST(FlxText, UnscaledTextIsDrawnOnWholePixels) {
    auto t = core::make<flixel::text::FlxText>(0, 0, 0, "ZELQ Brimvale", 64);
    const struct {
        double x, y, scrollX;
    } cases[] = {{384.5, 320.5, 0}, {10.25, 3.75, 0}, {100, 40, 0.5}, {-7.5, -0.5, 0}};
    for (const auto& c : cases) {
        t->x = c.x;
        t->y = c.y;
        const Box b = boxOf(*t, c.scrollX);
        EXPECT_EQ(b.left, std::floor(b.left)) << c.x;
        EXPECT_EQ(b.top, std::floor(b.top)) << c.y;
        EXPECT_LE(std::abs(b.left - float(c.x - c.scrollX)), 0.5f) << c.x;
        EXPECT_EQ(b.width, float(t->frameWidth));
        EXPECT_EQ(b.height, float(t->frameHeight));
    }

    // Smoothed, scaled or plain sprites keep their exact place.
    t->x = 384.5;
    t->antialiasing = true;
    EXPECT_EQ(boxOf(*t).left, 384.5f);
    t->antialiasing = false;
    t->x = 384.25;
    t->scale->set(2, 2);
    EXPECT_FLOAT_EQ(boxOf(*t).left, float(t->x - t->origin->x)); // scaled about the origin, unmoved
    flixel::FlxSprite plain(384.5, 0);
    plain.makeGraphic(11, 11);
    EXPECT_EQ(boxOf(plain).left, 384.5f);
}
