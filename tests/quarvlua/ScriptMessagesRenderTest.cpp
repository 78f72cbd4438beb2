// Script message lines over the demo song in a real window: a red line on top of a white one
// (screenshots/play-state-script-lines.png); and what a script makes there: a plain red box, a
// yellow text with a blue border on the HUD, and a red box under a runtime shader that inverts it
// to cyan (screenshots/play-state-script-objects.png).
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "quarvlua/DebugLuaText.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"

#include "core/FileSystem.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::PlayState;

// Each test opens its own window on the bundled song and judges the picture by counting sampled
// pixels that pass a colour test, so small differences in rendering don't matter.
class ScriptMessagesRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        PlayState::resetForTests();
        content.emplace();
        // A failed ASSERT here leaves SetUp and gtest skips the test body, but TearDown still
        // runs.
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        // A transition would cover the screen in the first frames, just when the pixels are read.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
    void TearDown() override {
        // The window closes first, while the controls and the content its state was started with
        // are still in place.
        display.close();
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }

    // Pixels of the line's box whose colour matches.
    template <class Match> int count(const quarvlua::DebugLuaText& line, Match match) {
        // Takes every row but every second column, over a fixed 300 pixels from the line's left
        // edge: 150 samples a row, however long the text is.
        int n = 0;
        for (int y = static_cast<int>(line.y); y < line.y + line.height; y += 1)
            for (int x = static_cast<int>(line.x); x < line.x + 300; x += 2)
                n += match(display.pixel(x, y));
        return n;
    }

    // Pixels of a box on screen whose colour matches.
    template <class Match> int count(int x0, int y0, int w, int h, Match match) {
        // Samples every second pixel both ways, about a quarter of the area: a 100 by 100 box
        // gives 50 * 50 = 2500 samples.
        int n = 0;
        for (int y = y0; y < y0 + h; y += 2)
            for (int x = x0; x < x0 + w; x += 2)
                n += match(display.pixel(x, y));
        return n;
    }

    // Optional because SetUp creates it only after resetContent. The display is declared after it
    // and so is destroyed before it.
    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(ScriptMessagesRender, RedAndWhiteLinesShowAtTheTopLeft) {
    PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    PlayState::storyDifficulty = 1;
    // Without a window there is nothing to measure, so the test is skipped rather than failed.
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); }))
        GTEST_SKIP() << display.error();
    auto* ps = dynamic_cast<PlayState*>(FlxG::state());
    ASSERT_TRUE(ps);
    display.step();
    // Colours go in as signed ARGB, hence the cast: opaque white becomes -1.
    ps->addTextToDebug("WHITE MESSAGE LINE WWWWWWWWWWWW", static_cast<std::int32_t>(0xFFFFFFFFu));
    ps->addTextToDebug("ERROR (onUpdate): RED MESSAGE LINE", static_cast<std::int32_t>(0xFFFF0000u));
    display.step();
    display.saveScreenshot("play-state-script-lines.png");

    // Members stand in the order they were added, while the newest line is shown on top: index 1
    // is the red line at y 10, index 0 the white one below it.
    ASSERT_EQ(ps->luaDebugGroup->members.size(), 2u);
    const quarvlua::DebugLuaText& white = *ps->luaDebugGroup->members[0];
    const quarvlua::DebugLuaText& red = *ps->luaDebugGroup->members[1];
    EXPECT_EQ(red.y, 10);
    EXPECT_GT(count(red, [](test::Rgb p) { return p.r > 200 && p.g < 80 && p.b < 80; }), 30)
        << "red lettering";
    EXPECT_GT(count(white, [](test::Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 30)
        << "white lettering";
}

TEST_F(ScriptMessagesRender, ScriptSpritesTextsAndShadersShowOnThePlayScreen) {
    // The shader file has to exist before the script below names it in setSpriteShader.
    content->write("mods/shaders/invert.frag",
                   *core::FileSystem::getContent(std::string(ZELQ_FIXTURES_DIR) + "/quarvlua/invert.frag"));
    PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    PlayState::storyDifficulty = 1;
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); }))
        GTEST_SKIP() << display.error();
    ASSERT_TRUE(dynamic_cast<PlayState*>(FlxG::state()));
    display.step();
    // The reference to the script is dropped at the end of this statement; the checks rely on its
    // sprites and text staying on the play state.
    core::make<quarvlua::MarvikLua>(
        "makeLuaSprite('box', nil, 100, 300); makeGraphic('box', 120, 120, 'FF0000')\n"
        "setObjectCamera('box', 'other'); addLuaSprite('box', true)\n"
        "makeLuaText('label', 'SCRIPT TEXT', 0, 400, 300); setTextSize('label', 64)\n"
        "setTextColor('label', 'FFFF00'); setTextBorder('label', 6, '0000FF'); addLuaText('label')\n"
        "makeLuaSprite('inv', nil, 1000, 300); makeGraphic('inv', 120, 120, 'FF0000')\n"
        "setObjectCamera('inv', 'other'); addLuaSprite('inv', true)\n"
        "setSpriteShader('inv', 'invert'); setShaderFloat('inv', 'amount', 1)");
    display.step();
    display.step();
    display.saveScreenshot("play-state-script-objects.png");

    auto red = [](test::Rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    auto cyan = [](test::Rgb p) { return p.r < 60 && p.g > 200 && p.b > 200; };
    auto yellow = [](test::Rgb p) { return p.r > 200 && p.g > 200 && p.b < 80; };
    auto blue = [](test::Rgb p) { return p.r < 60 && p.g < 60 && p.b > 200; };
    // The box covers x 100 to 219 and y 300 to 419; the count starts 10 pixels inside, clear of
    // the edges. Over 2000 of 2500 samples means more than 80 percent must be red.
    EXPECT_GT(count(110, 310, 100, 100, red), 2000) << "the plain script sprite";
    EXPECT_GT(count(1010, 310, 100, 100, cyan), 2000) << "the inverted script sprite";
    // Inverting FF0000 gives 00FFFF, so a single red sample would mean that part of the sprite was
    // drawn without the shader.
    EXPECT_EQ(count(1010, 310, 100, 100, red), 0) << "nothing of the red left under the shader";
    // Letters fill little of this area, so 50 of its 250 * 40 = 10000 samples are enough.
    EXPECT_GT(count(400, 300, 500, 80, yellow), 50) << "the text's letters";
    EXPECT_GT(count(400, 300, 500, 80, blue), 50) << "the text's border";
}

} // namespace
