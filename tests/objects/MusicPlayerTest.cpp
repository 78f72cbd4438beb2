/*
 * Plays a song from the song list and works its player with keys on a simulated clock, checking
 * the position, rate, texts and progress bar that result. SetUp boots the screen and starts
 * playback, so each test begins with a running song. Music and voices are two separate sounds that
 * have to stay together, so seeks and rate changes are checked on both. Some texts follow a change
 * only in the next frame, which is why a step often comes before a check.
 */
#include "objects/MusicPlayer.hpp"

#include "states/FreeplayTestSupport.hpp"

#include "backend/Paths.hpp"
#include "states/FreeplayState.hpp"
#include "states/SongMetadata.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/FlxBar.hpp"

#include "platform/audio/SoundBuffer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using flixel::FlxG;
using objects::MusicPlayer;
using states::FreeplayState;
namespace Key = flixel::input::keyboard::FlxKey;

// The player listening to the bundled "Glissom" (instrumental and voices) on the test clock.
class MusicPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The selection is static and has to be set before the screen boots. It points at the
        // entry the layout test later renames through songs[1].
        FreeplayState::curSelected = 1;
        screen = &fx.boot();
        game.press(Key::SPACE);
        // A fatal failure here skips the test body, which would otherwise go through a null voices
        // pointer.
        ASSERT_TRUE(screen->player->playingMusic);
        ASSERT_TRUE(FreeplayState::vocals);
        player = screen->player.get();
    }
    // Looked up on each call, so it also serves the track that the time text test starts.
    flixel::sound::FlxSound& music() { return *FlxG::sound->music; }
    flixel::sound::FlxSound& vocals() { return *FreeplayState::vocals; }
    std::string rate() const { return player->playbackTxt->get_text(); }

    // Stands before game, which is a reference into it, because members are built in the order of
    // their declaration.
    freeplaytest::FixtureGame fx{"freeplay"};
    test::Game& game = fx.game;
    FreeplayState* screen = nullptr;
    // Not owned: the screen holds the player, so this pointer is good only while the screen lives.
    MusicPlayer* player = nullptr;
};

TEST_F(MusicPlayerTest, SeeksStopAtTheStartAndTheEnd) {
    // Less than the 1000 ms a seek goes back, so an unbounded seek would land near -600.
    game.run(0.4);
    game.hold(Key::LEFT);
    game.step();
    EXPECT_DOUBLE_EQ(music().get_time(), 0);
    EXPECT_DOUBLE_EQ(vocals().get_time(), 0);
    // The seek pauses the song itself, and wasPlaying remembers that it has to run on after the
    // release.
    EXPECT_TRUE(player->get_paused() && player->wasPlaying);
    game.release(Key::LEFT);
    game.step();
    EXPECT_TRUE(player->get_playing()) << "a seek on a playing song resumes on release";
    EXPECT_FALSE(player->wasPlaying);

    const double length = music().get_length();
    // 500 ms before the end, so a full seek of 1000 would overshoot by 500.
    music().set_time(length - 500);
    game.hold(Key::RIGHT);
    game.step();
    EXPECT_DOUBLE_EQ(music().get_time(), length);
    EXPECT_EQ(player->songTxt->get_text(), "PLAYING: Glissom") << "a seek's own pause is not shown";
    game.release(Key::RIGHT);
    game.step();
}

TEST_F(MusicPlayerTest, ASeekOnAPausedSongLeavesItPausedAndSaysSo) {
    game.press(Key::SPACE);
    game.step();
    EXPECT_EQ(player->songTxt->get_text(), "PLAYING: Glissom (PAUSED)");
    const double before = music().get_time();
    game.press(Key::RIGHT);
    game.step();
    EXPECT_TRUE(player->get_paused());
    // A tap moves one step of 1000 ms. The song was paused beforehand, so no position is added by
    // playing on.
    EXPECT_NEAR(music().get_time(), before + 1000, 0.001);
    EXPECT_EQ(player->songTxt->get_text(), "PLAYING: Glissom (PAUSED)");
}

TEST_F(MusicPlayerTest, RateStepsByFiveHundredthsWithinItsBounds) {
    struct Case {
        double from;
        int key;
        const char* shown;
    };
    // The rows from 3 and 0.25 start on a bound and stay there; the others move by 0.05. The text
    // keeps two decimals, so 1.1 reads "1.10x".
    for (const Case& c : {Case{1, Key::UP, "1.05x"}, Case{1.05, Key::UP, "1.10x"}, Case{3, Key::UP, "3.00x"},
                          Case{0.25, Key::DOWN, "0.25x"}, Case{1.05, Key::DOWN, "1.00x"}}) {
        player->set_playbackRate(c.from);
        game.press(c.key);
        EXPECT_EQ(rate(), c.shown) << c.from;
        EXPECT_DOUBLE_EQ(music().get_pitch(), player->get_playbackRate());
        EXPECT_DOUBLE_EQ(vocals().get_pitch(), player->get_playbackRate());
        game.step();
    }
}

TEST_F(MusicPlayerTest, HeldRateKeysStepEveryFrameAfterSixTenthsAndBothHeldRaise) {
    constexpr double kFrame = 0.045; // off the 0.6 s mark
    game.hold(Key::UP);
    game.hold(Key::DOWN);
    game.step(kFrame);
    EXPECT_EQ(rate(), "1.05x");
    game.frames(12, kFrame); // 0.585 s held
    EXPECT_EQ(rate(), "1.05x");
    // The 14th frame brings the hold to 14 * 0.045 = 0.63 s, past the mark, and from here each
    // frame adds 0.05. The down key is held all along and takes nothing off.
    game.step(kFrame);
    EXPECT_EQ(rate(), "1.10x");
    game.step(kFrame);
    EXPECT_EQ(rate(), "1.15x");
}

TEST_F(MusicPlayerTest, AHeldSeekKeyScrubsFortySecondsPerSecondAfterHalfASecond) {
    game.hold(Key::RIGHT);
    game.step();
    // Taken after the step that the press itself makes, so the checks below measure the scrub
    // alone.
    const double afterPress = music().get_time();
    game.frames(28); // under 0.5 s held
    EXPECT_DOUBLE_EQ(music().get_time(), afterPress);
    game.frames(31); // about half a second of scrubbing
    // Sixty frames make one second held, half of it scrubbing: 0.5 * 40000 = 20000 ms. The
    // tolerance is two frames of scrubbing.
    EXPECT_NEAR(music().get_time(), afterPress + 20000, 40000.0 / 60 * 2);
    game.release(Key::RIGHT);
    game.step();
    EXPECT_TRUE(player->get_playing());

    // Near either end the scrub stops on it.
    struct Case {
        int key;
        double from, to;
    };
    for (const Case& c :
         {Case{Key::RIGHT, music().get_length() - 2500, music().get_length()}, Case{Key::LEFT, 2500, 0}}) {
        music().set_time(c.from);
        game.hold(c.key);
        // About 0.7 s of this is scrubbing, worth 28000 ms, far more than the 2500 that are left.
        game.run(1.2);
        EXPECT_DOUBLE_EQ(music().get_time(), c.to);
        // Only the music was placed by hand, so the seek has to bring the voices along.
        EXPECT_DOUBLE_EQ(vocals().get_time(), c.to);
        game.release(c.key);
        game.step();
    }
}

TEST_F(MusicPlayerTest, VoicesAreRealignedOnlyFromFiveMillisecondsApart) {
    game.run(0.5);
    struct Case {
        double apart;
        bool realigned;
    };
    for (const Case& c : {Case{4, false}, Case{6, true}}) {
        vocals().set_time(music().get_time() + c.apart);
        game.step();
        // Both sounds advance in the frame, so an untouched gap stays at 4 ms while a realigned
        // one closes.
        EXPECT_NEAR(std::abs(vocals().get_time() - music().get_time()), c.realigned ? 0 : c.apart, 0.01)
            << c.apart;
        EXPECT_TRUE(player->get_playing());
    }
}

TEST_F(MusicPlayerTest, ResetGoesBackToTheStartAtNormalRateWithoutPausing) {
    // Rate and position are moved off their starting values, so the reset has both to undo.
    player->set_playbackRate(1.5);
    player->setPlaybackRate();
    music().set_time(10000);
    game.press(Key::R);
    game.step(); // the rate text catches up in the next frame
    EXPECT_EQ(rate(), "1.00x");
    EXPECT_DOUBLE_EQ(music().get_pitch(), 1);
    // The song plays on after the reset, so a position slightly above 0 is right.
    EXPECT_LT(music().get_time(), 50);
    EXPECT_TRUE(player->get_playing());
}

TEST_F(MusicPlayerTest, AShortNameShiftsTheTitleBackdropTimeAndBar) {
    // Lays out the longer name "Glissom" first; the shifts below are measured from these values.
    player->positionSong();
    const double titleX = player->songTxt->x, backdrop = player->songBG->scale->x, timeX = player->timeTxt->x,
                 barScale = player->progressBar->scale->x, barX = player->progressBar->x;
    // Four letters each; the second takes eight bytes, and letters are what count.
    for (const char* name : {"Tosk", "\u00c5\u00c4\u00d6\u00dc"}) {
        SCOPED_TRACE(name);
        screen->songs[1]->songName = name; // the title text itself is unchanged
        // Both names expect the same values, so each call has to lay out afresh instead of adding
        // to the last shift.
        player->positionSong();
        // Four letters give a shift of 36 pixels to the left and 36 + 24 = 60 more of backdrop.
        // The bar moves left by 30, half of that.
        EXPECT_DOUBLE_EQ(player->songTxt->x, titleX - 4 * 9);
        EXPECT_DOUBLE_EQ(player->songBG->scale->x, backdrop + 4 * 9 + 4 * 6);
        // The time text follows the wider backdrop's centre, then moves right by 5 - 4.
        EXPECT_NEAR(player->timeTxt->x, timeX - std::trunc((4 * 9 + 4 * 6) / 2.0) + 1, 1);
        EXPECT_DOUBLE_EQ(player->progressBar->scale->x, barScale + 2);
        EXPECT_DOUBLE_EQ(player->progressBar->x, barX - 36 + 6);
    }
}

TEST_F(MusicPlayerTest, TheTimeTextShowsMinutesAndSecondsOfPositionAndLength) {
    // A silent 220-second track at a low sample rate.
    auto track = platform::SoundBuffer::fromPcm(1000, 1, std::vector<std::int16_t>(220 * 1000));
    FlxG::sound->playMusic(track, 0.8);
    music().set_time(65000);
    // Called directly, with no frame in between, so the music still stands at exactly 65 seconds.
    player->updateTimeTxt();
    EXPECT_EQ(player->timeTxt->get_text(), "< 1:05 / 3:40 >");
}

TEST_F(MusicPlayerTest, TheBarFollowsTheMusicWhileOnAndLetsGoWhenOff) {
    game.run(1);
    // The bar holds the position of its last update, so it may trail the music a little.
    EXPECT_NEAR(player->progressBar->get_value(), music().get_time(), 40);
    EXPECT_DOUBLE_EQ(player->progressBar->max, music().get_length());
    game.press(Key::ESCAPE);
    // Once the player is closed the bar has no parent left to read its value from.
    EXPECT_TRUE(player->progressBar->parent.isNull());
    EXPECT_EQ(player->progressBar->numDivisions, 0);
    EXPECT_FALSE(player->visible || player->active);
}

} // namespace
