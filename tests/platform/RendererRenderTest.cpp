// Pixel checks of the GL renderer; they need a display (xvfb-run) and skip without one.
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Quad.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/window/sdl/SDLWindow.hpp"

#include <SDL2/SDL.h>

using namespace platform;

namespace {

using test::Rgb;

// One 64x64 window and its GL context serve the whole suite, so renderer state can outlive a
// single test. SetUp begins a new frame, paints it opaque black and zeroes the counters, which
// lets a test compare pixels and drawCalls() against a known start.
class GLRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { app_ = test::Display::openWindow(64, 64, &skipReason_); }
    static void TearDownTestSuite() { app_.reset(); }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so the null app_ is not dereferenced below, and gtest
        // then leaves the test body out.
        if (!app_) GTEST_SKIP() << "no window: " << skipReason_;
        r().beginFrame(app_->window().width(), app_->window().height());
        r().clear(0, 0, 0, 1);
        r().resetStats();
    }
    Renderer& r() { return app_->renderer(); }
    // A null target reads the window; otherwise the pixel comes from the given render target.
    Rgb pixel(int x, int y, RenderTarget* target = nullptr) {
        return test::Display::readPixel(r(), x, y, target);
    }
    // Two steps of slack absorb rounding: half of 255 is 127.5, which may be stored as 127 or 128.
    static void expectNear(Rgb got, Rgb want, int tolerance = 2) { test::expectNear(got, want, tolerance); }
    static inline std::unique_ptr<App> app_;
    static inline std::string skipReason_;
};

// With no texture the multipliers alone give the colour, so 1, 0, 0 reads back as 255, 0, 0.
Quad solid(float x, float y, float w, float h, float r, float g, float b) {
    Quad q = Quad::rect(nullptr, x, y, w, h);
    q.colorMultiplier[0] = r, q.colorMultiplier[1] = g, q.colorMultiplier[2] = b;
    return q;
}

} // namespace

// The quad spans 10 to 30 on both axes: (5, 5) lies before it, and (35, 15) lies on its rows but
// past its right edge.
TEST_F(GLRender, SolidQuadCoversItsRectangleOnly) {
    r().submit(solid(10, 10, 20, 20, 1, 0, 0));
    r().flush();
    expectNear(pixel(15, 15), {255, 0, 0});
    expectNear(pixel(5, 5), {0, 0, 0});
    expectNear(pixel(35, 15), {0, 0, 0});
    EXPECT_EQ(r().drawCalls(), 1);
}

// Each channel is texel * multiplier + offset. Green is 128 * 0.5 = 64, and blue is 128 * 0 +
// 127.5, about 128. Adding the offset before multiplying would leave blue at 0.
TEST_F(GLRender, TexturedQuadAppliesMultiplierThenOffset) {
    auto tex = Texture::solid(4, 4, 0xFF808080);
    Quad q = Quad::rect(tex.get(), 0, 0, 32, 32);
    q.colorMultiplier[1] = 0.5f;
    q.colorMultiplier[2] = 0.0f;
    q.colorOffset[2] = 0.5f;
    r().submit(q);
    r().flush();
    expectNear(pixel(16, 16), {128, 64, 128});
}

// White at half alpha over blue gives red 0.5 * 255 + 0.5 * 0 = 128, while blue stays 0.5 * 255 +
// 0.5 * 255 = 255.
TEST_F(GLRender, HalfAlphaBlendsOverTheBackground) {
    r().submit(solid(0, 0, 64, 64, 0, 0, 1));
    Quad q = solid(0, 0, 32, 32, 1, 1, 1);
    q.alpha = 0.5f;
    r().submit(q);
    r().flush();
    expectNear(pixel(10, 10), {128, 128, 255});
}

// The quads overlap from 20 to 40, so (30, 30) holds the red of one plus the green of the other,
// where normal blending would leave green alone. (10, 10) lies in the first quad only.
TEST_F(GLRender, AdditiveBlendingSumsColours) {
    Quad a = solid(0, 0, 40, 40, 0.5f, 0, 0);
    Quad b = solid(20, 20, 40, 40, 0, 0.5f, 0);
    a.blend = b.blend = BlendMode::ADD;
    r().submit(a);
    r().submit(b);
    r().flush();
    expectNear(pixel(30, 30), {128, 128, 0});
    expectNear(pixel(10, 10), {128, 0, 0});
}

TEST_F(GLRender, ClipRectangleLimitsTheQuad) {
    Quad q = solid(0, 0, 64, 64, 0, 1, 0);
    q.clip = true;
    // The rectangle is x, y, width, height from the top left: columns 10 to 20, rows 20 to 30.
    // Counted from the bottom edge it would cover rows 34 to 44 and leave (15, 25) black. The two
    // black points each miss on a different axis.
    q.clipRect = {10, 20, 10, 10};
    r().submit(q);
    r().flush();
    expectNear(pixel(15, 25), {0, 255, 0});
    expectNear(pixel(15, 15), {0, 0, 0});
    expectNear(pixel(25, 25), {0, 0, 0});
}

TEST_F(GLRender, RenderTargetDrawnScaledKeepsItsOrientation) {
    auto target = RenderTarget::create(16, 16);
    r().beginTarget(*target);
    r().clear(0, 0, 1, 1);
    r().submit(solid(0, 0, 8, 8, 1, 0, 0)); // top-left quarter
    // No flush() is called while the target is bound, yet the pending quad has to land in the
    // target and not in the window, as the next two reads check.
    r().endTarget();
    expectNear(pixel(2, 2, target.get()), {255, 0, 0});
    expectNear(pixel(12, 12, target.get()), {0, 0, 255});

    // Stretching 16 to 64 turns the red 8x8 corner into 32x32. A vertical flip would make (10, 10)
    // blue, and a horizontal one would make (50, 10) red.
    r().submit(Quad::rect(target->texture().get(), 0, 0, 64, 64));
    r().flush();
    expectNear(pixel(10, 10), {255, 0, 0});
    expectNear(pixel(50, 50), {0, 0, 255});
    expectNear(pixel(50, 10), {0, 0, 255});
}

// Subtracting from c.a instead of 1.0 keeps the result premultiplied; at full alpha the two are
// the same. The texel 0x20, 0x40, 0x80 becomes 223, 191, 127.
TEST_F(GLRender, RuntimeShaderWithPragmaHeaderInvertsColours) {
    auto shader = ShaderProgram::create(R"(
#pragma header
void main() {
    vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
    gl_FragColor = vec4(c.a - c.rgb, c.a);
}
)");
    auto tex = Texture::solid(4, 4, 0xFF204080);
    Quad q = Quad::rect(tex.get(), 0, 0, 32, 32);
    q.shader = shader.get();
    r().submit(q);
    r().flush();
    EXPECT_TRUE(shader->ok()) << shader->log();
    expectNear(pixel(16, 16), {255 - 0x20, 255 - 0x40, 255 - 0x80});
}

// The texture tinted by `tint` and scaled by `mult`.
const char* const kTintSource = R"(
#pragma header
uniform vec3 tint;
uniform float mult;
void main() {
    vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
    gl_FragColor = vec4(c.rgb * tint * mult, c.a);
}
)";

TEST_F(GLRender, ShaderUniformsReachTheProgram) {
    auto shader = ShaderProgram::create(kTintSource);
    // The setters return false for a name or type the source does not declare, so the test stops
    // here instead of failing later on a pixel.
    ASSERT_TRUE(shader->setFloatArray("tint", {1.0f, 0.5f, 0.0f}));
    ASSERT_TRUE(shader->setFloat("mult", 0.5f));
    auto tex = Texture::solid(2, 2, 0xFFFFFFFF);
    Quad q = Quad::rect(tex.get(), 0, 0, 32, 32);
    q.shader = shader.get();
    r().submit(q);
    r().flush();
    // White times the tint 1, 0.5, 0 times 0.5 gives 0.5, 0.25, 0, which is 128, 64, 0.
    expectNear(pixel(8, 8), {128, 64, 0});
}

// A script drops its shader and makes another in the same frame: the new one draws with its own
// uniforms, and collecting the old one's GL program next frame leaves the new one drawing.
TEST_F(GLRender, AShaderReleasedAndANewOneInTheSameFrameBothDrawRight) {
    auto tex = Texture::solid(2, 2, 0xFFFFFFFF);
    auto tinted = ShaderProgram::create(kTintSource);
    ASSERT_TRUE(tinted->setFloatArray("tint", {1.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(tinted->setFloat("mult", 1.0f));
    Quad q = Quad::rect(tex.get(), 0, 0, 32, 32);
    q.shader = tinted.get();
    r().submit(q);
    r().flush();
    expectNear(pixel(8, 8), {255, 0, 0});
    // The quad was flushed before this release. q still holds the plain pointer to the old shader,
    // so it must be rebuilt before it is submitted again.
    tinted.reset();

    // Other uniforms, in another order, than the released program had.
    auto scaled = ShaderProgram::create(R"(
#pragma header
uniform float gain;
uniform vec3 unused;
void main() {
    vec4 c = flixel_texture2D(bitmap, openfl_TextureCoordv);
    gl_FragColor = vec4(c.rgb * vec3(0.0, gain, gain * 0.5), c.a);
}
)");
    ASSERT_TRUE(scaled->setFloat("gain", 1.0f));
    q = Quad::rect(tex.get(), 32, 0, 32, 32);
    q.shader = scaled.get();
    r().submit(q);
    r().flush();
    EXPECT_TRUE(scaled->ok()) << scaled->log();
    expectNear(pixel(40, 8), {0, 255, 128});

    // The second frame does not set gain again: the value given before the first draw has to
    // survive the collection of the released program.
    r().beginFrame(app_->window().width(), app_->window().height());
    r().clear(0, 0, 0, 1);
    q = Quad::rect(tex.get(), 0, 32, 32, 32);
    q.shader = scaled.get();
    r().submit(q);
    r().flush();
    expectNear(pixel(8, 40), {0, 255, 128});
}

// Both shaders come from one source and name tint and mult as per-quad, so their values travel
// with the vertices and one draw call can show both. As ordinary uniforms, two different tints
// would need two calls.
TEST_F(GLRender, PerQuadUniformsColourEachQuadOfOneBatch) {
    auto red = ShaderProgram::create(kTintSource, "", {"tint", "mult"});
    auto green = ShaderProgram::create(kTintSource, "", {"tint", "mult"});
    red->setFloatArray("tint", {1, 0, 0});
    red->setFloat("mult", 1);
    green->setFloatArray("tint", {0, 1, 0});
    green->setFloat("mult", 0.5f);
    auto tex = Texture::solid(2, 2, 0xFFFFFFFF);
    Quad a = Quad::rect(tex.get(), 0, 0, 16, 16), b = Quad::rect(tex.get(), 16, 0, 16, 16);
    a.shader = red.get();
    b.shader = green.get();
    r().submit(a);
    r().submit(b);
    r().flush();
    EXPECT_EQ(r().drawCalls(), 1);
    expectNear(pixel(8, 8), {255, 0, 0});
    expectNear(pixel(24, 8), {0, 128, 0});
}

TEST_F(GLRender, BrokenShaderReportsItsLogAndDrawsWithTheDefault) {
    auto shader = ShaderProgram::create("#pragma header\nvoid main() { gl_FragColor = nonsense(); }\n");
    auto tex = Texture::solid(2, 2, 0xFF00FF00);
    Quad q = Quad::rect(tex.get(), 0, 0, 32, 32);
    q.shader = shader.get();
    r().submit(q);
    r().flush();
    EXPECT_FALSE(shader->ok());
    EXPECT_NE(shader->log().find("0:2("), std::string::npos) << shader->log(); // the content's own line
    expectNear(pixel(8, 8), {0, 255, 0});
}

TEST_F(GLRender, ViewMapsCoordinatesOntoTheViewport) {
    // A camera at zoom 2 on the right half of the window.
    r().setViewport(32, 0, 32, 64);
    // A 16x32 view in a 32x64 viewport doubles sizes, so the 8x8 quad covers window columns 32 to
    // 48 and rows 0 to 16. (50, 8) lies just past it.
    r().setView(0, 0, 16, 32);
    r().submit(solid(0, 0, 8, 8, 1, 1, 0));
    r().flush();
    // The renderer is shared with the other tests, so the viewport is put back to the whole
    // window.
    r().resetViewport();
    expectNear(pixel(40, 8), {255, 255, 0});
    expectNear(pixel(10, 8), {0, 0, 0});
    expectNear(pixel(50, 8), {0, 0, 0});
}

// The scene makes four calls: the 50 atlas quads, the additive one, the one with the other
// texture, and the last atlas quad. That last quad cannot rejoin the first batch, since quads must
// be drawn in the order they were submitted.
TEST_F(GLRender, DrawCallsMatchTheNullRenderer) {
    auto atlas = Texture::solid(8, 8, 0xFFFFFFFF);
    auto other = Texture::solid(8, 8, 0xFF00FFFF);
    NullRenderer null;
    null.beginFrame(64, 64);
    auto scene = [&](Renderer& out) {
        for (int i = 0; i < 50; ++i)
            out.submit(Quad::rect(atlas.get(), float(i), 0, 4, 4));
        Quad add = Quad::rect(atlas.get(), 0, 10, 4, 4);
        add.blend = BlendMode::ADD;
        out.submit(add);
        out.submit(Quad::rect(other.get(), 0, 20, 4, 4));
        out.submit(Quad::rect(atlas.get(), 0, 30, 4, 4));
        out.flush();
    };
    scene(r());
    scene(null);
    EXPECT_EQ(r().drawCalls(), 4);
    EXPECT_EQ(null.drawCalls(), r().drawCalls());
}

TEST_F(GLRender, SdlKeyEventsArriveWithFrameworkCodes) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = SDL_SCANCODE_LEFT;
    ev.key.repeat = 1;
    ev.key.timestamp = SDL_GetTicks();
    SDL_PushEvent(&ev);
    // SDL_PushEvent copies the event into the queue, so the same struct can be changed and pushed
    // again.
    ev.type = SDL_KEYUP;
    ev.key.keysym.scancode = SDL_SCANCODE_A;
    ev.key.repeat = 0;
    SDL_PushEvent(&ev);
    std::vector<Event> events;
    app_->window().pollEvents(events);
    // The window can queue events of its own, such as focus changes, so the key events are picked
    // out before they are counted.
    std::vector<Event> keys;
    for (auto& e : events)
        if (e.type == EventType::KeyDown || e.type == EventType::KeyUp) keys.push_back(e);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].type, EventType::KeyDown);
    EXPECT_EQ(keys[0].keyCode, Key::LEFT);
    EXPECT_TRUE(keys[0].repeat);
    EXPECT_EQ(keys[1].type, EventType::KeyUp);
    EXPECT_EQ(keys[1].keyCode, Key::A);
}

TEST_F(GLRender, WindowOpensWithTheDefaultAttributes) {
    // The window flags can only be asked for through the SDL handle, which the general window type
    // does not give here.
    auto* window = dynamic_cast<SDLWindow*>(&app_->window());
    ASSERT_NE(window, nullptr);
    const Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(window->sdlWindow()));
    // No high-DPI drawable: the drawable is the window's own size on every display.
    EXPECT_EQ(flags & SDL_WINDOW_ALLOW_HIGHDPI, 0u);
    EXPECT_EQ(flags & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN), 0u);
    EXPECT_EQ(app_->window().width(), 64);
}

TEST_F(GLRender, PngTextureDrawsItsPixels) {
    std::string path = ::testing::TempDir() + "/plat_render.png";
    // Straight RGBA, row by row: red and blue on top, green and fully transparent white below.
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 0};
    ASSERT_TRUE(Image::savePng(path, 2, 2, rgba));
    auto tex = Texture::loadPng(path);
    ASSERT_TRUE(tex);
    r().submit(Quad::rect(tex.get(), 0, 0, 32, 32));
    r().flush();
    // Each texel is drawn 16 pixels wide. The points sit near the outer corners, far from the
    // borders at 16 where neighbouring colours could mix.
    expectNear(pixel(4, 4), {255, 0, 0});
    expectNear(pixel(28, 4), {0, 0, 255});
    expectNear(pixel(4, 28), {0, 255, 0});
    expectNear(pixel(28, 28), {0, 0, 0}); // transparent texel leaves the black background
}
