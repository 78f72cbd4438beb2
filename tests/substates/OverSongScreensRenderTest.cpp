// The pause menu and the game-over screen over the bundled song in a real window. The frames
// are kept as screenshots/pause-menu-charting.png and game-over.png in the build folder.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Character.hpp"
#include "states/PlayState.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"
#include "support/ContentRoot.hpp"
#include "support/Display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using flixel::FlxG;
using states::PlayState;
using test::Rgb;

// The window is opened at this size and ink() clips to it, so pixel coordinates in the tests are
// window coordinates.
constexpr int kWidth = 1280, kHeight = 720;

// Opens a window on a PlayState with the bundled song and runs it until the song has started, so
// each test begins with a drawn playfield. Tests sample pixels through display and reach the game
// through play, which is only valid while that state is the current one.
class OverSongScreensRender : public ::testing::Test {
  protected:
    void SetUp() override {
        gametest::resetContent();
        backend::Difficulty::resetList();
        content.emplace();
        // Without the bundled content nothing below can load, so a different count ends the test
        // here.
        ASSERT_EQ(gametest::openBundledContent(content->path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        // Both transitions are skipped so that no fade covers the frames whose pixels are read.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        // The song has to be set before the window opens, because the PlayState is created inside
        // that call.
        PlayState::SONG = backend::Song::loadFromJson("tindlewop");
        PlayState::storyDifficulty = 1;
        // A machine that cannot open a window skips these tests instead of failing them.
        if (!display.open(kWidth, kHeight,
                          [] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); }))
            GTEST_SKIP() << display.error();
        play = dynamic_cast<PlayState*>(FlxG::state());
        ASSERT_NE(play, nullptr);
        // Into the song, so the playfield is up and charting mode offers "Skip Time".
        for (int i = 0; i < 600 && play->startingSong; ++i)
            display.step();
        display.run(1);
    }
    void TearDown() override {
        // The window closes first, while the content and the statics that the running state uses
        // are still in place.
        display.close();
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        backend::Difficulty::resetForTests();
        gametest::closeBundledContent();
    }

    // Counts the pixels in a rectangle that clearly differ from base. The three channel
    // differences are summed and must exceed 60: against black, (20, 20, 20) is not counted and
    // (21, 20, 20) is. The right and bottom edges are exclusive, and parts outside the window are
    // cut off.
    int ink(int left, int top, int right, int bottom, Rgb base) const {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(kHeight, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(kWidth, right); ++x) {
                Rgb p = display.pixel(x, y);
                if (std::abs(p.r - base.r) + std::abs(p.g - base.g) + std::abs(p.b - base.b) > 60) ++n;
            }
        return n;
    }

    std::optional<test::ContentRoot> content;
    test::Display display; // after the content root: its last reset runs before that folder goes
    PlayState* play = nullptr;
};

TEST_F(OverSongScreensRender, ThePauseMenuDarkensThePlayfieldUnderItsRows) {
    PlayState::chartingMode = true;
    // Spots of the stage away from the rows, the corner texts and the characters.
    const std::pair<int, int> spots[] = {{20, 20}, {640, 30}, {30, 700}, {620, 240}};
    std::vector<Rgb> before;
    for (auto [x, y] : spots)
        before.push_back(display.pixel(x, y));

    // The stage stops updating, so the spots sampled before still show the same picture under the
    // menu.
    play->persistentUpdate = false;
    play->paused = true;
    if (FlxG::sound->music) FlxG::sound->music->pause();
    if (play->vocals) play->vocals->pause();
    auto menu = core::make<substates::PauseSubState>(0, 0);
    play->openSubState(menu);
    display.run(1.5);
    EXPECT_TRUE(display.saveScreenshot("pause-menu-charting.png"));

    // Nine rows need both charting mode and a started song; before the start "Skip Time" is
    // missing and there are eight.
    ASSERT_EQ(menu->menuItems.size(), 9u);
    // Black at 0.6 alpha over what was there: 40 % of it shows through.
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        Rgb p = display.pixel(spots[i].first, spots[i].second);
        // A channel of 200 should come out at 200 * 4 / 10 = 80, give or take 6.
        test::expectNear(p, Rgb{before[i].r * 4 / 10, before[i].g * 4 / 10, before[i].b * 4 / 10}, 6);
    }
    // The selected row in full, the others dimmed; the charting label in the bottom-right corner.
    const auto& resume = *menu->grpMenuShit->members[0];
    // More than an eighth of the row's box has to be lit. A box of 400 by 80 has 32000 pixels and
    // would need over 4000.
    EXPECT_GT(ink(int(resume.x), int(resume.y), int(resume.x + resume.get_width()), int(resume.y + resume.get_height()),
                  Rgb{0, 0, 0}),
              resume.get_width() * resume.get_height() / 8);
    EXPECT_GT(ink(kWidth - 300, kHeight - 60, kWidth - 20, kHeight - 20, Rgb{0, 0, 0}), 300);
}

TEST_F(OverSongScreensRender, TheGameOverScreenShowsTheFallenPlayerOnBlack) {
    play->persistentUpdate = false;
    // With this off the state is not drawn below its substate, which is why the corners can be
    // expected black.
    play->persistentDraw = false;
    play->paused = true;
    if (FlxG::sound->music) FlxG::sound->music->stop();
    if (play->vocals) play->vocals->stop();
    objects::Character& bf = *play->boyfriend;
    // The character's own offset is taken off its screen position, leaving the plain position for
    // the screen to start from.
    auto screen = core::make<substates::GameOverSubstate>(
        bf.getScreenPosition()->x - bf.positionArray.at(0).toFloat(0),
        bf.getScreenPosition()->y - bf.positionArray.at(1).toFloat(0), 0, 0);
    play->openSubState(screen);
    display.run(1.2);
    EXPECT_TRUE(display.saveScreenshot("game-over.png"));

    EXPECT_EQ(screen->boyfriend->getAnimationName(), "deathLoop");
    test::expectNear(display.pixel(5, 5), Rgb{0, 0, 0}, 2);
    test::expectNear(display.pixel(kWidth - 5, kHeight - 5), Rgb{0, 0, 0}, 2);
    // The window has 921600 pixels, so the figure has to cover a little over two percent of them.
    EXPECT_GT(ink(0, 0, kWidth, kHeight, Rgb{0, 0, 0}), 20000) << "the fallen player is drawn";
}

} // namespace
