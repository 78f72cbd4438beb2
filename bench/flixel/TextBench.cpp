// Rasterising a text the first time it is drawn: an ordinary outlined score line, and a script's
// long line at size 1000 (two million glyphs at the most), of which only the few on the field's
// picture may cost anything.
#include "flixel/text/FlxText.hpp"
#include "flixel/text/FlxTextBorderStyle.hpp"

#include "platform/App.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using flixel::text::FlxText;

void firstDraw(benchmark::State& state, const std::string& text, int size, bool outlined) {
    platform::setHeadless(true);
    for (auto _ : state) {
        state.PauseTiming();
        auto t = core::make<FlxText>(0, 0, 0, text, 8);
        t->set_size(size);
        if (outlined) t->setBorderStyle(flixel::text::FlxTextBorderStyle::OUTLINE, 0xFF000000, 2);
        state.ResumeTiming();
        t->regenGraphic();
        benchmark::DoNotOptimize(t->regenCount());
    }
}

void BM_TextFirstDrawScoreLine(benchmark::State& state) {
    firstDraw(state, "Score: 123456 | Misses: 7 | Rating: Sick! (98.76%) - FC", 20, true);
}
BENCHMARK(BM_TextFirstDrawScoreLine)->Unit(benchmark::kMicrosecond);

// One line of N glyphs at size 1000: the picture holds eight of them, whatever N is.
void BM_TextFirstDrawLongLine(benchmark::State& state) {
    firstDraw(state, std::string(std::size_t(state.range(0)), 'W'), 1000, false);
}
BENCHMARK(BM_TextFirstDrawLongLine)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFirstDrawLongLine)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
