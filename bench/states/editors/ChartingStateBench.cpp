// Goals, headless, on a generated chart of 2,000 notes (125 sections of 16 notes, a quarter of
// them held, 100 events, a tempo change every 25 sections), each at most 4 ms: a playback frame
// with notes crossing the strum line; a click adding a note with its redraw; a section change
// with a layer rebuild; zooming to 24x; printing the autosave (the flush excluded).
#include "ManifestResources.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "states/PlayState.hpp"
#include "states/editors/ChartingState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/App.hpp"
#include "platform/audio/SoundBuffer.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using states::editors::ChartingState;
// Generates a chart in memory, opens the chart editor on it through EditorRig, and times one
// editor operation per benchmark. Only the playback case steps frames in its loop; the others call
// the editor directly, so their times hold no frame update or drawing. The autosave case needs no
// game and prints the chart value alone, while the two waveform cases share waveformAt, which
// replaces the music with generated samples first. The song, section index and content root are
// global, so a rig has to be gone before the next is built, which its local scope in each
// benchmark ensures.
constexpr double kFrame = 1.0 / 60;

// Note times are absolute, so the start of each section is carried along in a running sum: the
// length of a section depends on the tempo reached by then.
core::Value benchChart() {
    core::Value sections = core::Value::array();
    double time = 0, bpm = 150;
    for (int s = 0; s < 125; ++s) {
        // True for sections 25, 50, 75 and 100, which takes the tempo from 150 to 190 in four
        // rises.
        const bool change = s > 0 && s % 25 == 0;
        if (change) bpm += 10;
        // A quarter of a beat in milliseconds: 100 at 150 BPM, which makes a section 1,600 ms
        // long.
        const double step = 60000.0 / bpm / 4;
        core::Value notes = core::Value::array();
        // Each note is time, lane and hold length. Stepping the lane by 3 modulo 8 gives 0, 3, 6,
        // 1, 4, 7, 2, 5, so all eight lanes are used before one repeats. Notes 0, 4, 8 and 12 are
        // held for two steps, 200 ms at 150 BPM.
        for (int n = 0; n < 16; ++n)
            notes.push(core::Value::array({time + n * step, (n * 3) % 8, n % 4 == 0 ? step * 2 : 0.0}));
        sections.push(core::Value::object({{"sectionNotes", notes},
                                           {"sectionBeats", 4},
                                           {"mustHitSection", s % 2 == 0},
                                           {"gfSection", false},
                                           {"bpm", bpm},
                                           {"changeBPM", change}}));
        // Sixteen steps are the four beats declared in sectionBeats; the two must agree or the
        // notes drift out of their sections.
        time += 16 * step;
    }
    core::Value events = core::Value::array();
    // Events lie 2,000 ms apart, which is 1.25 sections at the opening tempo, so they fall at
    // varying places within the sections.
    for (int e = 0; e < 100; ++e)
        events.push(core::Value::array({e * 1.25 * 1600.0, core::Value::array({core::Value::array(
                                                               {"Hey!", "BF", std::to_string(e)})})}));
    return core::Value::object({{"song", "Bench Chart"},
                                {"bpm", 150},
                                {"speed", 1},
                                {"needsVoices", false},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"gfVersion", "gf"},
                                {"stage", "stage"},
                                {"notes", sections},
                                {"events", events}});
}

// A content root seeing the bundled assets, and the editor open on the generated chart.
class EditorRig {
  public:
    // The song is set before the game is made, so it is already there when the editor is created.
    // The editor pointer can be taken only after the first step.
    EditorRig() {
        platform::setHeadless(true);
        path_ = fs::temp_directory_path() / ("zelq-chartbench-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, path_ / folder);
        flixel::system::ContentRoot::set(path_.string());
        ManifestResources::init();
        ManifestResources::preload();
        // These are static and would otherwise carry over the section and song of the benchmark
        // run before.
        ChartingState::curSec = 0;
        ChartingState::lastSong = "";
        states::PlayState::SONG = backend::ChartSong(benchChart());
        // With both transitions skipped, a single step is enough to have the editor open, with no
        // fade to wait out.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        game = core::make<flixel::FlxGame>(
            0, 0, [] { return core::make<ChartingState>(); }, 60, 60);
        static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
        game->step(kFrame);
        // Null if some other state is open, which is why the benchmarks test the pointer before
        // using it.
        editor = dynamic_cast<ChartingState*>(flixel::FlxG::state());
    }
    ~EditorRig() {
        if (game) game->destroy();
        states::PlayState::SONG = {};
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
        // The overload with an error code reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    void frame() {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }

    // Declared ahead of the scope that refers to it, and so destroyed after it.
    platform::TestClock clock;
    platform::ScopedClock scope{clock};
    core::LogCapture quiet;
    core::Ref<flixel::FlxGame> game;
    // Not owned: it points into the running game and is valid only until that is destroyed.
    ChartingState* editor = nullptr;

  private:
    fs::path path_;
};

void BM_ChartEditorPlaybackFrame(benchmark::State& st) {
    EditorRig rig;
    if (!rig.editor || !flixel::FlxG::sound->music) {
        st.SkipWithError("the chart editor did not open");
        return;
    }
    auto& music = *flixel::FlxG::sound->music;
    music.play();
    for (auto _ : st) {
        // Goes back to the start, untimed, while there are still notes ahead: the last ones in the
        // chart lie near 178 seconds. Without this a long run would end up timing frames with no
        // notes.
        if (music.get_time() > 150000) {
            st.PauseTiming();
            rig.editor->changeSection(0);
            music.play();
            st.ResumeTiming();
        }
        rig.frame();
    }
}
BENCHMARK(BM_ChartEditorPlaybackFrame)->Unit(benchmark::kMicrosecond);

void BM_ChartEditorClickAddsANote(benchmark::State& st) {
    EditorRig rig;
    if (!rig.editor) {
        st.SkipWithError("the chart editor did not open");
        return;
    }
    rig.editor->changeSection(60);
    // The clean-up in the loop relies on this value sharing its items with the section, so that
    // removing one here removes it from the chart.
    const core::Value notes = rig.editor->currentSection().get("sectionNotes");
    const double start = rig.editor->sectionStartTime();
    for (auto _ : st) {
        // Section 60 runs at 170 BPM, where a step is about 88 ms, so 50 ms falls between its
        // first two notes.
        rig.editor->addNote(start + 50, 3, 0);
        st.PauseTiming();
        // Takes the added note out again, so the section does not grow and later passes redraw no
        // more than the first.
        notes.asArray().items.pop_back();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ChartEditorClickAddsANote)->Unit(benchmark::kMicrosecond);

void BM_ChartEditorSectionChangeWithRebuild(benchmark::State& st) {
    EditorRig rig;
    if (!rig.editor) {
        st.SkipWithError("the chart editor did not open");
        return;
    }
    int sec = 0;
    for (auto _ : st) {
        // 7 and 125 have no common factor, so the walk visits all 125 sections before it repeats
        // one.
        sec = (sec + 7) % 125;
        rig.editor->lastSecBeats = 0; // as after a section of another length
        rig.editor->changeSection(sec);
    }
}
BENCHMARK(BM_ChartEditorSectionChangeWithRebuild)->Unit(benchmark::kMicrosecond);

void BM_ChartEditorZoomTo24x(benchmark::State& st) {
    EditorRig rig;
    if (!rig.editor) {
        st.SkipWithError("the chart editor did not open");
        return;
    }
    rig.editor->changeSection(100);
    for (auto _ : st) {
        // curZoom is an index into the zoom levels, not the factor itself.
        rig.editor->curZoom = 10;
        rig.editor->updateZoom();
        st.PauseTiming();
        // Zooming back is untimed, so each pass measures the same change from index 2 to index 10.
        rig.editor->curZoom = 2;
        rig.editor->updateZoom();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ChartEditorZoomTo24x)->Unit(benchmark::kMicrosecond);

void BM_ChartEditorPrintAutosave(benchmark::State& st) {
    // The chart is built once, ahead of the loop, so only the printing is timed.
    const core::Value record = core::Value::object({{"song", benchChart()}});
    for (auto _ : st)
        benchmark::DoNotOptimize(core::Json::stringify(record));
}
BENCHMARK(BM_ChartEditorPrintAutosave)->Unit(benchmark::kMicrosecond);

// The waveform of one section of a stereo 44.1 kHz instrumental, at a zoom index.
void waveformAt(benchmark::State& st, int zoomIndex) {
    // Everything up to the loop is preparation: the samples, the waveform option, the zoom and the
    // section all have to be in place before the first timed redraw.
    EditorRig rig;
    if (!rig.editor || !flixel::FlxG::sound->music || !flixel::FlxG::save) {
        st.SkipWithError("the chart editor did not open");
        return;
    }
    // Thirty seconds of interleaved stereo, 2,646,000 samples. Sections 10 and 11 span 16 to 19.2
    // seconds, well inside it.
    std::vector<std::int16_t> samples(std::size_t(44100) * 2 * 30);
    // Spreads values from -10000 to 9999 in a fixed pattern, the same on each run. The subtraction
    // is unsigned and wraps, and narrowing to 16 bits restores the sign: index 1 gives 7919 -
    // 10000 = -2081.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
    flixel::FlxG::sound->music->loadEmbedded(platform::SoundBuffer::fromPcm(44100, 2, std::move(samples)));
    // The option is stored by key, so the save data has to be an object first.
    if (!flixel::FlxG::save->data.isObject()) flixel::FlxG::save->data = core::Value::object();
    flixel::FlxG::save->data.set("chart_waveformInst", true);
    rig.editor->curZoom = zoomIndex;
    rig.editor->updateZoom();
    rig.editor->changeSection(10, false);
    // Sections 10 and 11 in turn, so every row's bar is drawn anew.
    int i = 0;
    for (auto _ : st) {
        // The section is set directly, not through changeSection, so that only the waveform is
        // timed. The first pass picks 11, which already differs from the section 10 shown before
        // the loop.
        ChartingState::curSec = 10 + (++i % 2);
        rig.editor->updateWaveform();
    }
}
void BM_ChartEditorWaveformZoom1(benchmark::State& st) {
    waveformAt(st, 2);
}
BENCHMARK(BM_ChartEditorWaveformZoom1)->Unit(benchmark::kMicrosecond);
void BM_ChartEditorWaveformZoom24(benchmark::State& st) {
    waveformAt(st, 10);
}
BENCHMARK(BM_ChartEditorWaveformZoom24)->Unit(benchmark::kMicrosecond);

void BM_ChartEditorSectionBeatsChange(benchmark::State& st) {
    EditorRig rig;
    if (!rig.editor || !rig.editor->stepperBeats) {
        st.SkipWithError("the chart editor did not open");
        return;
    }
    rig.editor->changeSection(60);
    auto& stepper = *rig.editor->stepperBeats;
    int i = 0;
    for (auto _ : st) {
        // The section starts with 4 beats, so beginning with 5 makes each pass a real change of
        // length.
        stepper.set_value(++i % 2 ? 5 : 4);
        rig.editor->getEvent(flixel::addons::ui::FlxUINumericStepper::CHANGE_EVENT, &stepper, {}, {});
    }
}
BENCHMARK(BM_ChartEditorSectionBeatsChange)->Unit(benchmark::kMicrosecond);

void BM_ChartEditorEventValueKeystroke(benchmark::State& st) {
    EditorRig rig;
    if (!rig.editor || !rig.editor->value1InputText) {
        st.SkipWithError("the chart editor did not open");
        return;
    }
    rig.editor->changeSection(0);
    // Selects the chart's first event and its first entry by hand, so that the typed value has an
    // event to go to.
    rig.editor->curSelectedNote = states::PlayState::SONG.events().at(0);
    rig.editor->curEventSelected = 0;
    auto& input = *rig.editor->value1InputText;
    int i = 0;
    for (auto _ : st) {
        // The digits run 1 to 9 and then 0, so the text differs from the one before on each pass.
        input.set_text(std::to_string(++i % 10));
        rig.editor->getEvent(flixel::addons::ui::FlxUIInputText::CHANGE_EVENT, &input, {}, {});
    }
}
BENCHMARK(BM_ChartEditorEventValueKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace
