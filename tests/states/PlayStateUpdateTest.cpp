/*
 * Steps a play state frame by frame and checks what its update does to notes, clock, camera, time
 * text and health. Some tests boot normally and run to a chosen song time; the spawn test uses a
 * zero-length frame, so that the note window can be checked at an exact clock value. Tests change
 * public fields between frames, and the effect is read after the next step.
 */
#include "PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Note.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/text/FlxText.hpp"

#include <vector>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::input::keyboard::FlxKey::R;
using playstatetest::PlayStateFixture;
using states::PlayState;

class PlayStateUpdateTest : public PlayStateFixture {
  protected:
    // Made and set up, with one frame that moves no time: the clock stands at five beats before zero.
    PlayState& created(const std::string& songJson) {
        chart(songJson);
        game.start([] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); });
        game.step(0);
        play = game.state<PlayState>();
        return *play;
    }
    // Keeps the group's own order, so a comparison also checks where new notes were inserted.
    static std::vector<double> liveTimes(const PlayState& ps) {
        std::vector<double> out;
        for (const auto& note : ps.notes->members)
            out.push_back(note->strumTime);
        return out;
    }
};

TEST_F(PlayStateUpdateTest, SlowScrollingWidensTheSpawnWindow) {
    // The clock is at -2500: a window of 4000 ms reaches 1500, one of 8000 ms reaches 5500.
    PlayState& slow = created(R"({"speed": 0.5, "notes": [{"mustHitSection": true,
        "sectionNotes": [[1400, 0], [1450, 1], [1600, 2], [5400, 3], [5600, 0]]}]})");
    EXPECT_EQ(liveTimes(slow), (std::vector<double>{1450, 1400})); // each newcomer enters at the front
    slow.unspawnNotes.erase(slow.unspawnNotes.begin());            // leave the far notes first
    // Speed 0.5 and this factor of 0.5 together stretch the window to 8000 ms. From -2500 it
    // reaches 5500, so 5400 enters and 5600 waits.
    slow.unspawnNotes.front()->set_multSpeed(0.5);
    // Runs an update without moving the clock, so the newcomer can only come from the wider
    // window.
    game.step(0);
    EXPECT_EQ(liveTimes(slow), (std::vector<double>{5400, 1450, 1400}));
    for (const auto& note : slow.notes->members)
        EXPECT_TRUE(note->spawned);
}

TEST_F(PlayStateUpdateTest, ThePlaybackRateSpeedsTheClockAndTheCamera) {
    // Stored before boot(), because the state takes its playback rate from it.
    ClientPrefs::data->gameplaySettings.set("songspeed", 2.0);
    PlayState& ps = boot();
    const double start = Conductor::songPosition;
    game.run(1);
    // One second of frames at rate 2 moves the song by 2000 ms.
    EXPECT_NEAR(Conductor::songPosition - start, 2000, 1e-6);
    EXPECT_DOUBLE_EQ(ps.camGame->followLerp, 0.08);
    ps.freezeCamera = true;
    // The freeze takes hold in the update, hence a frame before the follow factor is read.
    game.step();
    EXPECT_DOUBLE_EQ(ps.camGame->followLerp, 0);
}

TEST_F(PlayStateUpdateTest, TheTimeTextCountsDownToZero) {
    PlayState& ps = boot();
    runUntilClock(0);
    EXPECT_DOUBLE_EQ(ps.songPercent, 0); // no music: a song of no length
    ps.songLength = 66000;
    game.step();
    // One frame into 66000 ms leaves about 65.98 s, and the fraction is dropped: 1:05.
    EXPECT_EQ(ps.timeTxt->get_text(), "1:05");
    EXPECT_GT(ps.songPercent, 0);
    // Four seconds past the end: the remaining time is held at zero instead of going negative.
    Conductor::songPosition = 70000;
    game.step();
    EXPECT_EQ(ps.timeTxt->get_text(), "0:00");

    ClientPrefs::data->timeBarType = "Song Name";
    chart();
    PlayState& named = boot();
    runUntilClock(0);
    named.songLength = 66000;
    game.step();
    EXPECT_EQ(named.timeTxt->get_text(), "Test Song");
    // In this mode the text stays the song's name, but the progress behind the bar still advances.
    EXPECT_GT(named.songPercent, 0);
}

TEST_F(PlayStateUpdateTest, TheResetKeyEmptiesHealthOnlyWhenAllowed) {
    // Health starts at 1. The key empties it only in the first row, where the reset is not
    // disabled and the countdown has begun.
    struct Row {
        bool noReset, countdownStarted;
        double health;
    } rows[] = {{false, true, 0}, {true, true, 1}, {false, false, 1}};
    for (const Row& row : rows) {
        ClientPrefs::data->noReset = row.noReset;
        chart();
        PlayState& ps = boot();
        // Overwritten after booting and before the key press, so the update sees the row's value.
        ps.startedCountdown = row.countdownStarted;
        game.press(R);
        EXPECT_DOUBLE_EQ(ps.get_health(), row.health) << row.noReset << row.countdownStarted;
    }
}

TEST_F(PlayStateUpdateTest, APassedNoteLeavesAfterTheKillOffset) {
    // Two player notes: an opponent's note leaves as soon as the opponent sings it.
    chart(R"({"notes": [{"mustHitSection": true, "sectionNotes": [[0, 0], [0, 1]]}]})");
    PlayState& ps = boot();
    // The notes are 300 ms late here and still live, so being missed does not remove them at once.
    runUntilClock(300);
    ASSERT_EQ(ps.notes->length(), 2);
    core::Ref<objects::Note> note = ps.notes->members[0];
    // The notes sit at time 0, so the offset is also the clock time at which they leave. The extra
    // 20 ms is longer than one frame of 16.7 ms and makes sure an update has seen it.
    runUntilClock(ps.noteKillOffset + 20);
    EXPECT_EQ(ps.notes->length(), 0);
    EXPECT_FALSE(note->alive);
    EXPECT_FALSE(note->visible);
}

} // namespace
