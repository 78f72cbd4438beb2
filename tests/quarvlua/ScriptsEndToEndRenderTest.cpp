// The demo song a few seconds in with the e2e mod in a real window: the Lua script's green box
// and the HScript stage script's red box over the stage (screenshots/play-state-e2e-scripts.png).
#include "ManifestResources.hpp"
#include "ScriptsEndToEnd.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <algorithm>
#include <optional>

namespace scripttest {
namespace {

using states::PlayState;

// Needs a real window, because it judges the pixels that were drawn and not the state of the
// sprites.
class ScriptsEndToEndRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        PlayState::resetForTests();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        // Comes after the bundled content is opened, since the mod is copied over it and the song
        // is loaded straight away.
        layE2eMod(content->path());
    }
    void TearDown() override {
        // The window goes first, while the controls and content used by the running state are
        // still there.
        display.close();
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }
    // Pixels inside the sprite's box on the game camera (zoomed about the screen's centre)
    // whose colour matches.
    template <class Match> int count(flixel::FlxSprite& s, Match match) {
        // The box is drawn in by 8 pixels on each side to keep its edges out of the count. Zoom
        // moves a point away from or towards the centre: at zoom 0.9, x = 100 lands at (100 - 640)
        // * 0.9 + 640 = 154.
        const auto at = s.getScreenPosition();
        const double zoom = flixel::FlxG::camera->zoom();
        auto screen = [&](double v, double half) { return (v - half) * zoom + half; };
        const int x0 = static_cast<int>(screen(at->x + 8, 640)),
                  x1 = static_cast<int>(screen(at->x + s.width - 8, 640));
        const int y0 = static_cast<int>(screen(at->y + 8, 360)),
                  y1 = static_cast<int>(screen(at->y + s.height - 8, 360));
        int n = 0;
        // Clamped to the window, so a box lying wholly outside it counts 0 and no pixel beyond the
        // edge is asked for.
        for (int y = std::max(y0, 0); y < std::min(y1, 720); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 1280); ++x)
                n += match(display.pixel(x, y));
        return n;
    }

    // Optional so that the folder is made in SetUp, after the content reset, and not when the
    // fixture is constructed.
    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(ScriptsEndToEndRender, BothScriptSpritesShowOverTheStage) {
    // A machine that can't open a window skips the test instead of failing it.
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); }))
        GTEST_SKIP() << display.error();
    auto* ps = dynamic_cast<PlayState*>(flixel::FlxG::state());
    ASSERT_TRUE(ps);
    for (int i = 0; i < 60 * 4; ++i)
        display.step();
    display.saveScreenshot("play-state-e2e-scripts.png");

    // The two boxes are kept in different maps: the Lua one under its sprite tag, the HScript one
    // as a variable.
    const core::Value* lua = ps->modchartSprites.asMap().findText("luaBox");
    const core::Value* hx = ps->variables.asMap().findText("hxBox");
    ASSERT_TRUE(lua && hx);
    auto* luaBox = dynamic_cast<flixel::FlxSprite*>(lua->payload());
    auto* hxBox = dynamic_cast<flixel::FlxSprite*>(hx->payload());
    ASSERT_TRUE(luaBox && hxBox);
    EXPECT_GT(count(*luaBox, [](test::Rgb p) { return p.g > 200 && p.r < 60 && p.b < 60; }), 50)
        << "the Lua box";
    EXPECT_GT(count(*hxBox, [](test::Rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; }), 50)
        << "the HScript box";
}

} // namespace
} // namespace scripttest
