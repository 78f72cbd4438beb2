/*
 * Checks the CPU side of the colour swap: shift moves one colour's hue, saturation and brightness,
 * and shade adds the outline by reading neighbouring texels through a callback. Both are called
 * directly with plain numbers, so those tests need no game. The last test goes through a ColorSwap
 * object inside a test game and reads back the shader parameters its setters write.
 */
#include "shaders/ColorSwap.hpp"

#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <vector>

using shaders::ColorSwapShader;
using Rgba = ColorSwapShader::Rgba;

namespace {

void expectColor(const Rgba& got, const Rgba& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-6) << what;
    EXPECT_NEAR(got.g, want.g, 1e-6) << what;
    EXPECT_NEAR(got.b, want.b, 1e-6) << what;
    EXPECT_NEAR(got.a, want.a, 1e-6) << what;
}

// Greys have no hue and black has no saturation either, so these entries reach the cases where a
// conversion to hue and saturation could divide by zero. Two entries are translucent, to show that
// alpha passes through.
const Rgba kColors[] = {{1, 0, 0, 1},         {0, 1, 0, 1},       {0, 0, 1, 0.5}, {0.5, 0.5, 0.5, 1},
                        {0.9, 0.3, 0.6, 0.8}, {0.1, 0.7, 0.2, 1}, {0, 0, 0, 1},   {1, 1, 1, 1}};

TEST(ColorSwapShader, NoShiftLeavesColoursAsTheyAre) {
    for (const Rgba& c : kColors)
        expectColor(ColorSwapShader::shift(c, 0, 0, 0), c, "unshifted");
}

TEST(ColorSwapShader, HueTurnsInWholeCircles) {
    for (const Rgba& c : kColors)
        expectColor(ColorSwapShader::shift(c, 1, 0, 0), ColorSwapShader::shift(c, 0, 0, 0), "a full turn");
    // Hue is a fraction of the circle: red sits at 0 and half a turn either way lands on cyan, so
    // a negative hue has to wrap rather than stop at 0.
    expectColor(ColorSwapShader::shift({1, 0, 0, 1}, 0.5, 0, 0), {0, 1, 1, 1}, "red half a turn");
    expectColor(ColorSwapShader::shift({1, 0, 0, 1}, -0.5, 0, 0), {0, 1, 1, 1}, "red half a turn back");
}

TEST(ColorSwapShader, SaturationAndBrightnessStopAtTheirEnds) {
    for (const Rgba& c : kColors) {
        const Rgba grey = ColorSwapShader::shift(c, 0, -1, 0);
        EXPECT_NEAR(grey.r, grey.g, 1e-6);
        EXPECT_NEAR(grey.g, grey.b, 1e-6);
        EXPECT_NEAR(grey.a, c.a, 1e-9);

        const Rgba black = ColorSwapShader::shift(c, 0, 0, -1);
        expectColor(black, {0, 0, 0, c.a}, "no brightness");
    }
    // A full colour cannot get more saturated.
    expectColor(ColorSwapShader::shift({1, 0, 0, 1}, 0, 5, 0), {1, 0, 0, 1}, "saturation past 1");
    // A highest channel of 0.8 and a lowest of 0.4 make saturation 0.5; 0.5 + 5 stops at 1, which
    // takes the lower channels to 0 and leaves the highest at 0.8.
    expectColor(ColorSwapShader::shift({0.8, 0.4, 0.4, 1}, 0, 5, 0), {0.8, 0, 0, 1}, "saturation up to 1");
}

TEST(ColorSwapShader, TheOutlineLightsTexelsExactlyThreeAwayOnARowOrColumn) {
    // A 9 x 9 clear image with one opaque texel; the texel looked at is the centre (4, 4).
    struct Case {
        int x, y;
        bool white;
    } cases[] = {
        {7, 4, true},  {1, 4, true},  {4, 7, true},  {4, 1, true},  // three away on a row or column
        {7, 7, false}, {1, 1, false}, {6, 4, false}, {4, 2, false}, // diagonal, or nearer
        {8, 4, false},                                              // farther
    };
    for (const Case& c : cases) {
        auto texel = [&](int x, int y) -> Rgba {
            if (x == c.x && y == c.y) return {0.2, 0.4, 0.6, 1};
            return {0, 0, 0, 0};
        };
        const Rgba got = ColorSwapShader::shade(texel, 4, 4, 0, 0, 0, true);
        const Rgba want = c.white ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 0};
        expectColor(got, want, (std::to_string(c.x) + "," + std::to_string(c.y)).c_str());
        // Without the outline nothing changes.
        expectColor(ColorSwapShader::shade(texel, 4, 4, 0, 0, 0, false), {0, 0, 0, 0}, "no outline");
    }
    // Texels above half alpha keep their colour.
    auto solid = [](int, int) -> Rgba { return {0.3, 0.3, 0.3, 0.6}; };
    expectColor(ColorSwapShader::shade(solid, 4, 4, 0, 0, 0, true), {0.3, 0.3, 0.3, 0.6}, "opaque enough");
    auto faint = [](int, int) -> Rgba { return {0.3, 0.3, 0.3, 0.5}; };
    // The limit is strict: alpha 0.6 keeps its colour, while exactly 0.5 is still outlined, and
    // neighbours of alpha 0.5 are enough to light it.
    expectColor(ColorSwapShader::shade(faint, 4, 4, 0, 0, 0, true), {1, 1, 1, 1}, "half alpha");
}

TEST(ColorSwap, TheValuesAreWrittenIntoTheShader) {
    test::Game game;
    auto swap = core::make<shaders::ColorSwap>();
    auto uTime = [&] { return swap->shader->getParameter("uTime"); };
    ASSERT_EQ(uTime().length(), 3);
    EXPECT_EQ(swap->shader->getParameter("awesomeOutline").at(0), core::Value(false));
    EXPECT_EQ(swap->set_hue(0.25), 0.25);
    swap->set_saturation(-0.5);
    swap->set_brightness(0.75);
    // The order in uTime is hue, saturation, brightness. The three values are exact in single
    // precision too, so comparing them exactly holds even if the uniform stores floats.
    EXPECT_DOUBLE_EQ(uTime().at(0).toFloat(), 0.25);
    EXPECT_DOUBLE_EQ(uTime().at(1).toFloat(), -0.5);
    EXPECT_DOUBLE_EQ(uTime().at(2).toFloat(), 0.75);
    EXPECT_EQ(swap->get_hue(), 0.25);
}

} // namespace
