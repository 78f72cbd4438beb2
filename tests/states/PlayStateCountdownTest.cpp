/*
 * Follows a play state from boot to the start of its song: where the strum lines stand, how they
 * fade in, when the five ticks fall and what happens when the count-in is skipped or jumped over.
 * Preferences and the static PlayState fields are set before boot(), because set-up reads them.
 * The clock starts five beats below zero and the song begins when it reaches zero, so most checks
 * compare elapsed seconds with that clock.
 */
#include "PlayStateFixture.hpp"

#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/SaveVariables.hpp"
#include "core/Trace.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <vector>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using playstatetest::PlayStateFixture;
using states::PlayState;

struct Tick {
    backend::Countdown tick;
    int counter;
    double clock;
    double readyAlpha;
};

// A stage that notes the song clock and the fading of the "ready" image at the moment of each
// tick. An alpha of -1 means there is no such image, which differs from one faded to 0.
class TickRecorder : public backend::BaseStage {
  public:
    void countdownTick(backend::Countdown count, int num) override {
        auto* ps = PlayState::instance;
        ticks.push_back({count, num, Conductor::songPosition,
                         ps && ps->countdownReady ? ps->countdownReady->get_alpha() : -1});
    }
    std::vector<Tick> ticks;
};

class SkippingPlayState : public PlayState {
  public:
    // Set in the constructor so that it already holds when the state's create() runs.
    SkippingPlayState() { skipCountdown = true; }
};

class PlayStateCountdownTest : public PlayStateFixture {
  protected:
    std::vector<double> strumX(const PlayState::StrumGroup& group) {
        std::vector<double> out;
        for (const auto& strum : group.members)
            out.push_back(strum->x);
        return out;
    }
};

// Lanes are 112 pixels apart, and the player's line is the opponent's moved by 640, half the
// screen. Middle scroll puts the player's line at 412 and splits the opponent's around it: the
// third lane would stand at 306 and moves 665 further, to 971. Switching the opponent's strums off
// only makes them transparent; they keep their places.
TEST_F(PlayStateCountdownTest, StrumLinesStandWhereTheLayoutPutsThem) {
    struct Row {
        bool middleScroll, opponentStrums;
        std::vector<double> opponent, player;
        double opponentAlpha;
    } rows[] = {
        {false, true, {92, 204, 316, 428}, {732, 844, 956, 1068}, 1},
        {true, true, {82, 194, 971, 1083}, {412, 524, 636, 748}, 0.35},
        {false, false, {92, 204, 316, 428}, {732, 844, 956, 1068}, 0},
    };
    PlayState::isStoryMode = true; // no fade-in: the alphas are final at once
    for (const Row& row : rows) {
        ClientPrefs::data->middleScroll = row.middleScroll;
        ClientPrefs::data->opponentStrums = row.opponentStrums;
        chart();
        PlayState& ps = boot();
        EXPECT_EQ(strumX(*ps.opponentStrums), row.opponent);
        EXPECT_EQ(strumX(*ps.playerStrums), row.player);
        ASSERT_EQ(ps.strumLineNotes->length(), 8);
        // The joint group starts with the opponent's four strums, followed by the player's.
        EXPECT_EQ(ps.strumLineNotes->members[0], ps.opponentStrums->members[0]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(ps.opponentStrums->members[i]->get_alpha(), row.opponentAlpha);
            EXPECT_DOUBLE_EQ(ps.playerStrums->members[i]->get_alpha(), 1);
            EXPECT_EQ(ps.playerStrums->members[i]->ID, i);
            EXPECT_DOUBLE_EQ(ps.playerStrums->members[i]->y, 50);
        }
    }
}

TEST_F(PlayStateCountdownTest, DownScrollPutsBothLinesLow) {
    ClientPrefs::data->downScroll = true;
    PlayState& ps = boot();
    for (const auto& strum : ps.strumLineNotes->members) {
        // 150 pixels above the lower edge of a 720 pixel screen, where up scroll has y = 50.
        EXPECT_DOUBLE_EQ(strum->y, 570);
        EXPECT_TRUE(strum->downScroll);
    }
}

// The runs add up to 1.05, 1.2, 2.0 and 2.2 s. The fade starts at 1.1 s and lasts a second, so the
// checks fall just before and just after each end.
TEST_F(PlayStateCountdownTest, TheLastLaneFadesInFromOneAndATenthSeconds) {
    PlayState& ps = boot();
    auto& lane3 = *ps.playerStrums->members[3];
    game.run(1.05);
    EXPECT_DOUBLE_EQ(lane3.get_alpha(), 0);
    game.run(0.15);
    EXPECT_GT(lane3.get_alpha(), 0);
    game.run(0.8);
    EXPECT_LT(lane3.get_alpha(), 1);
    game.run(0.2);
    EXPECT_DOUBLE_EQ(lane3.get_alpha(), 1);
}

TEST_F(PlayStateCountdownTest, TicksFallOneBeatApartAtEveryRate) {
    // "Ready" appears on tick 1. At rate 1 the next tick comes 0.5 s later, when the image has
    // faded or is gone; at rate 2 it comes after 0.25 s, about halfway through the fade.
    struct Row {
        double rate, seconds, readyAlphaAtTick2Min, readyAlphaAtTick2Max;
    } rows[] = {{1, 0.5, -1, 0}, {2, 0.25, 0.3, 0.7}};
    for (const Row& row : rows) {
        ClientPrefs::data->gameplaySettings.set("songspeed", row.rate);
        chart();
        PlayState& ps = boot();
        // Added after boot, still ahead of the first tick: the clock stands near -2483 and that
        // tick falls at -2000.
        auto recorder = backend::BaseStage::add<TickRecorder>();
        // Five beats of 500 ms before zero, plus the one frame that boot() has already run, scaled
        // by the rate.
        EXPECT_DOUBLE_EQ(Conductor::songPosition, -2500 + 1000.0 / 60 * row.rate);
        game.run(row.seconds * 5 + 0.05);
        ASSERT_EQ(recorder->ticks.size(), 5u) << row.rate;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(recorder->ticks[i].counter, i);
            EXPECT_EQ(recorder->ticks[i].tick, static_cast<backend::Countdown>(i));
            // A tick can only fall on a frame, so it may be off by one frame's worth of song time,
            // which grows with the rate.
            EXPECT_NEAR(recorder->ticks[i].clock, -2000 + 500 * i, 1000.0 / 60 * row.rate + 1e-6) << row.rate;
        }
        // The images fade over one beat of real time, whatever the rate.
        EXPECT_GE(recorder->ticks[2].readyAlpha, row.readyAlphaAtTick2Min);
        EXPECT_LE(recorder->ticks[2].readyAlpha, row.readyAlphaAtTick2Max);
        EXPECT_FALSE(ps.startingSong);
    }
}

// The tempo is positive, yet a beat would last 60000 / 1e-300 = 6e304 ms and the count-in would
// never end. It is refused with a trace, and the default of 0.6 s a beat stays.
TEST_F(PlayStateCountdownTest, AChartTooSlowToBeatCountsInAtTheTempoKept) {
    core::LogCapture log;
    chart(R"({"bpm": 1e-300})");
    PlayState& ps = boot();
    EXPECT_TRUE(log.contains("Ignoring the tempo 1e-300 of the chart"));
    EXPECT_EQ(Conductor::bpm, Conductor::defaultBPM);
    game.run(5 * 0.6 + 0.05);
    EXPECT_FALSE(ps.startingSong);
}

TEST_F(PlayStateCountdownTest, PixelImagesAreEnlargedAndUnsmoothed) {
    stage("test", R"({"stageUI": "pixel"})");
    PlayState& ps = boot();
    // The second tick, which shows the image, falls at 1.0 s.
    game.run(1.05);
    ASSERT_NE(ps.countdownReady, nullptr);
    EXPECT_DOUBLE_EQ(ps.countdownReady->width, 180);
    EXPECT_FALSE(ps.countdownReady->antialiasing);
    EXPECT_DOUBLE_EQ(ps.countdownReady->x, (1280 - 180) / 2.0);
    // A lower index is drawn earlier, so the image lies beneath the notes.
    EXPECT_LT(ps.indexOf(ps.countdownReady.get()), ps.indexOf(ps.noteGroup.get()));
}

// The refused call leaves the running timer alone and adds no second set of strums.
TEST_F(PlayStateCountdownTest, ASecondStartIsRefused) {
    PlayState& ps = boot();
    EXPECT_TRUE(ps.startedCountdown);
    auto timer = ps.startTimer;
    EXPECT_FALSE(ps.startCountdown());
    EXPECT_EQ(ps.startTimer, timer);
    EXPECT_EQ(ps.strumLineNotes->length(), 8);
}

// Notes less than 350 ms after the start point are dropped too: 10300 goes, while 10350 is just
// far enough.
TEST_F(PlayStateCountdownTest, StartingLaterClearsEarlierNotesAndPlacesTheSong) {
    audio("test-song");
    PlayState::startOnTime = 10000;
    chart(R"({"notes": [{"mustHitSection": true, "sectionNotes": [[5000, 0], [10300, 1], [10350, 2]]}]})");
    // boot() would run a full frame and move the clock past the exact 9500 checked below.
    game.start([] { return core::Ref<flixel::FlxState>(core::make<PlayState>()); });
    // Set-up alone: the countdown's jump, no ticks.
    game.step(0);
    PlayState& ps = *game.state<PlayState>();
    // The remaining note may already have spawned, so both lists are counted.
    ASSERT_EQ(ps.unspawnNotes.size() + ps.notes->length(), 1u);
    EXPECT_EQ(ps.startTimer, nullptr);
    EXPECT_TRUE(ps.skipArrowStartTween);
    EXPECT_DOUBLE_EQ(ps.playerStrums->members[0]->get_alpha(), 1);
    EXPECT_FALSE(ps.startingSong); // the song started in that frame, 500 ms before the point
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 9500);
    // Used up by the jump, so that a later start doesn't repeat it.
    EXPECT_EQ(PlayState::startOnTime, 0);
    ASSERT_NE(flixel::FlxG::sound->music, nullptr);
    EXPECT_NEAR(flixel::FlxG::sound->music->get_time(), 9500, 1);
}

// 200 - 500 would put the clock at -300; it is held at zero.
TEST_F(PlayStateCountdownTest, AStartPointInsideTheLeadInStartsAtZero) {
    PlayState::startOnTime = 200;
    boot();
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 0);
}

TEST_F(PlayStateCountdownTest, SkippingTheCountdownStartsTheSongAtOnce) {
    chart();
    PlayState& ps = game.boot<SkippingPlayState>();
    EXPECT_FALSE(ps.startingSong);
    EXPECT_EQ(ps.startTimer, nullptr);
    // The frame run by boot() may already have moved the clock, hence the tolerance of one frame.
    EXPECT_NEAR(Conductor::songPosition, 0, 1000.0 / 60 + 1e-6);
}

} // namespace
