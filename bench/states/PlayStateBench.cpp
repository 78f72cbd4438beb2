// Goal: one 1/60 s frame of the play state, update and draw submission, headless, in at most 1 ms
// with 2,000 notes live in every measured frame, the three bundled characters, the stage and the
// HUD. A second case lets botplay hit four notes every frame (judgement popups, splashes, score
// line) and reports its figure.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMeasuredFrames = 600;

// The demo song's chart (its characters and stage) with one long section of bench notes.
backend::ChartSong benchChart(bool botplayChords) {
    backend::ChartSong song = backend::Song::loadFromJson("tindlewop");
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
    core::Value section = core::Value::object(
        {{"sectionNotes", notes}, {"mustHitSection", true}, {"gfSection", false}, {"sectionBeats", 4}});
    song.data.set("notes", core::Value::array({section}));
    song.data.set("events", core::Value::array());
    return song;
}

void runPlayState(benchmark::State& st, bool botplay) {
    platform::setHeadless(true);
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
    ManifestResources::init();
    ManifestResources::preload();
    core::LogCapture quiet;
    backend::Controls::instance = core::make<backend::Controls>();
    backend::ClientPrefs::loadDefaultKeys();
    backend::ClientPrefs::data->gameplaySettings.set("botplay", botplay);
    // Without botplay the player's notes pass unplayed; practice keeps the song going.
    backend::ClientPrefs::data->gameplaySettings.set("practice", !botplay);
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
    states::PlayState::SONG = benchChart(botplay);
    states::PlayState::storyDifficulty = 1;

    auto game = core::make<flixel::FlxGame>(
        0, 0, [] { return core::make<states::PlayState>(); }, 60, 60);
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    clock.advanceSeconds(kFrame);
    game->step(kFrame);
    auto* ps = dynamic_cast<states::PlayState*>(flixel::FlxG::state());
    if (!ps) {
        st.SkipWithError("the play state did not start");
        return;
    }
    // A wide spawn window keeps thousands of notes live at once.
    ps->spawnTime = 12000;
    while (ps->startingSong) {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }

    int fewest = std::numeric_limits<int>::max();
    for (auto _ : st) {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
        st.PauseTiming();
        fewest = std::min(fewest, ps->notes->length());
        st.ResumeTiming();
    }
    st.counters["live_notes_min"] = fewest;
    st.counters["combo"] = ps->combo;

    game->destroy();
    backend::Controls::instance = nullptr;
    states::PlayState::resetForTests();
    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    openfl::utils::Assets::resetForTests();
    flixel::system::ContentRoot::reset();
}

void BM_PlayStateFrame2000Notes(benchmark::State& st) {
    runPlayState(st, false);
}
BENCHMARK(BM_PlayStateFrame2000Notes)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_PlayStateFrameBotplayFourHitsPerFrame(benchmark::State& st) {
    runPlayState(st, true);
}
BENCHMARK(BM_PlayStateFrameBotplayFourHitsPerFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

} // namespace
