/*
 * Checks sprites and bitmaps drawn by code by reading single pixels back, and checks bars and
 * backdrops by the numbers they report. Pixels are 32-bit ARGB, so 0x80FF0000 is half-transparent
 * red and 0 is fully clear. The sample points lie where the shape alone decides the colour:
 * centres, corners, cell interiors and one spot on a curve.
 */
#include <gtest/gtest.h>

#include "flixel/FlxSprite.hpp"
#include "flixel/addons/display/FlxBackdrop.hpp"
#include "flixel/addons/display/FlxGridOverlay.hpp"
#include "flixel/addons/display/shapes/FlxShapeCircle.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "flixel/ui/FlxBar.hpp"
#include "flixel/util/FlxGradient.hpp"
#include "flixel/util/FlxSpriteUtil.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"

using flixel::FlxSprite;
using flixel::util::FlxColor;

namespace {
struct SpriteMaking : ::testing::Test {
    // The bitmap front end is one shared instance, so it is reset to keep graphics made in one
    // test out of the next.
    void TearDown() override { flixel::system::frontEnds::BitmapFrontEnd::instance().reset(); }
};
std::uint32_t px(FlxSprite& s, int x, int y) { return s.get_pixels()->getPixel32(x, y); }
} // namespace

TEST_F(SpriteMaking, VerticalGradientStartsWithTheFirstColourAtTheTop) {
    auto g = flixel::util::FlxGradient::createGradientFlxSprite(60, 360, {FlxColor::WHITE, FlxColor::BLACK});
    EXPECT_EQ(g->frameWidth, 60);
    EXPECT_EQ(px(*g, 30, 0), 0xFFFFFFFFu);
    EXPECT_EQ(px(*g, 30, 359), 0xFF000000u);
    // Row 180 of 0 to 359 lies just past halfway, so each channel is 255 * 179 / 359, about 127.
    // The tolerance allows for different rounding.
    std::uint32_t mid = px(*g, 0, 180) & 0xFF;
    EXPECT_NEAR(int(mid), 127, 2);
    EXPECT_EQ(px(*g, 0, 100), px(*g, 59, 100)); // rows are flat

    auto bands = flixel::util::FlxGradient::createGradientBitmapData(4, 8, {FlxColor::RED, FlxColor::BLUE}, 4, 0,
                                                                     false);
    EXPECT_EQ(bands->getPixel32(0, 0), 0xFFFF0000u); // rotation 0 runs left to right
    EXPECT_EQ(bands->getPixel32(3, 0), 0xFFFF0000u); // one band of 4 pixels
}

TEST_F(SpriteMaking, RoundRectCornersStayClearWherePerCornerRadiiSaySo) {
    FlxSprite s;
    s.makeGraphic(40, 40, FlxColor::TRANSPARENT, true);
    // Round on top only.
    flixel::util::FlxSpriteUtil::drawRoundRectComplex(s, 0, 0, 40, 40, 15, 15, 0, 0, FlxColor::BLACK);
    EXPECT_EQ(px(s, 0, 0), 0u);
    EXPECT_EQ(px(s, 39, 0), 0u);
    // The lower corners have radius 0, so they are filled right into the corner pixel.
    EXPECT_EQ(px(s, 0, 39), 0xFF000000u);
    EXPECT_EQ(px(s, 39, 39), 0xFF000000u);
    EXPECT_EQ(px(s, 20, 0), 0xFF000000u);
    // The corner circle has its centre at (15, 15) and radius 15. The middle of this pixel, (2.5,
    // 6.5), is about 15.1 away, so the edge passes through it. The shift leaves only the alpha.
    std::uint32_t edge = px(s, 2, 6) >> 24; // on the curve: partly covered
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u);

    FlxSprite c;
    c.makeGraphic(20, 20, FlxColor::TRANSPARENT, true);
    // With -1 for position and radius the circle is centred and sized to the sprite, so the middle
    // is filled and the corner stays clear. The fill keeps its own alpha of 0x80.
    flixel::util::FlxSpriteUtil::drawCircle(c, -1, -1, -1, 0x80FF0000);
    EXPECT_EQ(px(c, 10, 10), 0x80FF0000u);
    EXPECT_EQ(px(c, 0, 0), 0u);
}

TEST_F(SpriteMaking, GridOverlayAlternatesCells) {
    auto grid = flixel::addons::display::FlxGridOverlay::create(1, 1, 3, 2);
    EXPECT_EQ(px(*grid, 0, 0), 0xFFE7E6E6u);
    // The colour follows the column plus the row: an even sum gives the first colour, an odd sum
    // the second.
    EXPECT_EQ(px(*grid, 1, 0), 0xFFD9D5D5u);
    EXPECT_EQ(px(*grid, 0, 1), 0xFFD9D5D5u);
    // Cells of 80 in a 160 square make two by two, so x = 90 is in the second column, and (90, 90)
    // is back to the first colour.
    auto lines = flixel::addons::display::FlxGridOverlay::createGrid(80, 80, 160, 160, true, 0x33FFFFFF, 0x0);
    EXPECT_EQ(lines->getPixel32(10, 10), 0x33FFFFFFu);
    EXPECT_EQ(lines->getPixel32(90, 10), 0u);
    EXPECT_EQ(lines->getPixel32(90, 90), 0x33FFFFFFu);
}

TEST_F(SpriteMaking, CircleShapeIsTwiceItsRadius) {
    flixel::addons::display::shapes::FlxShapeCircle circle(5, 6, 12, {0, FlxColor::WHITE}, 0xFF00FF00);
    // The outline thickness is 0, so the frame is exactly twice the radius of 12 with nothing
    // added.
    EXPECT_EQ(circle.frameWidth, 24);
    EXPECT_EQ(circle.width, 24);
    EXPECT_EQ(px(circle, 12, 12), 0xFF00FF00u);
    EXPECT_EQ(px(circle, 0, 0), 0u);
}

TEST_F(SpriteMaking, BarFollowsItsParentsValue) {
    struct Song : core::Object {};
    double time = 0;
    flixel::ui::FlxBar bar(0, 0, flixel::ui::FlxBarFillDirection::LEFT_TO_RIGHT, 200, 10);
    bar.createFilledBar(FlxColor::BLACK, FlxColor::WHITE);
    bar.setRange(0, 4);
    bar.numDivisions = 0;
    // The bar asks this function for its value on update, so a change to time shows only after the
    // next update call.
    bar.valueFunction = [&] { return time; };
    time = 1;
    bar.update(0);
    EXPECT_DOUBLE_EQ(bar.get_percent(), 25);
    // 1 in a range of 0 to 4 is 25 percent, and a quarter of 200 pixels is 50. With numDivisions
    // at 0 the width is not snapped.
    EXPECT_DOUBLE_EQ(bar.filledRect().width, 50);
    time = 9; // clamped to the range
    bar.update(0);
    EXPECT_DOUBLE_EQ(bar.get_value(), 4);
    bar.numDivisions = 3;
    bar.set_value(3);
    // 3 of 4 is 75 percent, or 2.25 thirds, which snaps down to 2. Two thirds of 200 is 133.3, cut
    // to whole pixels.
    EXPECT_DOUBLE_EQ(bar.filledRect().width, 133); // snapped to thirds of the bar

    flixel::ui::FlxBar down(0, 0, flixel::ui::FlxBarFillDirection::BOTTOM_TO_TOP, 10, 100);
    down.set_percent(40);
    // The fill grows upward, so its top is at 100 - 40 = 60.
    EXPECT_DOUBLE_EQ(down.filledRect().y, 60);
    EXPECT_DOUBLE_EQ(down.filledRect().height, 40);

    // A parent read by name, as scripts set it up.
    auto parentSprite = core::make<FlxSprite>(30, 0);
    flixel::ui::FlxBar follow(0, 0, flixel::ui::FlxBarFillDirection::LEFT_TO_RIGHT, 100, 10, core::Value(parentSprite),
                              "x", 0, 60);
    // The parent's x of 30 in a range of 0 to 60 is read on construction, before any update.
    EXPECT_DOUBLE_EQ(follow.get_percent(), 50);
    parentSprite->x = 60;
    follow.update(0);
    EXPECT_DOUBLE_EQ(follow.get_percent(), 100);
}

TEST_F(SpriteMaking, BackdropCoversTheView) {
    flixel::FlxG::width = 100;
    flixel::FlxG::height = 50;
    auto cam = core::make<flixel::FlxCamera>(0, 0, 100, 50);
    auto tile = flixel::graphics::FlxGraphic::fromRectangle(30, 20, 0xFFFFFFFF);
    flixel::addons::display::FlxBackdrop backdrop(tile);
    backdrop.setCamera(cam);
    backdrop.x = -7;
    // Emptied first, so that the stack size compared below counts only the tiles of this one draw.
    cam->clearDrawStack();
    backdrop.draw();
    // Columns from -7 - 30 up to 113, rows from -20 to 60: at least 4 x 3 copies.
    EXPECT_GE(backdrop.tilesDrawn(), 12);
    EXPECT_EQ(int(cam->drawStack().size()), backdrop.tilesDrawn());
    backdrop.set_alpha(0);
    backdrop.draw();
    // A fully transparent backdrop draws nothing, and the count must drop to 0, not keep the
    // figure from the draw before.
    EXPECT_EQ(backdrop.tilesDrawn(), 0);
}
