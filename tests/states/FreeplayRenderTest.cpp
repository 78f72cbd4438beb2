// Freeplay on the bundled content in a real window: browsing (the selected song's art under the
// glitch, the score box and the hint line) and the music player switched on. The frames are kept
// as screenshots/freeplay.png and screenshots/freeplay-music-player.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "objects/MusicPlayer.hpp"
#include "states/FreeplayState.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::FreeplayState;

int brightness(test::Rgb c) {
    return c.r + c.g + c.b;
}

class FreeplayRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        states::PlayState::resetForTests();
        FreeplayState::resetForTests();
        content.emplace();
        gametest::openBundledContent(content->path());
        backend::Controls::instance = core::make<backend::Controls>();
    }
    void TearDown() override {
        display.close();
        backend::Controls::instance = nullptr;
        FreeplayState::resetForTests();
        gametest::closeBundledContent();
    }
    FreeplayState* open() {
        if (!display.open(1280, 720, [] { return core::Ref<flixel::FlxState>(core::make<FreeplayState>()); }))
            return nullptr;
        display.run(0.8); // past the fade-in
        return dynamic_cast<FreeplayState*>(FlxG::state());
    }

    std::optional<test::ContentRoot> content;
    test::Display display;
};

TEST_F(FreeplayRender, BrowsingShowsTheSelectedArtTheScoreBoxAndTheHintLine) {
    FreeplayState* fp = open();
    if (!fp) GTEST_SKIP() << display.error();
    display.saveScreenshot("freeplay.png");

    // The first song's warm dusk, then the third's violet one.
    const test::Rgb warm = display.pixel(200, 300);
    EXPECT_GT(warm.r, warm.b);
    fp->changeSelection(2);
    display.step();
    const test::Rgb violet = display.pixel(200, 300);
    EXPECT_GT(violet.b, violet.r);

    // The score box darkens what lies under it, right up to the screen's edge.
    const double boxLeft = FlxG::width - fp->scoreBG->scale->x;
    EXPECT_LT(brightness(display.pixel(static_cast<int>(boxLeft) + 4, 2)) * 2,
              brightness(display.pixel(static_cast<int>(boxLeft) - 4, 2)) + 6);

    // The hint strip darkens the bottom 26 rows, and its white words sit on it.
    EXPECT_LT(brightness(display.pixel(3, 700)), brightness(display.pixel(3, 690)) + 3);
    int brightest = 0;
    for (int x = 400; x < 880; ++x)
        for (int y = 698; y < 716; ++y)
            brightest = std::max(brightest, brightness(display.pixel(x, y)));
    EXPECT_GT(brightest, 450) << "white under at most the pulse's 0.3 of black";
}

TEST_F(FreeplayRender, TheGlitchOverlayPlaysOnceAndLeavesTheArtClean) {
    FreeplayState* fp = open();
    if (!fp) GTEST_SKIP() << display.error();
    ASSERT_TRUE(fp->glitch && fp->glitch->animation()->curAnim);
    // Six frames at 20 a second, counted from the first update the screen gets.
    display.run(0.5);
    ASSERT_TRUE(fp->glitch->animation()->get_finished());
    EXPECT_TRUE(fp->glitch->visible);

    // At rest the overlay on its last frame must not touch a single pixel of the art.
    auto sample = [&] {
        std::vector<test::Rgb> out;
        for (int y = 4; y < 660; y += 6)
            for (int x = 4; x < 1276; x += 12)
                out.push_back(display.pixel(x, y));
        return out;
    };
    // The slow pulse would change the frame between the two samples.
    fp->blackScreenEffect->set_visible(false);
    display.step();
    const std::vector<test::Rgb> withGlitch = sample();
    fp->glitch->set_visible(false);
    display.step();
    const std::vector<test::Rgb> without = sample();
    fp->glitch->set_visible(true);
    int differing = 0;
    for (std::size_t i = 0; i < withGlitch.size(); ++i)
        if (std::abs(brightness(withGlitch[i]) - brightness(without[i])) > 6) ++differing;
    EXPECT_EQ(differing, 0) << "of " << withGlitch.size() << " samples";
}

TEST_F(FreeplayRender, TheMusicPlayerReplacesTheScoreBoxWithItsOwn) {
    FreeplayState* fp = open();
    if (!fp) GTEST_SKIP() << display.error();
    FlxG::sound->playMusic(backend::Paths::inst("Tindlewop"), 0.8);
    fp->player->playingMusic = true;
    fp->player->switchPlayMusic();
    display.step();
    display.step();
    display.saveScreenshot("freeplay-music-player.png");

    EXPECT_FALSE(fp->scoreText->visible);
    EXPECT_EQ(fp->player->songTxt->get_text(), "PLAYING: Tindlewop");
    // The player's backdrop is 100 rows tall where the score box was 66.
    const double left = FlxG::width - fp->player->songBG->scale->x;
    EXPECT_LT(brightness(display.pixel(static_cast<int>(left) + 4, 90)) * 2,
              brightness(display.pixel(static_cast<int>(left) - 4, 90)) + 6);
}

} // namespace
