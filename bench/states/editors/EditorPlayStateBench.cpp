// Goals, headless, on a 2,000-note chart at a dense stretch (a note every 33 ms over both sides, so
// about 60 notes live): one 1/60 s frame of the chart test play in at most 1 ms, and a judged key
// press (the hit with its judgement, pop-ups, splash and score line) in at most 0.2 ms. The frame
// case also counts what the test play's own update allocates in frames where nothing happens.
#include "../../quarvlua/AllocationCount.hpp"
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "objects/Note.hpp"
#include "states/PlayState.hpp"
#include "states/editors/EditorPlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

using backend::Conductor;
using states::editors::EditorPlayState;

constexpr double kFrame = 1.0 / 60;
constexpr double kNoteGap = 33;
constexpr double kStart = 4000;

// 2,000 notes at 150 BPM in sections of 16 beats, lanes going round both sides.
backend::ChartSong benchChart() {
    core::Value sections = core::Value::array();
    core::Value notes = core::Value::array();
    const double sectionMs = 16 * 400.0;
    for (int i = 0; i < 2000; ++i) {
        const double time = kNoteGap * i;
        if (time >= sectionMs * sections.length() + sectionMs) {
            sections.push(core::Value::object(
                {{"sectionNotes", notes}, {"mustHitSection", true}, {"sectionBeats", 16}}));
            notes = core::Value::array();
        }
        notes.push(core::Value::array({time, i % 8, 0}));
    }
    sections.push(
        core::Value::object({{"sectionNotes", notes}, {"mustHitSection", true}, {"sectionBeats", 16}}));
    return backend::ChartSong(core::Value::object({{"song", "Bench Chart"},
                                                   {"bpm", 150},
                                                   {"speed", 1},
                                                   {"needsVoices", false},
                                                   {"notes", sections},
                                                   {"events", core::Value::array()}}));
}

struct Session {
    platform::TestClock clock;
    platform::ScopedClock scope{clock};
    core::LogCapture quiet;
    core::Ref<flixel::FlxGame> game;
    core::Ref<EditorPlayState> play;

    Session() {
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
        ManifestResources::init();
        ManifestResources::preload();
        backend::Controls::instance = core::make<backend::Controls>();
        backend::ClientPrefs::loadDefaultKeys();
        states::PlayState::SONG = benchChart();
        game = core::make<flixel::FlxGame>(
            0, 0, [] { return core::make<flixel::FlxState>(); }, 60, 60);
        static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
        step();
        Conductor::mapBPMChanges(states::PlayState::SONG);
        Conductor::set_bpm(150);
        Conductor::songPosition = kStart;
        play = core::make<EditorPlayState>(1.0);
        flixel::FlxG::state()->openSubState(play);
        while (play->startingSong || Conductor::songPosition < kStart + 2500)
            step();
    }
    ~Session() {
        play = nullptr;
        game->destroy();
        backend::Controls::instance = nullptr;
        states::PlayState::SONG = {};
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
    }
    void step() {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }
    // The first player note that a press would hit now, or none.
    objects::Note* hittable() const {
        for (const auto& n : play->notes->members)
            if (n && n->mustPress && n->canBeHit && !n->wasGoodHit && !n->tooLate && !n->isSustainNote)
                return n.get();
        return nullptr;
    }
};

// The test play's own frame work, when nothing is judged or removed and no step begins (those
// write the score line or sort the notes): what it allocates in all such frames of two seconds.
std::int64_t quietUpdateAllocations(Session& s, int& quietFrames) {
    std::int64_t total = 0;
    for (int i = 0; i < 120; ++i) {
        const int misses = s.play->songMisses, step = s.play->curStep, live = s.play->notes->length();
        const std::size_t waiting = s.play->unspawnedCount();
        const std::string data = s.play->dataTxt->get_text();
        s.clock.advanceSeconds(kFrame);
        std::int64_t made = 0;
        {
            benchalloc::Scope counting;
            s.play->update(static_cast<float>(kFrame));
            made = counting.allocations();
        }
        const int spawned = static_cast<int>(waiting - s.play->unspawnedCount());
        if (misses == s.play->songMisses && step == s.play->curStep &&
            s.play->notes->length() == live + spawned && data == s.play->dataTxt->get_text()) {
            ++quietFrames;
            total += made;
        }
    }
    return total;
}

void BM_EditorPlayStateFrame(benchmark::State& st) {
    Session s;
    int fewest = std::numeric_limits<int>::max(), most = 0;
    for (auto _ : st) {
        s.step();
        st.PauseTiming();
        fewest = std::min(fewest, s.play->notes->length());
        most = std::max(most, s.play->notes->length());
        st.ResumeTiming();
    }
    st.counters["live_notes_min"] = fewest;
    st.counters["live_notes_max"] = most;
    int quietFrames = 0;
    st.counters["quiet_update_allocations"] = static_cast<double>(quietUpdateAllocations(s, quietFrames));
    st.counters["quiet_frames"] = quietFrames;
}
BENCHMARK(BM_EditorPlayStateFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_EditorPlayStateJudgedKeyPress(benchmark::State& st) {
    Session s;
    for (auto _ : st) {
        st.PauseTiming();
        objects::Note* note = s.hittable();
        for (int guard = 0; !note && guard < 100; ++guard) {
            s.step();
            note = s.hittable();
        }
        const int lane = note ? note->noteData : 0;
        st.ResumeTiming();
        s.play->keyPressed(lane);
    }
    st.counters["hits"] = s.play->songHits;
}
BENCHMARK(BM_EditorPlayStateJudgedKeyPress)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
