// 10,000 sprites from one atlas: how many draw calls, and how long building their vertices takes headless.
#include <benchmark/benchmark.h>

#include "platform/graphics/null/NullRenderer.hpp"

using namespace platform;

static void BM_Batch10kSpritesFromOneAtlas(benchmark::State& state) {
    NullRenderer r;
    r.setRecording(false);
    auto atlas = Texture::solid(1024, 1024, 0xFFFFFFFF);
    std::vector<Quad> quads(10000);
    for (int i = 0; i < 10000; ++i) {
        Quad& q = quads[i];
        // 128 columns 10 apart, rows 9 apart: quad 9999 lands at x 150, y 702. At 32 by 32,
        // neighbours overlap.
        q = Quad::rect(atlas.get(), float(i % 128) * 10, float(i / 128) * 9, 32, 32);
        // The atlas is cut into 32 by 32 cells: quad 33 gets u and v of 1/32, and quad 1024 is
        // back at the first cell.
        float u = float(i % 32) / 32, v = float((i / 32) % 32) / 32;
        q.setUV(u, v, u + 1 / 32.0f, v + 1 / 32.0f);
        q.alpha = 0.5f + (i % 2) * 0.5f;
        q.colorMultiplier[0] = float(i % 7) / 7;
    }
    int calls = 0;
    for (auto _ : state) {
        r.beginFrame(1280, 720);
        r.resetStats();
        for (const Quad& q : quads) r.submit(q);
        r.endFrame();
        calls = r.drawCalls();
        benchmark::ClobberMemory();
    }
    state.counters["drawCalls"] = calls;
    // Stats are reset in every frame, so the limit applies to the last frame alone, not to the
    // run's total.
    if (calls > 10) state.SkipWithError("more than 10 draw calls for one atlas");
}
BENCHMARK(BM_Batch10kSpritesFromOneAtlas)->Unit(benchmark::kMicrosecond);
