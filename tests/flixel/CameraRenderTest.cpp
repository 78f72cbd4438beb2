// Pixel checks of cameras on the GL renderer; they need a display and skip without one.
#include "support/Display.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/openfl/filters/ShaderFilter.hpp"
#include "flixel/system/FlxShader.hpp"

#include <gtest/gtest.h>

using flixel::FlxCamera;
using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;

namespace {

using test::Rgb;

class CameraRender : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests can use the
    // display without asking again.
    void SetUp() override {
        if (!display.open(320, 180)) GTEST_SKIP() << display.error();
    }
    // The state's reference keeps the sprite alive after the local one is gone, so the returned
    // reference stays usable while the sprite is a member.
    FlxSprite& square(double x, double y, FlxColor color) {
        auto s = core::make<FlxSprite>(x, y);
        s->makeGraphic(10, 10, color);
        FlxG::state()->add(s);
        return *s;
    }
    // Allows each channel to be off by 3, since rendered colours may be rounded.
    static void expectColor(Rgb got, Rgb want) { test::expectNear(got, want, 3); }

    test::Display display;
};

const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

} // namespace

TEST_F(CameraRender, ZoomScalesAboutTheCentreAndScrollShiftsTheView) {
    FlxG::camera->bgColor = FlxColor::BLUE;
    square(100, 60, FlxColor::RED);
    // Zoom 2 about the centre (160, 90): the square covers window x 40..60, y 30..50.
    FlxG::camera->setZoom(2);
    // The left edge lands at 160 + (100 - 160) * 2 = 40 and the top at 90 + (60 - 90) * 2 = 30.
    // The first pixel lies inside the square, the others 5 pixels beyond its left, right and
    // bottom edges.
    display.step();
    expectColor(display.pixel(50, 40), kRed);
    expectColor(display.pixel(35, 40), kBlue);
    expectColor(display.pixel(65, 40), kBlue);
    expectColor(display.pixel(50, 55), kBlue);

    FlxG::camera->setZoom(1);
    // With a scroll of 50 the square covers window x 50..60, so the place where it would be
    // without scroll, x 105, must show the background.
    FlxG::camera->scroll->set(50, 0);
    display.step();
    expectColor(display.pixel(55, 65), kRed);
    expectColor(display.pixel(105, 65), kBlue);
}

TEST_F(CameraRender, TransparentCameraOnTopShowsTheOneBelow) {
    FlxG::camera->bgColor = FlxColor::BLUE;
    square(100, 60, FlxColor::RED);
    auto hud = core::make<FlxCamera>();
    hud->bgColor = FlxColor::TRANSPARENT;
    // Passing false keeps the new camera out of the default draw targets, so the red square is
    // drawn on the main camera alone.
    FlxG::cameras->add(hud, false);
    square(200, 100, FlxColor::LIME).setCamera(hud);
    display.step();
    expectColor(display.pixel(105, 65), kRed);
    expectColor(display.pixel(205, 105), kGreen);
    expectColor(display.pixel(10, 10), kBlue);
}

TEST_F(CameraRender, FlashTintsTheCameraByItsAlpha) {
    FlxG::camera->bgColor = FlxColor::BLACK;
    // At a length of 100 seconds, a single frame takes almost nothing off the flash, so the pixel
    // still shows its starting strength.
    FlxG::camera->flash(FlxColor(0x80FFFFFFu), 100);
    display.step();
    // About half of the colour's alpha (0x80) over black.
    EXPECT_NEAR(display.pixel(10, 10)[0], 128, 6);
}

TEST_F(CameraRender, FiltersDrawTheCameraThroughEachShaderInTurn) {
    FlxG::camera->bgColor = FlxColor::BLACK;
    square(100, 60, FlxColor::RED);
    // Red becomes green, then green becomes blue: both passes must run, in order.
    auto redToGreen = core::make<flixel::system::FlxShader>(
        "#pragma header\nvoid main() { vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv); "
        "gl_FragColor = vec4(c.g, c.r, c.b, c.a); }");
    auto greenToBlue = core::make<flixel::system::FlxShader>(
        "#pragma header\nvoid main() { vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv); "
        "gl_FragColor = vec4(c.r, c.b, c.g, c.a); }");
    // Red (1, 0, 0) becomes (0, 1, 0) in the first pass and (0, 0, 1) in the second. In the
    // opposite order the square would end up green, so blue proves the order as well as both
    // passes.
    FlxG::camera->filters = {core::make<openfl::filters::ShaderFilter>(redToGreen),
                             core::make<openfl::filters::ShaderFilter>(greenToBlue)};
    display.step();
    expectColor(display.pixel(105, 65), kBlue);
    expectColor(display.pixel(10, 10), Rgb{0, 0, 0});

    // Turning the filters off leaves the list in place but draws the camera without them.
    FlxG::camera->filtersEnabled = false;
    display.step();
    expectColor(display.pixel(105, 65), kRed);
}
