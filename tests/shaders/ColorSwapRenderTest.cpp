// The colour swap on the GPU: a red block on a clear 16 x 16 image, drawn 8 times larger, turns
// cyan at half a hue turn and, with the outline on, gets a white ring three texels wide; the
// shader agrees with its CPU reference texel by texel.
#include "shaders/ColorSwap.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "platform/graphics/ShaderProgram.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

namespace {

using shaders::ColorSwapShader;
using test::Rgb;

constexpr int kTexels = 16, kScale = 8;

bool inBlock(int x, int y) {
    return x >= 6 && x <= 9 && y >= 6 && y <= 9;
}

ColorSwapShader::Rgba texel(int x, int y) {
    return inBlock(x, y) ? ColorSwapShader::Rgba{1, 0, 0, 1} : ColorSwapShader::Rgba{0, 0, 0, 0};
}

TEST(ColorSwapRender, TheShaderMatchesItsReferenceOnScreen) {
    test::Display display;
    if (!display.open(kTexels * kScale, kTexels * kScale)) GTEST_SKIP() << display.error();
    flixel::FlxG::camera->bgColor = flixel::util::FlxColor(0xFF000000u);

    auto bitmap = core::make<openfl::display::BitmapData>(kTexels, kTexels, true, 0x00000000u);
    bitmap->fillRect(6, 6, 4, 4, 0xFFFF0000u);
    auto sprite = core::make<flixel::FlxSprite>();
    sprite->loadGraphic(bitmap);
    sprite->setGraphicSize(kTexels * kScale, kTexels * kScale);
    sprite->updateHitbox();
    sprite->setPosition(0, 0);
    auto swap = core::make<shaders::ColorSwap>();
    sprite->shader = swap->shader;
    flixel::FlxG::state()->add(sprite);

    swap->set_hue(0.5);
    swap->shader->setParameter("awesomeOutline", true);
    display.step();
    ASSERT_TRUE(swap->shader->program()->ok()) << swap->shader->program()->log();

    for (int ty = 0; ty < kTexels; ++ty) {
        for (int tx = 0; tx < kTexels; ++tx) {
            const ColorSwapShader::Rgba want = ColorSwapShader::shade(texel, tx, ty, 0.5, 0, 0, true);
            // What reaches the black screen: the colour over black by its alpha.
            const Rgb expected{int(want.r * want.a * 255 + 0.5), int(want.g * want.a * 255 + 0.5),
                               int(want.b * want.a * 255 + 0.5)};
            SCOPED_TRACE(std::to_string(tx) + "," + std::to_string(ty));
            test::expectNear(display.pixel(tx * kScale + kScale / 2, ty * kScale + kScale / 2), expected, 8);
        }
    }
    // The picture the reference promises: cyan inside, white three texels out, black beyond.
    test::expectNear(display.pixel(7 * kScale + 4, 7 * kScale + 4), {0, 255, 255}, 8);
    test::expectNear(display.pixel(3 * kScale + 4, 7 * kScale + 4), {255, 255, 255}, 8);
    test::expectNear(display.pixel(2 * kScale + 4, 7 * kScale + 4), {0, 0, 0}, 8);
    test::expectNear(display.pixel(3 * kScale + 4, 3 * kScale + 4), {0, 0, 0}, 8);
}

} // namespace
