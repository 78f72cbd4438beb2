// Pixel checks of vector drawing on the display list; they need a display and skip without one.
#include "support/Reset.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/display/Sprite.hpp"
#include "flixel/system/frontEnds/SignalFrontEnd.hpp"

#include "platform/App.hpp"
#include "platform/graphics/Renderer.hpp"
#include "platform/time/TestClock.hpp"

#include <gtest/gtest.h>

#include <array>

using openfl::display::BitmapData;
using openfl::display::Graphics;
using openfl::display::Sprite;

namespace {

using Rgb = std::array<int, 3>;

class GraphicsRender : public ::testing::Test {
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
        game = core::make<flixel::FlxGame>(std::move(app), 320, 180, [] { return core::make<flixel::FlxState>(); });
        game->step(1.0 / 60);
        flixel::FlxG::signals->postDraw->add([this] {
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
    game->addChild(popup);

    auto px = frame({{70, 40}, {20, 20}, {21, 40}, {175, 25}, {185, 25}});
    expectColor(px[0], {255, 255, 255}); // inside
    expectColor(px[1], {0, 0, 255});     // the rounded corner is cut away
    expectColor(px[2], {255, 255, 255}); // the straight edge is not
    expectColor(px[3], {255, 0, 0});
    expectColor(px[4], {0, 255, 0});
}
