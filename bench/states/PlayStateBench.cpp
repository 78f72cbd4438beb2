// Goal: one 1/60 s frame of the play state, update and draw submission, headless, in at most 1 ms
// with 2,000 notes live in every measured frame, the three bundled characters, the stage and the
// HUD. A second case lets botplay hit four notes every frame (judgement popups, splashes, score
// line) and reports its figure. A third measures the frames in which botplay hits a chord of 30
// player notes (each with its judgement, combo digits and splash) while ten Lua scripts answer
// "goodNoteHit": at most 2 ms. A fourth spawns a few notes every frame from a queue of 20,000:
// taking a note off the queue's front must not cost more with the queue that long.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"
#include "quarvlua/MarvikLua.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMeasuredFrames = 600;

// The demo song's chart (its characters and stage) with the given notes in one long section.
backend::ChartSong oneSectionChart(const core::Value& notes) {
    backend::ChartSong song = backend::Song::loadFromJson("tindlewop");
    core::Value section = core::Value::object(
        {{"sectionNotes", notes}, {"mustHitSection", true}, {"gfSection", false}, {"sectionBeats", 4}});
    song.data.set("notes", core::Value::array({section}));
    song.data.set("events", core::Value::array());
    return song;
}

backend::ChartSong benchChart(bool botplayChords) {
    core::Value notes = core::Value::array();
    if (botplayChords) {
        // Four player notes, one per lane, every frame.
        for (int f = 0; f < 1600; ++f)
            for (int lane = 0; lane < 4; ++lane)
                notes.push(core::Value::array({1000.0 * f / 60, lane, 0}));
    } else {
        // A note every 6 ms over eight lanes of both sides.
        for (int i = 0; i < 3800; ++i)
            notes.push(core::Value::array({6.0 * i, i % 8, 0}));
    }
    return oneSectionChart(notes);
}

// The play state of a chart on the bundled content, headless on the test clock, from its first
// frame; everything it set up is reset when it goes.
class BenchPlay {
  public:
    BenchPlay(backend::ChartSong chart, bool botplay, bool practice) : scope_(clock_) {
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
        ManifestResources::init();
        ManifestResources::preload();
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        backend::ClientPrefs::data->gameplaySettings.set("botplay", botplay);
        backend::ClientPrefs::data->gameplaySettings.set("practice", practice);
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        states::PlayState::SONG = std::move(chart);
        states::PlayState::storyDifficulty = 1;
        game_ = core::make<flixel::FlxGame>(
            0, 0, [] { return core::make<states::PlayState>(); }, 60, 60);
        static_cast<platform::NullRenderer&>(game_->renderer()).setRecording(false);
        frame();
        state_ = dynamic_cast<states::PlayState*>(flixel::FlxG::state());
    }
    ~BenchPlay() {
        game_->destroy();
        backend::Controls::instance = nullptr;
        quarvlua::MarvikLua::resetForTests();
        states::PlayState::resetForTests();
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
    }
    BenchPlay(const BenchPlay&) = delete;
    BenchPlay& operator=(const BenchPlay&) = delete;

    // Null when the play state did not start.
    states::PlayState* state() const { return state_; }
    void frame() {
        clock_.advanceSeconds(kFrame);
        game_->step(kFrame);
    }
    void untilTheSongStarts() {
        while (state_->startingSong)
            frame();
    }

  private:
    platform::TestClock clock_;
    platform::ScopedClock scope_;
    core::LogCapture quiet_;
    core::Ref<flixel::FlxGame> game_;
    states::PlayState* state_ = nullptr;
};

void runPlayState(benchmark::State& st, backend::ChartSong chart, bool botplay, double spawnTime) {
    // Without botplay the player's notes pass unplayed; practice keeps the song going.
    BenchPlay play(std::move(chart), botplay, !botplay);
    states::PlayState* ps = play.state();
    if (!ps) {
        st.SkipWithError("the play state did not start");
        return;
    }
    ps->spawnTime = spawnTime;
    play.untilTheSongStarts();
    const std::size_t queued = ps->unspawnNotes.size();

    int fewest = std::numeric_limits<int>::max();
    for (auto _ : st) {
        play.frame();
        st.PauseTiming();
        fewest = std::min(fewest, ps->notes->length());
        st.ResumeTiming();
    }
    st.counters["live_notes_min"] = fewest;
    st.counters["combo"] = ps->combo;
    st.counters["queued_at_start"] = static_cast<double>(queued);
    st.counters["spawned_per_frame"] =
        static_cast<double>(queued - ps->unspawnNotes.size()) / static_cast<double>(st.iterations());
}

// A wide spawn window keeps thousands of notes live at once.
constexpr double kWideSpawnWindow = 12000;

// 24,000 notes over eight lanes of both sides, one every 2 ms: about eight spawn each frame from
// a queue that holds more than 20,000 while measured.
backend::ChartSong longQueueChart() {
    core::Value notes = core::Value::array();
    for (int i = 0; i < 24000; ++i)
        notes.push(core::Value::array({1000 + 2.0 * i, i % 8, 0}));
    return oneSectionChart(notes);
}

constexpr int kChordNotes = 30;
constexpr int kChordEveryFrames = 15;
constexpr int kMeasuredChords = 200;

double chordTime(int chord) {
    return 1000 + 1000.0 * kChordEveryFrames * chord / 60;
}

// A chord of 30 player notes (seven or eight to a lane) every quarter of a second.
backend::ChartSong chordChart() {
    core::Value notes = core::Value::array();
    for (int c = 0; c < kMeasuredChords + 20; ++c)
        for (int k = 0; k < kChordNotes; ++k)
            notes.push(core::Value::array({chordTime(c), k % 4, 0}));
    return oneSectionChart(notes);
}

void BM_PlayStateFrameBotplayThirtyHitChord(benchmark::State& st) {
    BenchPlay play(chordChart(), true, false);
    states::PlayState* ps = play.state();
    if (!ps) {
        st.SkipWithError("the play state did not start");
        return;
    }
    for (int i = 0; i < 10; ++i)
        core::make<quarvlua::MarvikLua>(
            "hits = 0\n"
            "function goodNoteHit(id, lane, kind, sustain)\n"
            "  hits = hits + 1\n"
            "  if lane == 2 and not sustain then hits = hits + getProperty('combo') * 0 end\n"
            "end");
    play.untilTheSongStarts();
    // Past the first chords, so every picture was shown once and the popup group is full.
    int chord = 0;
    for (; chord < 8; ++chord)
        while (backend::Conductor::songPosition < chordTime(chord) + 1)
            play.frame();

    int hits = 0, fewestHits = std::numeric_limits<int>::max();
    for (auto _ : st) {
        st.PauseTiming();
        // Up to the frame that reaches the next chord.
        while (backend::Conductor::songPosition + 1000 * kFrame < chordTime(chord))
            play.frame();
        const int before = ps->combo;
        st.ResumeTiming();
        play.frame();
        st.PauseTiming();
        hits += ps->combo - before;
        fewestHits = std::min(fewestHits, ps->combo - before);
        ++chord;
        st.ResumeTiming();
    }
    st.counters["hits_per_frame_min"] = fewestHits;
    st.counters["hits"] = hits;
    st.counters["popups"] = ps->comboGroup ? static_cast<double>(ps->comboGroup->length()) : 0;
    st.counters["live_notes"] = ps->notes->length();
    st.counters["scripts"] = static_cast<double>(ps->luaArray.size());
}
BENCHMARK(BM_PlayStateFrameBotplayThirtyHitChord)->Iterations(kMeasuredChords)->Unit(benchmark::kMicrosecond);

void BM_PlayStateFrame2000Notes(benchmark::State& st) {
    runPlayState(st, benchChart(false), false, kWideSpawnWindow);
}
BENCHMARK(BM_PlayStateFrame2000Notes)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_PlayStateFrameBotplayFourHitsPerFrame(benchmark::State& st) {
    runPlayState(st, benchChart(true), true, kWideSpawnWindow);
}
BENCHMARK(BM_PlayStateFrameBotplayFourHitsPerFrame)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_PlayStateFrameSpawningFromA20000NoteQueue(benchmark::State& st) {
    runPlayState(st, longQueueChart(), false, 2000);
}
BENCHMARK(BM_PlayStateFrameSpawningFromA20000NoteQueue)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

} // namespace
