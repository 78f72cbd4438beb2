// The note colour page's pictures agree with the page: the wheel's colours lie where the page puts
// its marker for them, and the palette and the part-note sheets fit the places the page gives them.
#include "ContentTestSupport.hpp"

#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/util/FlxColor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace contenttest;
using flixel::util::FlxColor;

namespace {

core::Ref<openfl::display::BitmapData> image(const std::string& key) {
    return openfl::display::BitmapData::fromFile(
        (repo() / ("assets/shared/images/noteColorMenu/" + key + ".png")).string());
}

} // namespace

TEST(NoteColorContent, WheelColoursSitWhereThePageDrawsTheirMarker) {
    auto wheel = image("colorWheel");
    ASSERT_TRUE(wheel);
    ASSERT_EQ(wheel->width(), 360);
    ASSERT_EQ(wheel->height(), 360);
    for (double hue : {0.0, 45.0, 90.0, 135.0, 181.0, 230.0, 271.0, 330.0})
        for (double saturation : {0.25, 0.5, 0.8, 0.97}) {
            SCOPED_TRACE(testing::Message() << "hue " << hue << " saturation " << saturation);
            // The page's marker for a colour: sin(h) x half the width x s to the right, cos(h) x
            // half the height x s up from the centre.
            const double h = hue * std::numbers::pi / 180;
            const int x = int(std::floor(180 + std::sin(h) * 180 * saturation));
            const int y = int(std::floor(180 - std::cos(h) * 180 * saturation));
            const FlxColor c(wheel->getPixel32(x, y));
            EXPECT_EQ(c.alpha(), 255);
            EXPECT_NEAR(c.brightness(), 1, 0.005);
            EXPECT_NEAR(c.saturation(), saturation, 0.02);
            const double off = std::remainder(c.hue() - hue, 360.0);
            EXPECT_LT(std::abs(off), 2.5) << c.hue();
        }
    EXPECT_LT(FlxColor(wheel->getPixel32(180, 180)).saturation(), 0.01) << "white at the centre";
    for (auto [x, y] : {std::pair{0, 0}, {359, 0}, {0, 359}, {359, 359}, {5, 60}})
        EXPECT_EQ(wheel->getPixel32(x, y) >> 24, 0u) << "clear outside the circle";
}

TEST(NoteColorContent, PicturesFitThePage) {
    struct Case {
        const char* key;
        int maxWidth, maxHeight, cellWidth, cellHeight;
    };
    // The palette is drawn 20 times larger at (820, 580) and must stay on the tool panel; the part
    // sheets are cut into three square cells.
    const Case cases[] = {
        {"palette", 21, 6, 1, 1}, {"note", 480, 160, 160, 160}, {"notePixel", 51, 17, 17, 17},
        {"copy", 100, 100, 1, 1}, {"paste", 100, 100, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto picture = image(c.key);
        ASSERT_TRUE(picture);
        EXPECT_LE(picture->width(), c.maxWidth);
        EXPECT_LE(picture->height(), c.maxHeight);
        EXPECT_EQ(picture->width() % c.cellWidth, 0);
        EXPECT_EQ(picture->height() % c.cellHeight, 0);
    }
    auto palette = image("palette");
    int opaque = 0;
    for (int y = 0; y < palette->height(); ++y)
        for (int x = 0; x < palette->width(); ++x)
            opaque += (palette->getPixel32(x, y) >> 24) == 255;
    EXPECT_EQ(opaque, palette->width() * palette->height()) << "every preset is a whole colour";
    auto pixel = image("notePixel");
    for (int y = 0; y < pixel->height(); ++y)
        for (int x = 0; x < pixel->width(); ++x) {
            const unsigned a = pixel->getPixel32(x, y) >> 24;
            EXPECT_TRUE(a == 0 || a == 255) << x << "," << y << ": sharp pixel art";
        }
}
