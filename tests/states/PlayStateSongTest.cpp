/*
 * Plays songs on a booted play state and checks how the clock, the music, the vocals and the speed
 * settings hold together. The fixture writes chart and audio, boots the state and steps frames
 * until Conductor::songPosition reaches a chosen time; a test then moves one value and reads what
 * the others did. Preferences, clock, music slot and save are global, so they carry over between
 * boots inside a test. The songspeed setting is therefore written before booting, while
 * finishTimer and the swapped save are set after it.
 */
#include "PlayStateFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/WeekData.hpp"
#include "objects/Note.hpp"
#include "states/FreeplayState.hpp"
#include "states/StoryMenuState.hpp"

#include "flixel/addons/transition/FlxTransitionableState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using playstatetest::PlayStateFixture;
using states::PlayState;

class PlayStateSongTest : public PlayStateFixture {
  protected:
    // A started song with its music and voices, the clock at about `ms`.
    PlayState& playing(double ms = 1000, const std::string& extra = "") {
        audio("test-song");
        // `extra` is a list of JSON members without braces or a leading comma: `"speed": 2` gives
        // {"needsVoices": true, "speed": 2}. Audio and chart are written first because boot()
        // needs them.
        chart(R"({"needsVoices": true)" + (extra.empty() ? "" : ", " + extra) + "}");
        PlayState& ps = boot();
        runUntilClock(ms);
        return ps;
    }
    // Dereferences the music slot unchecked, so the music must have been started before.
    static flixel::sound::FlxSound& music() { return *FlxG::sound->music; }
    // How far the vocals trail the clock after 30 ms of drift and two steps of song.
    double lagAfterDrift(PlayState& ps) {
        // At rate 1 the run of 0.3 s covers two steps of 150 ms, which gives the step handling its
        // chance to resynchronise. A result near 0 means it did, near 30 that it left the gap
        // alone.
        ps.vocals->set_time(ps.vocals->get_time() - 30);
        game.run(0.3);
        return music().get_time() - ps.vocals->get_time();
    }
};

TEST_F(PlayStateSongTest, TheMusicStartsAtZeroAndTheClockStaysOnIt) {
    PlayState& ps = playing();
    EXPECT_FALSE(ps.startingSong);
    EXPECT_EQ(music().buffer(), ps.inst->buffer());
    EXPECT_TRUE(music().get_playing());
    EXPECT_TRUE(ps.vocals->get_playing());
    // The music starts on the first frame the clock passes zero, so it may trail by that frame.
    EXPECT_NEAR(music().get_time(), Conductor::songPosition, 1000.0 / 60 + 1e-6);
    EXPECT_DOUBLE_EQ(ps.songLength, ps.inst->get_length());
    game.run(1);
    EXPECT_DOUBLE_EQ(ps.timeTxt->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(ps.timeBar->get_alpha(), 1);
}

TEST_F(PlayStateSongTest, DriftingVocalsAreResynchronisedPastTheRatesThreshold) {
    // The same 30 ms of drift is corrected at rate 1 and left at rate 2, so the tolerated lag
    // grows with the rate.
    struct Row {
        double rate;
        double lag;
    } rows[] = {{1, 0}, {2, 30}};
    for (const Row& row : rows) {
        // Set before playing(), since the state takes its rate from this setting.
        ClientPrefs::data->gameplaySettings.set("songspeed", row.rate);
        PlayState& ps = playing();
        EXPECT_NEAR(lagAfterDrift(ps), row.lag, 2) << row.rate;
    }
}

TEST_F(PlayStateSongTest, NoResyncBeforeTheAudioOffsetOrWhileTheEndIsPending) {
    ClientPrefs::data->noteOffset = -3000; // the music must reach 3 s first
    PlayState& early = playing();
    // The music is at about 1300 ms when the lag is read, far short of 3000, so the 30 ms remain.
    EXPECT_NEAR(lagAfterDrift(early), 30, 2);

    // Back to zero, so that the timer alone can explain the second result.
    ClientPrefs::data->noteOffset = 0;
    PlayState& ending = playing();
    // The timer is never started: its presence is what marks the end as pending.
    ending.finishTimer = core::make<flixel::util::FlxTimer>();
    EXPECT_NEAR(lagAfterDrift(ending), 30, 2);
}

TEST_F(PlayStateSongTest, JumpsClampToTheStart) {
    PlayState& ps = playing();
    // A target before the song becomes 0 for the clock, the music and the vocals together.
    ps.setSongTime(-500);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 0);
    EXPECT_NEAR(music().get_time(), 0, 1e-6);
    EXPECT_NEAR(ps.vocals->get_time(), 0, 1e-6);
}

TEST_F(PlayStateSongTest, VocalsStayPutOnceTheClockIsPastTheirEnd) {
    const std::string shortClip = std::string(ZELQ_SOURCE_DIR) + "/assets/shared/sounds/scrollMenu.ogg";
    // Stopping at about zero keeps the clock inside the clip, which is shorter than 200 ms.
    PlayState& ps = playing(0);
    ps.vocals->loadEmbedded(FlxG::sound->cache(shortClip));
    ASSERT_LT(ps.vocals->get_length(), 200);
    ps.setSongTime(5000); // the clock was inside the clip: the vocals go along
    // Records wherever the first jump left the vocals, because the target of 5000 lies beyond the
    // clip. What decides the second jump is the clock before it, 5000, not the target of 3000.
    const double moved = ps.vocals->get_time();
    ps.setSongTime(3000); // now past it: they stay
    EXPECT_DOUBLE_EQ(ps.vocals->get_time(), moved);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 3000);
}

TEST_F(PlayStateSongTest, ClearingNotesKeepsThoseFromTheMarginOn) {
    // With a cut at 5000 the note at 5300 still goes and the one at 5350 stays, so the margin is
    // more than 300 ms and at most 350.
    chart(R"({"notes": [{"mustHitSection": true, "sectionNotes": [[100, 0], [5300, 1], [5350, 2]]}]})");
    PlayState& ps = boot();
    runUntilClock(-1000);
    // At -1000 the first note is live and the other two still wait, so one call has to clear both
    // lists.
    ASSERT_EQ(ps.notes->length(), 1);
    // The reference keeps the note readable after the group has dropped it.
    core::Ref<objects::Note> live = ps.notes->members[0];
    ps.clearNotesBefore(5000);
    EXPECT_EQ(ps.notes->length(), 0);
    EXPECT_TRUE(live->ignoreNote);
    ASSERT_EQ(ps.unspawnNotes.size(), 1u);
    EXPECT_DOUBLE_EQ(ps.unspawnNotes[0]->strumTime, 5350);
}

TEST_F(PlayStateSongTest, APlaybackRateResizesHoldsOnceAndWidensTheHitWindow) {
    chart(R"({"notes": [{"mustHitSection": true, "sectionNotes": [[4000, 0, 500]]}]})");
    PlayState& ps = boot();
    // Index 0 is the note's head, index 1 the first piece of its 500 ms hold.
    objects::Note& piece = *ps.unspawnNotes[1];
    const double before = piece.scale->y;
    ps.set_playbackRate(1.5);
    EXPECT_NEAR(piece.scale->y, before / 1.5, 1e-9);
    // Ten frames at 60 per second are 166.7 ms; times 1.5 the window is 250 ms.
    EXPECT_NEAR(Conductor::safeZoneOffset, 10.0 / 60 * 1000 * 1.5, 1e-9);
    // Setting the same rate again must not divide the scale a second time, which would give before
    // / 2.25.
    ps.set_playbackRate(1.5);
    EXPECT_NEAR(piece.scale->y, before / 1.5, 1e-9);
}

TEST_F(PlayStateSongTest, FasterScrollingShortensTheKillOffset) {
    chart(R"({"bpm": 150})");
    PlayState& ps = boot();
    ps.set_songSpeed(2);
    // Both values follow 350 / speed: 350 / 2 is 175 and 350 / 0.25 is 1400.
    EXPECT_DOUBLE_EQ(ps.noteKillOffset, 175);
    ps.set_songSpeed(0.25);
    EXPECT_DOUBLE_EQ(ps.noteKillOffset, 1400);
}

TEST_F(PlayStateSongTest, UnusableRatesAndSpeedsAreRefused) {
    PlayState& ps = boot();
    ps.set_playbackRate(1.25);
    ps.set_songSpeed(1.5);
    // The setters return the value in force, so a refused zero, negative, NaN or infinite input
    // gives back the earlier 1.25 or 1.5.
    for (double bad :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_DOUBLE_EQ(ps.set_playbackRate(bad), 1.25) << bad;
        EXPECT_DOUBLE_EQ(ps.set_songSpeed(bad), 1.5) << bad;
    }
    EXPECT_DOUBLE_EQ(ps.get_playbackRate(), 1.25);
    EXPECT_DOUBLE_EQ(ps.get_songSpeed(), 1.5);
    // The global animation speed follows the accepted rate and is untouched by the refused ones.
    EXPECT_DOUBLE_EQ(FlxG::animationTimeScale, 1.25);
}

TEST_F(PlayStateSongTest, TheMenuMusicIsLeftAloneUntilTheSongStarts) {
    const std::string menuTrack = std::string(ZELQ_SOURCE_DIR) + "/assets/songs/glissom/Inst.ogg";
    game.boot<states::FreeplayState>();
    FlxG::sound->playMusic(FlxG::sound->cache(menuTrack));
    auto menu = FlxG::sound->music;
    audio("test-song");
    chart(R"({"needsVoices": true})");
    // Without the transitions a single step is enough to replace the menu with the play state.
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    FlxG::switchState(core::make<PlayState>());
    game.step();
    PlayState& ps = *game.state<PlayState>();
    // Until the song starts, the music slot still holds the menu's track, so code that seeks or
    // reads the music has to check this flag.
    ASSERT_TRUE(ps.startingSong);
    ps.setSongTime(2000);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 2000);
    EXPECT_NEAR(ps.vocals->get_time(), 2000, 1e-6);
    // Puts the clock back into the countdown. Resynchronising or a step must not copy the menu
    // track's time onto it.
    Conductor::songPosition = -1200;
    ps.resyncVocals();
    ps.stepHit();
    EXPECT_DOUBLE_EQ(Conductor::songPosition, -1200);
    EXPECT_EQ(FlxG::sound->music, menu);
    EXPECT_FALSE(menu->get_playing());
    EXPECT_NEAR(menu->get_time(), 0, 1);
}

TEST_F(PlayStateSongTest, ReachingToskMarksTheSecondWeekCompleted) {
    // An empty week list has no second entry to mark, yet the completion map is still written to
    // the save.
    struct Row {
        std::vector<std::string> weeks;
        bool marked;
    } rows[] = {{{}, false}, {{"first", "second"}, true}};
    auto save = core::make<flixel::util::FlxSave>();
    ASSERT_TRUE(save->bind("tosk-test"));
    for (const Row& row : rows) {
        // Removed for each row, so finding the key later proves that this run wrote it.
        save->data.remove("weekCompleted");
        backend::WeekData::weeksList = row.weeks;
        states::StoryMenuState::resetForTests();
        chart(R"({"song": "Tosk"})");
        boot();
        // Swapped in after boot() and before the clock passes zero, so the song's write lands in
        // the test's own save.
        FlxG::save = save.get();
        runUntilClock(100);
        EXPECT_EQ(states::StoryMenuState::weekCompleted.get("second").truthy(), row.marked);
        EXPECT_TRUE(FlxG::save->data.has("weekCompleted"));
    }
}

} // namespace
