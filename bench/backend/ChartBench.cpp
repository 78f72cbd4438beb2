// Starting a song reads its chart file into records and builds the tempo map from it; a long
// chart must not stall the loading screen.
#include "backend/Conductor.hpp"
#include "backend/Song.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "flixel/system/ContentRoot.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using core::Value;

namespace {

// 20,000 notes in sections of 16 with a tempo change every 32 sections, some typed notes and
// 2,500 events stored among the notes the older way, printed in the editor's tab layout (about 2 MB).
std::string chartText() {
    std::mt19937 rng(11);
    Value sections = Value::array();
    double time = 0;
    const int notes = 20000, perSection = 16;
    for (int s = 0; s < notes / perSection; ++s) {
        Value list = Value::array();
        for (int n = 0; n < perSection; ++n) {
            time += 37.5 + rng() / 4294967296.0;
            double length = rng() % 4 == 0 ? (rng() % 2000) / 3.0 + rng() / 4294967296.0 : 0.0;
            // Newer editors always write the type; older charts stored it as a number.
            int pick = static_cast<int>(rng() % 20);
            Value type = pick == 0 ? Value("Hurt Note") : pick == 1 ? Value(2) : Value("");
            Value entry = Value::array({time, static_cast<int>(rng() % 8), length, type});
            list.push(entry);
            // Older charts keep their events among the notes; the reader moves them out.
            if (n % 8 == 7)
                list.push(Value::array({time, -1, "Change Scroll Speed", "1.2", Value(rng() % 100 / 10.0)}));
        }
        bool change = s % 32 == 31;
        sections.push(Value::object({{"sectionNotes", list},
                                     {"sectionBeats", s % 7 == 6 ? 3.5 : 4},
                                     {"typeOfSection", 0},
                                     {"mustHitSection", s % 2 == 0},
                                     {"gfSection", false},
                                     {"bpm", change ? 140 + s % 50 : 150},
                                     {"changeBPM", change},
                                     {"altAnim", false}}));
    }
    Value song = Value::object({{"song", "Benchmark"},
                                {"notes", sections},
                                {"bpm", 150},
                                {"needsVoices", true},
                                {"player1", "bf"},
                                {"player2", "dad"},
                                {"player3", "gf"},
                                {"speed", 2.6},
                                {"stage", "stage"}});
    return core::Json::stringify(Value::object({{"song", song}}), "\t") + "\n";
}

void BM_LoadChartAndTempoMap(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("zelq-chart-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "assets/shared/data/benchmark");
    std::string text = chartText();
    core::FileSystem::saveContent((root / "assets/shared/data/benchmark/benchmark.json").string(), text);
    flixel::system::ContentRoot::set(root.string());

    core::LogCapture quiet;
    std::size_t changes = 0;
    for (auto _ : state) {
        backend::ChartSong song = backend::Song::loadFromJson("benchmark", "Benchmark");
        backend::Conductor::mapBPMChanges(song);
        changes = backend::Conductor::bpmChangeMap.size();
        benchmark::DoNotOptimize(song);
        quiet.clear();
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["tempo_changes"] = static_cast<double>(changes);
    state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
    flixel::system::ContentRoot::reset();
    fs::remove_all(root);
}
BENCHMARK(BM_LoadChartAndTempoMap)->Unit(benchmark::kMillisecond);

} // namespace
