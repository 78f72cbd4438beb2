// The pause menu and the game-over screen over the bundled song, on the real content: its
// menu font, pause track, fallen player and game-over music.
#include "ManifestResources.hpp"
#include "app/BundledContent.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "objects/Character.hpp"
#include "states/FreeplayState.hpp"
#include "states/PlayState.hpp"
#include "substates/GameOverSubstate.hpp"
#include "substates/PauseSubState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/KeyCodes.hpp"
#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace Key = platform::Key;
using flixel::FlxG;
using states::PlayState;

// Boots the song without a window and steps the game by hand. The helpers open either screen the
// way the play state would, and the tests press keys and watch which state comes next.
class OverSongScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(gametest::openBundledContent(content.path()), 3);
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        backend::Difficulty::resetList();
        PlayState::SONG = backend::Song::loadFromJson("tindlewop");
        PlayState::storyDifficulty = 1;
        PlayState& ps = game.boot<PlayState>();
        // At most 600 frames are spent waiting, so a song that does not start cannot hang the
        // test.
        for (int i = 0; i < 600 && ps.startingSong; ++i)
            game.step();
        game.run(1);
    }
    void TearDown() override {
        backend::Controls::instance = nullptr;
        PlayState::resetForTests();
        backend::Difficulty::resetForTests();
        gametest::closeBundledContent();
    }
    // Fetches the current state on each call, so after a restart it returns the new PlayState. It
    // may only be used while a PlayState is running.
    PlayState& play() { return *game.state<PlayState>(); }
    // Stops the state and its sound before a substate goes on top. Music and vocals are checked
    // because either may be absent.
    void freeze(PlayState& ps) {
        ps.persistentUpdate = false;
        ps.paused = true;
        if (FlxG::sound->music) FlxG::sound->music->pause();
        if (ps.vocals) ps.vocals->pause();
    }
    substates::PauseSubState& pause() {
        freeze(play());
        auto menu = core::make<substates::PauseSubState>(0, 0);
        play().openSubState(menu);
        // The substate is opened with this frame, so its members can be used once the helper
        // returns.
        game.step();
        return *menu;
    }
    substates::GameOverSubstate& die() {
        PlayState& ps = play();
        freeze(ps);
        objects::Character& bf = *ps.boyfriend;
        auto screen = core::make<substates::GameOverSubstate>(bf.x - bf.positionArray.at(0).toFloat(0),
                                                              bf.y - bf.positionArray.at(1).toFloat(0), 0, 0);
        ps.openSubState(screen);
        game.step();
        // The state holds the screen, so this reference is good only as long as the screen stays
        // open.
        return *screen;
    }

    test::Game game; // resets everything first, so the content root comes after it
    test::ContentRoot content;
};

TEST_F(OverSongScreensTest, BackResumesAndRestartSongGivesANewPlayStateAfterTheFade) {
    substates::PauseSubState& menu = pause();
    EXPECT_EQ(menu.pauseMusic->buffer(), backend::Paths::music("quellory"));
    const double stoppedAt = backend::Conductor::songPosition;
    game.press(Key::ESCAPE);
    // Closing takes effect one frame after the key press.
    game.step();
    EXPECT_EQ(play().subState(), nullptr);
    // The clock is compared with its value at the pause, so time spent in the menu must not move
    // the song on.
    EXPECT_NEAR(backend::Conductor::songPosition, stoppedAt, 1e-9) << "the song waits where it stopped";

    play().debugNum = 77; // tells this play state from a new one made at the same address
    pause();
    // One step down from "Resume" selects "Restart Song".
    game.press(Key::DOWN);
    game.press(Key::ENTER);
    // Accepting only starts the fade, so the marked state is still the current one.
    EXPECT_EQ(play().debugNum, 77);
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<PlayState>());
    // A freshly made PlayState has 0 here, so the mark being gone proves the restart.
    EXPECT_EQ(play().debugNum, 0);
}

TEST_F(OverSongScreensTest, TheFallenPlayerRetriesOnAcceptAndLeavesOnBack) {
    substates::GameOverSubstate& screen = die();
    EXPECT_EQ(screen.boyfriend->curCharacter, "bf-dead");
    game.run(1);
    EXPECT_EQ(screen.boyfriend->getAnimationName(), "deathLoop");
    EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("gameOver"));

    play().debugNum = 77;
    game.press(Key::ENTER);
    // The two checks bracket the restart: the old state is still there 3.5 s after accepting and
    // replaced by 5 s.
    game.run(3.5);
    EXPECT_EQ(play().debugNum, 77) << "the fade is still running";
    game.run(1.5);
    ASSERT_TRUE(game.stateIs<PlayState>());
    EXPECT_EQ(play().debugNum, 0);

    game.run(0.5);
    // This works on the new PlayState; the screen from the first death belonged to the old one.
    die();
    game.press(Key::ESCAPE);
    game.run(1.5);
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());
}

} // namespace
