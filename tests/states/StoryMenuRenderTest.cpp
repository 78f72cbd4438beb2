// The story menu on a locked current week, on the bundled content in a real window: by design it
// draws nothing of its own, so the frame is the camera's background alone. Kept as
// screenshots/story-menu-locked.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "states/PlayState.hpp"
#include "states/StoryMenuState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/openfl/utils/Assets.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;

class StoryMenuRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        states::PlayState::resetForTests();
        states::StoryMenuState::resetForTests();
        content.emplace();
        // A second week behind one nobody has completed.
        content->write("mods/weeks/weekList.txt", "gated\n");
        content->write(
            "mods/weeks/gated.json",
            R"({"songs": [["Tindlewop", "dad", [146, 113, 253]]], "weekCharacters": ["dad", "bf", "gf"],
                           "weekBackground": "stage", "weekBefore": "never-played", "storyName": "Gated",
                           "startUnlocked": false, "hiddenUntilUnlocked": false, "difficulties": ""})");
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
    }
    void TearDown() override {
        display.close();
        backend::Controls::instance = nullptr;
        states::StoryMenuState::resetForTests();
        gametest::closeBundledContent();
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(StoryMenuRender, ALockedCurrentWeekShowsOnlyTheCameraBackground) {
    backend::Controls::instance = core::make<backend::Controls>();
    states::StoryMenuState::curWeek = 1;
    if (!display.open(1280, 720,
                      [] { return core::Ref<flixel::FlxState>(core::make<states::StoryMenuState>()); }))
        GTEST_SKIP() << display.error();
    display.run(0.8); // past the fade-in
    auto* menu = dynamic_cast<states::StoryMenuState*>(FlxG::state());
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->selectedWeek) << "the week is locked";
    ASSERT_EQ(menu->grpWeekText->length(), 2) << "the titles exist, they are just never drawn";
    // A background of its own, so that anything drawn (even black) and an empty frame both show.
    FlxG::camera->bgColor = flixel::util::FlxColor(0xFF2E6B5Au);
    display.step();
    display.saveScreenshot("story-menu-locked.png");

    const auto bg = FlxG::camera->bgColor;
    ASSERT_NEAR(display.pixel(640, 360).g, bg.green(), 2) << "the camera's background reaches the screen";
    int off = 0;
    std::string first;
    for (int y = 5; y < 720; y += 25)
        for (int x = 5; x < 1280; x += 25) {
            const test::Rgb got = display.pixel(x, y);
            if (std::abs(got.r - bg.red()) <= 2 && std::abs(got.g - bg.green()) <= 2 &&
                std::abs(got.b - bg.blue()) <= 2)
                continue;
            if (off++ == 0)
                first = std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(got.r) + " " +
                        std::to_string(got.g) + " " + std::to_string(got.b);
        }
    EXPECT_EQ(off, 0) << "first drawn pixel at " << first;
}

} // namespace
