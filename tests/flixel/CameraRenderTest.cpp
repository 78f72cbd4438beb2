// Pixel checks of cameras on the GL renderer; they need a display and skip without one.
#include "support/Reset.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"
#include "flixel/openfl/filters/ShaderFilter.hpp"
#include "flixel/system/FlxShader.hpp"

#include "platform/App.hpp"
#include "platform/graphics/Renderer.hpp"
#include "platform/time/TestClock.hpp"

#include <gtest/gtest.h>

#include <array>

using flixel::FlxCamera;
using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;

namespace {

using Rgb = std::array<int, 3>;

class CameraRender : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetAll();
        platform::setHeadless(false);
        platform::AppConfig config;
        config.headless = 0;
        config.audio = false;
        config.window.width = 320;
        config.window.height = 180;
        config.window.resizable = false;
        std::string error;
        auto app = platform::App::create(config, &error);
        if (!app) GTEST_SKIP() << "no window: " << error;
        game = core::make<flixel::FlxGame>(std::move(app), 320, 180,
                                           [] { return core::make<flixel::FlxState>(); });
        game->step(1.0 / 60);
        // Read back after the frame is drawn, before it is shown.
        FlxG::signals->postDraw->add([this] {
            for (auto& [x, y, out] : probes) {
                auto px = game->renderer().readPixels(nullptr, x, y, 1, 1);
                out = px.size() == 4 ? Rgb{px[0], px[1], px[2]} : Rgb{-1, -1, -1};
            }
        });
    }
    void TearDown() override {
        if (game) game->destroy();
        game = nullptr;
        test::resetAll();
    }
    FlxSprite& square(double x, double y, FlxColor color) {
        auto s = core::make<FlxSprite>(x, y);
        s->makeGraphic(10, 10, color);
        FlxG::state()->add(s);
        return *s;
    }
    // Draws one frame and gives the window's colour at each point.
    std::vector<Rgb> frame(std::vector<std::pair<int, int>> points) {
        probes.clear();
        for (auto [x, y] : points) probes.push_back({x, y, Rgb{}});
        clock.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60);
        std::vector<Rgb> out;
        for (auto& p : probes) out.push_back(std::get<2>(p));
        return out;
    }
    static void expectColor(Rgb got, Rgb want) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 3) << "channel " << i;
    }

    platform::TestClock clock;
    platform::ScopedClock scope{clock};
    core::Ref<flixel::FlxGame> game;
    std::vector<std::tuple<int, int, Rgb>> probes;
};

const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

} // namespace

TEST_F(CameraRender, ZoomScalesAboutTheCentreAndScrollShiftsTheView) {
    FlxG::camera->bgColor = FlxColor::BLUE;
    square(100, 60, FlxColor::RED);
    // Zoom 2 about the centre (160, 90): the square covers window x 40..60, y 30..50.
    FlxG::camera->setZoom(2);
    auto px = frame({{50, 40}, {35, 40}, {65, 40}, {50, 55}});
    expectColor(px[0], kRed);
    expectColor(px[1], kBlue);
    expectColor(px[2], kBlue);
    expectColor(px[3], kBlue);

    FlxG::camera->setZoom(1);
    FlxG::camera->scroll->set(50, 0);
    px = frame({{55, 65}, {105, 65}});
    expectColor(px[0], kRed);
    expectColor(px[1], kBlue);
}

TEST_F(CameraRender, TransparentCameraOnTopShowsTheOneBelow) {
    FlxG::camera->bgColor = FlxColor::BLUE;
    square(100, 60, FlxColor::RED);
    auto hud = core::make<FlxCamera>();
    hud->bgColor = FlxColor::TRANSPARENT;
    FlxG::cameras->add(hud, false);
    square(200, 100, FlxColor::LIME).setCamera(hud);
    auto px = frame({{105, 65}, {205, 105}, {10, 10}});
    expectColor(px[0], kRed);
    expectColor(px[1], kGreen);
    expectColor(px[2], kBlue);
}

TEST_F(CameraRender, FlashTintsTheCameraByItsAlpha) {
    FlxG::camera->bgColor = FlxColor::BLACK;
    FlxG::camera->flash(FlxColor(0x80FFFFFFu), 100);
    auto px = frame({{10, 10}});
    // About half of the colour's alpha (0x80) over black.
    EXPECT_NEAR(px[0][0], 128, 6);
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
    FlxG::camera->filters = {core::make<openfl::filters::ShaderFilter>(redToGreen),
                             core::make<openfl::filters::ShaderFilter>(greenToBlue)};
    auto px = frame({{105, 65}, {10, 10}});
    expectColor(px[0], kBlue);
    expectColor(px[1], Rgb{0, 0, 0});

    FlxG::camera->filtersEnabled = false;
    px = frame({{105, 65}});
    expectColor(px[0], kRed);
}
