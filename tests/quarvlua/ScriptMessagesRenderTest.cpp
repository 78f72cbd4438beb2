// Script message lines over the demo song in a real window: a red line on top of a white one.
// The frame is kept as screenshots/play-state-script-lines.png.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "quarvlua/DebugLuaText.hpp"
#include "states/PlayState.hpp"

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

class ScriptMessagesRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        PlayState::resetForTests();
        content.emplace();
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    }
    void TearDown() override {
        display.close();
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        gametest::closeBundledContent();
    }

    // Pixels of the line's box whose colour matches.
    template <class Match> int count(const quarvlua::DebugLuaText& line, Match match) {
        int n = 0;
        for (int y = static_cast<int>(line.y); y < line.y + line.height; y += 1)
            for (int x = static_cast<int>(line.x); x < line.x + 300; x += 2)
                n += match(display.pixel(x, y));
        return n;
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(ScriptMessagesRender, RedAndWhiteLinesShowAtTheTopLeft) {
    PlayState::SONG = backend::Song::loadFromJson("tindlewop");
    PlayState::storyDifficulty = 1;
    if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); }))
        GTEST_SKIP() << display.error();
    auto* ps = dynamic_cast<PlayState*>(FlxG::state());
    ASSERT_TRUE(ps);
    display.step();
    ps->addTextToDebug("WHITE MESSAGE LINE WWWWWWWWWWWW", static_cast<std::int32_t>(0xFFFFFFFFu));
    ps->addTextToDebug("ERROR (onUpdate): RED MESSAGE LINE", static_cast<std::int32_t>(0xFFFF0000u));
    display.step();
    display.saveScreenshot("play-state-script-lines.png");

    ASSERT_EQ(ps->luaDebugGroup->members.size(), 2u);
    const quarvlua::DebugLuaText& white = *ps->luaDebugGroup->members[0];
    const quarvlua::DebugLuaText& red = *ps->luaDebugGroup->members[1];
    EXPECT_EQ(red.y, 10);
    EXPECT_GT(count(red, [](test::Rgb p) { return p.r > 200 && p.g < 80 && p.b < 80; }), 30)
        << "red lettering";
    EXPECT_GT(count(white, [](test::Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 30)
        << "white lettering";
}

} // namespace
