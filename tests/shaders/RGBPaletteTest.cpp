#include "backend/ChartTestSupport.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxSprite.hpp"
#include "objects/PixelSplashShader.hpp"
#include "platform/graphics/ShaderProgram.hpp"
#include "shaders/RGBPalette.hpp"
#include "shaders/RGBShaderReference.hpp"

#include <set>

using shaders::PaletteValues;
using shaders::RGBPalette;
using shaders::RGBPaletteShader;
using shaders::RGBShaderReference;
using shaders::Texel;

namespace {

class RGBPaletteTest : public charttest::ChartTest {};

void expectTexel(const Texel& got, const Texel& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-6) << what;
    EXPECT_NEAR(got.g, want.g, 1e-6) << what;
    EXPECT_NEAR(got.b, want.b, 1e-6) << what;
    EXPECT_NEAR(got.a, want.a, 1e-6) << what;
}

PaletteValues palette(double mult) {
    PaletteValues p;
    double r[3] = {0.8, 0.2, 0.4}, g[3] = {1, 1, 1}, b[3] = {0.1, 0.1, 0.3};
    std::copy(r, r + 3, p.r);
    std::copy(g, g + 3, p.g);
    std::copy(b, b + 3, p.b);
    p.mult = mult;
    return p;
}

} // namespace

TEST_F(RGBPaletteTest, FragmentFunctionRecoloursMaskTexels) {
    struct Case {
        const char* what;
        Texel sample;
        double mult;
        bool hasTransform;
        Texel want;
    };
    const Case cases[] = {
        {"transparent stays transparent", {0, 0, 0, 0}, 1, true, {0, 0, 0, 0}},
        {"pure red mask gives the palette's r", {1, 0, 0, 1}, 1, true, {0.8, 0.2, 0.4, 1}},
        {"blue mask gives b", {0, 0, 1, 1}, 1, true, {0.1, 0.1, 0.3, 1}},
        {"strength 0 passes the texel", {0.5, 0.25, 0, 1}, 0, true, {0.5, 0.25, 0, 1}},
        {"no transform passes the texel", {0.5, 0.25, 0, 1}, 1, false, {0.5, 0.25, 0, 1}},
        // red + green: 0.8 + 1 clamps to 1, 0.2 + 1 too, 0.4 + 1 too.
        {"an over-bright sum is clamped", {1, 1, 0, 1}, 1, true, {1, 1, 1, 1}},
        {"half strength blends halfway", {1, 0, 0, 1}, 0.5, true, {0.9, 0.1, 0.2, 1}},
        // Premultiplied half-transparent red: 0.5 x r.
        {"premultiplied texels keep their alpha", {0.5, 0, 0, 0.5}, 1, true, {0.4, 0.1, 0.2, 0.5}},
    };
    for (const auto& c : cases)
        expectTexel(RGBPaletteShader::apply(c.sample, palette(c.mult), c.hasTransform), c.want, c.what);
}

TEST_F(RGBPaletteTest, PixelSplashFunctionSnapsToBlocksAndSquaresUntintedAlpha) {
    // The untinted path applies the sprite's alpha once more: 0.6 becomes 0.36.
    Texel sampled = RGBPaletteShader::sample({1, 0, 0, 1}, 0.6);
    EXPECT_NEAR(objects::PixelSplashShader::apply(sampled, palette(0), 0.6).a, 0.36, 1e-9);
    EXPECT_NEAR(objects::PixelSplashShader::apply(sampled, palette(1), 0.6).a, 0.6, 1e-9);
    expectTexel(objects::PixelSplashShader::apply({0.2, 0.3, 0.4, 1}, palette(1), 0.6, false),
                {0.2, 0.3, 0.4, 1}, "no transform");

    // 120 texel columns of a 240-wide sheet, in blocks of 6: 20 distinct sample points.
    auto columns = [](double block) {
        std::set<double> seen;
        for (int x = 0; x < 120; ++x)
            seen.insert(objects::PixelSplashShader::snap((x + 0.5) / 240, 240, block));
        return seen.size();
    };
    EXPECT_EQ(columns(6), 20u);
    EXPECT_EQ(columns(1), 120u);
}

TEST_F(RGBPaletteTest, StrengthIsClampedAndColoursReachTheUniforms) {
    auto owned = core::make<RGBPalette>();
    RGBPalette& p = *owned;
    EXPECT_EQ(p.set_mult(1.5), 1.0);
    EXPECT_EQ(p.values().mult, 1.0);
    EXPECT_EQ(p.set_mult(-2), 0.0);
    EXPECT_EQ(p.get_mult(), 0.0);
    p.set_b(0xFF336699);
    EXPECT_NEAR(p.values().b[0], 0x33 / 255.0, 1e-6);
    EXPECT_NEAR(p.values().b[2], 0x99 / 255.0, 1e-6);

    // By name too, through the setter; the uniform reads back as the shader's data.
    core::Value palette{owned};
    core::Reflect::setProperty(palette, "mult", 3);
    EXPECT_EQ(p.get_mult(), 1.0);
    core::Reflect::setProperty(palette, "r", 0xFF00FF00);
    core::Value r = p.shader->getParameter("r");
    ASSERT_EQ(r.asArray().items.size(), 3u);
    EXPECT_EQ(r.asArray().items[1].asFloat(), 1.0);
    EXPECT_EQ(r.asArray().items[0].asFloat(), 0.0);
    p.shader->setParameter("mult", 0.25); // content may write the uniform directly
    EXPECT_NEAR(p.values().mult, 0.25, 1e-6);
}

TEST_F(RGBPaletteTest, ReferencesShareTheLanePaletteUntilAColourDiffers) {
    auto lane = core::make<RGBPalette>();
    lane->set_r(0xFFC24B99);
    auto sprite = core::make<flixel::FlxSprite>();
    auto ref = core::make<RGBShaderReference>(sprite.get(), lane);
    EXPECT_EQ(sprite->shader.get(), lane->shader.get());

    // An equal colour keeps sharing, and a later lane change shows on the sprite.
    ref->set_r(0xFFC24B99);
    EXPECT_TRUE(ref->allowNew);
    lane->set_g(0xFF123456);
    EXPECT_EQ(sprite->shader.get(), lane->shader.get());

    // The first differing colour makes one private palette; later ones reuse it.
    ref->set_b(0xFF000001);
    auto own = ref->parent;
    EXPECT_NE(own.get(), lane.get());
    EXPECT_EQ(own->get_g(), 0xFF123456); // copied from the lane at that moment
    EXPECT_EQ(sprite->shader.get(), own->shader.get());
    ref->set_r(0xFF000002);
    ref->set_mult(0.5);
    EXPECT_EQ(ref->parent.get(), own.get());
    EXPECT_EQ(lane->get_b(), 0xFF0000FF); // the lane never sees the private colours
    EXPECT_EQ(lane->get_mult(), 1.0);
}

TEST_F(RGBPaletteTest, ADisabledReferenceDrawsTintedAgainOnItsFirstDifferingColour) {
    auto lane = core::make<RGBPalette>();
    auto sprite = core::make<flixel::FlxSprite>();
    auto ref = core::make<RGBShaderReference>(sprite.get(), lane);
    ref->set_enabled(false);
    EXPECT_EQ(sprite->shader, nullptr);
    ref->set_r(lane->get_r()); // equal: nothing changes
    EXPECT_EQ(sprite->shader, nullptr);
    ref->set_r(0xFF101010);
    EXPECT_EQ(sprite->shader.get(), ref->parent->shader.get());
    EXPECT_FALSE(ref->get_enabled());
    // Unclamped strengths are compared: 1.5 equals the lane's 1 once clamped, but still differs.
    auto other = core::make<RGBShaderReference>(core::make<flixel::FlxSprite>().get(), lane);
    EXPECT_EQ(other->set_mult(1.5), 1.0);
    EXPECT_FALSE(other->allowNew);
}

TEST_F(RGBPaletteTest, PalettesOfOneSourceShareOneDrawProgram) {
    RGBPalette a, b;
    a.set_r(0xFFFF0000);
    b.set_r(0xFF0000FF);
    EXPECT_NE(a.shader->program(), b.shader->program());
    EXPECT_EQ(a.shader->program()->drawProgram(), b.shader->program()->drawProgram());
    float values[platform::kMaxQuadShaderValues];
    b.shader->program()->copyQuadValues(values);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[2], 1.0f);
    EXPECT_EQ(values[9], 1.0f); // mult after r, g, b
    // Splashes use another source: another program.
    objects::PixelSplashShaderRef splash;
    EXPECT_NE(splash.shader->program()->drawProgram(), a.shader->program()->drawProgram());
}
