// Pixel checks of vector drawing on the display list; they need a display and skip without one.
#include "support/Display.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/display/Sprite.hpp"

#include <gtest/gtest.h>

using openfl::display::BitmapData;
using openfl::display::Graphics;
using openfl::display::Sprite;

namespace {

class GraphicsRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.open(320, 180)) GTEST_SKIP() << display.error();
    }
    static void expectColor(test::Rgb got, test::Rgb want) { test::expectNear(got, want, 3); }

    test::Display display;
};

} // namespace

TEST_F(GraphicsRender, RoundedFillAndScaledBitmapFillLandOverTheCameras) {
    flixel::FlxG::camera->bgColor = flixel::util::FlxColor::BLUE;
    auto popup = core::make<Sprite>();
    popup->x = 20;
    popup->y = 20;
    // The alpha byte of a fill colour is ignored, as OpenFL does.
    popup->graphics().beginFill(0xFFFFFFFFu);
    popup->graphics().drawRoundRect(0, 0, 100, 40, 16, 16);
    popup->graphics().endFill();
    // A 2x2 checker scaled 10 times: red top-left, green top-right.
    auto checker = core::make<BitmapData>(2, 2, true, 0xFFFF0000u);
    checker->setPixel32(1, 0, 0xFF00FF00u);
    Graphics::Matrix m;
    m.a = m.d = 10;
    m.tx = 150;
    m.ty = 0;
    popup->graphics().beginBitmapFill(checker, m, false, false);
    popup->graphics().drawRect(150, 0, 20, 10);
    popup->graphics().endFill();
    display.game().addChild(popup);

    display.step();
    expectColor(display.pixel(70, 40), {255, 255, 255}); // inside
    expectColor(display.pixel(20, 20), {0, 0, 255});     // the rounded corner is cut away
    expectColor(display.pixel(21, 40), {255, 255, 255}); // the straight edge is not
    expectColor(display.pixel(175, 25), {255, 0, 0});
    expectColor(display.pixel(185, 25), {0, 255, 0});
}
