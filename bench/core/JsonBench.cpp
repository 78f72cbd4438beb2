// Reading and writing a chart-sized JSON file: the song loader parses one of these on every
// song start, and the chart editor prints one on every save and autosave.
#include "Json.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <random>

using core::Json;
using core::Value;

namespace {

// 20,000 notes as [time, lane, length] in sections of 16, with the usual section fields, printed
// in the editor's tab layout (about 2 MB).
const std::string& chartText() {
    // Built on the first call and kept for the whole run. The benchmarks call chartText() before
    // their timed loops, so the cost of building the text stays out of the results.
    static const std::string text = [] {
        // The fixed seed makes each run produce the same chart, which keeps timings comparable
        // between runs.
        std::mt19937 rng(7);
        Value sections = Value::array();
        double time = 0;
        const int notes = 20000, perSection = 16;
        // 20000 / 16 gives exactly 1250 sections. The division is on integers, so a section size
        // that does not divide the note count would lose the remainder.
        for (int s = 0; s < notes / perSection; ++s) {
            Value list = Value::array();
            for (int n = 0; n < perSection; ++n) {
                // Dividing a 32-bit draw by 2^32 gives a fraction from 0 up to but not including
                // 1, so each note comes at least 37.5 after the one before and the times strictly
                // rise.
                time += 37.5 + rng() / 4294967296.0; // editor times carry long fractions
                // About one note in four gets a length. The second draw happens only for those, so
                // a draw whose remainder is 1000 gives 333.33 and the largest possible length is
                // 1999 / 3, about 666.33.
                double length = rng() % 4 == 0 ? (rng() % 2000) / 3.0 : 0.0;
                list.push(Value::array({Value(time), Value(static_cast<int>(rng() % 8)), Value(length)}));
            }
            sections.push(Value::object({{"sectionNotes", list},
                                         {"lengthInSteps", 16},
                                         {"typeOfSection", 0},
                                         {"mustHitSection", s % 2 == 0},
                                         {"gfSection", false},
                                         {"bpm", 150},
                                         {"changeBPM", false},
                                         {"altAnim", false}}));
        }
        Value song = Value::object({{"song", "Benchmark"},
                                    {"notes", sections},
                                    {"events", Value::array()},
                                    {"bpm", 150},
                                    {"needsVoices", true},
                                    {"player1", "bf"},
                                    {"player2", "dad"},
                                    {"gfVersion", "gf"},
                                    {"speed", 2.6},
                                    {"stage", "stage"}});
        // The chart sits under an outer "song" key, and the inner record has its own "song" key
        // holding the name.
        return Json::stringify(Value::object({{"song", song}}), "\t");
    }();
    return text;
}

void BM_JsonParseChartStrict(benchmark::State& state) {
    const std::string& text = chartText();
    // The parsed result is a temporary that dies at the end of the statement, so the time covers
    // freeing the tree as well as building it.
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
    // The total over all iterations, from which the library reports bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParseChartStrict)->Unit(benchmark::kMillisecond);

// Parses the same well-formed text as the strict benchmark, so the difference between the two is
// the cost of the tolerant parser on input that needs no tolerance.
void BM_JsonParseChartTolerant(benchmark::State& state) {
    const std::string& text = chartText();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parseTolerant(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseChartTolerant)->Unit(benchmark::kMillisecond);

// For comparison only: nlohmann into its own tree, before any conversion to Value.
void BM_JsonParseChartNlohmannReference(benchmark::State& state) {
    const std::string& text = chartText();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseChartNlohmannReference)->Unit(benchmark::kMillisecond);

void BM_JsonStringifyChartTabs(benchmark::State& state) {
    // Parsed once ahead of the loop, so only printing is timed.
    Value chart = Json::parse(chartText());
    std::string out;
    for (auto _ : state) {
        // Emptying the string instead of making a new one normally keeps its capacity, so after
        // the first pass the printer seldom has to grow the buffer.
        out.clear();
        Json::stringify(out, chart, "\t");
        benchmark::DoNotOptimize(out.data());
    }
    // out still holds the last pass here, and each pass prints the same chart, so its size stands
    // for all of them.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_JsonStringifyChartTabs)->Unit(benchmark::kMillisecond);

// The rate is based on the compact output, which is shorter than the tabbed one. Compare the two
// printers by time per iteration, since their bytes per second count different text.
void BM_JsonStringifyChartCompact(benchmark::State& state) {
    Value chart = Json::parse(chartText());
    std::string out;
    for (auto _ : state) {
        out.clear();
        Json::stringify(out, chart);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_JsonStringifyChartCompact)->Unit(benchmark::kMillisecond);

} // namespace
