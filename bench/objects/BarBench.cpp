// The health and time bars update every frame of a song. A bar whose value stands still must
// cost only its value call; one that moves lays its two clip rectangles out again.
#include "objects/Bar.hpp"

#include "core/Trace.hpp"

#include <benchmark/benchmark.h>

namespace {

core::Ref<objects::Bar> makeBar(const double* value) {
    core::LogCapture quiet; // no frame image in the bench: the bar keeps its 1 x 1 parts
    return core::make<objects::Bar>(
        0, 0, "healthBar", [value] { return core::Value(*value); }, 0, 2);
}

void BM_StillBarFrame(benchmark::State& state) {
    const double health = 1;
    auto bar = makeBar(&health);
    for (auto _ : state)
        bar->update(1.0f / 60);
    benchmark::DoNotOptimize(bar->get_percent());
}
BENCHMARK(BM_StillBarFrame);

void BM_MovingBarFrame(benchmark::State& state) {
    double health = 1;
    auto bar = makeBar(&health);
    for (auto _ : state) {
        health = health > 1.5 ? 0.5 : health + 0.01;
        bar->update(1.0f / 60);
    }
    benchmark::DoNotOptimize(bar->get_percent());
}
BENCHMARK(BM_MovingBarFrame);

} // namespace
