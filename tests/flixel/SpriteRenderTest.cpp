// Pixel checks of sprites drawn through a camera on the GL renderer; they need a
// display (xvfb-run) and skip without one.
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/display/FlxRuntimeShader.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/App.hpp"

using flixel::FlxSprite;

namespace {

using test::expectNear;
using test::Rgb;

class SpriteRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { app_ = test::Display::openWindow(64, 64, &skipReason_); }
    static void TearDownTestSuite() {
        flixel::system::frontEnds::BitmapFrontEnd::instance().reset();
        app_.reset();
    }
    void SetUp() override {
        if (!app_) GTEST_SKIP() << "no window: " << skipReason_;
        flixel::FlxG::width = 64;
        flixel::FlxG::height = 64;
        camera_ = core::make<flixel::FlxCamera>(0, 0, 64, 64);
        camera_->bgColor = flixel::util::FlxColor(0xFF000000u);
        camera_->clearDrawStack();
    }
    // Draws what was handed to the camera and reads one window pixel.
    void render() {
        auto& r = app_->renderer();
        r.beginFrame(app_->window().width(), app_->window().height());
        r.clear(0, 0, 0, 1);
        camera_->render(r);
        r.flush();
    }
    Rgb pixel(int x, int y) { return test::Display::readPixel(app_->renderer(), x, y); }
    core::Ref<FlxSprite> sprite(double x, double y) {
        auto s = core::make<FlxSprite>(x, y);
        s->setCamera(camera_);
        return s;
    }
    core::Ref<flixel::FlxCamera> camera_;
    static inline std::unique_ptr<platform::App> app_;
    static inline std::string skipReason_;
};

} // namespace

TEST_F(SpriteRender, ScaleFlipTintAndOffsetLandOnTheExpectedPixels) {
    // Left half red, right half green.
    auto bmp = core::make<openfl::display::BitmapData>(4, 2, true, 0xFFFF0000);
    bmp->fillRect(2, 0, 2, 2, 0xFF00FF00);
    auto s = sprite(10, 10);
    s->loadGraphic(bmp);
    s->scale->set(2, 2); // about the centre (2, 1): spans x 8..16, y 9..13
    s->flipX = true;
    s->setColorTransform(0.5, 0.5, 0.5, 1, 0, 0, 100, 0);
    s->draw();
    render();
    expectNear(pixel(9, 11), {0, 128, 100});  // green, now on the left
    expectNear(pixel(15, 11), {128, 0, 100}); // red, now on the right
    expectNear(pixel(9, 9), {0, 128, 100});
    expectNear(pixel(17, 11), {0, 0, 0});
    expectNear(pixel(9, 13), {0, 0, 0});
    expectNear(pixel(7, 11), {0, 0, 0});
}

TEST_F(SpriteRender, TurnedAtlasFrameIsDrawnUpright) {
    const std::string dir = std::string(ZELQ_FIXTURES_DIR) + "/flixel/";
    auto s = sprite(40, 0);
    s->set_frames(flixel::graphics::frames::FlxAtlasFrames::fromSparrow(dir + "atlas.png", dir + "atlas.xml"));
    s->animation()->addByNames("turned", {"idle0001"});
    s->animation()->play("turned");
    s->draw();
    render();
    // An 8x4 picture 2 px down in its 8x8 box; its top-left pixel is white.
    expectNear(pixel(40, 2), {255, 255, 255});
    expectNear(pixel(47, 5), {0, 0, 255});
    expectNear(pixel(41, 2), {0, 0, 255});
    expectNear(pixel(40, 1), {0, 0, 0});
    expectNear(pixel(40, 6), {0, 0, 0});
}

TEST_F(SpriteRender, RuntimeShaderColoursItsSprite) {
    auto shader = core::make<flixel::addons::display::FlxRuntimeShader>(R"(#pragma header
uniform vec3 tint;
void main() {
    vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
    gl_FragColor = vec4(tint * c.a, c.a);
}
)");
    shader->setFloatArray("tint", {0, 0.5, 1});
    auto s = sprite(30, 30);
    s->makeGraphic(8, 8, 0xFFFFFFFF);
    s->shader = shader;
    auto plain = sprite(50, 30);
    plain->makeGraphic(8, 8, 0xFFFFFFFF);
    s->draw();
    plain->draw();
    render();
    expectNear(pixel(34, 34), {0, 128, 255});
    expectNear(pixel(54, 34), {255, 255, 255}); // the shader stays on its own sprite
    ASSERT_TRUE(shader->program()->ok()) << shader->program()->log();
}
