// A held value row in the options rebuilds its text every frame, so assigning a menu row's text
// bounds a menu frame (about 4 ms at 240 Hz, shared with everything else).
#include "ManifestResources.hpp"
#include "backend/Paths.hpp"
#include "core/Trace.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "objects/Alphabet.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_AssignBoldMenuRow(benchmark::State& state) {
    flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
    ManifestResources::init();
    ManifestResources::preload();
    core::LogCapture quiet;

    const std::string row = "Note Splash Opacity: 100% [x2]"; // 30 characters, as an options row shows
    auto text = core::make<objects::Alphabet>(0, 0, row, true);
    if (text->letters.size() < 20) state.SkipWithError("the real font did not load");
    for (auto _ : state) {
        text->set_text(row);
        benchmark::DoNotOptimize(text->letters.data());
    }
    state.counters["letters"] = static_cast<double>(text->letters.size());
    text->destroy();

    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    openfl::utils::Assets::resetForTests();
    flixel::system::ContentRoot::reset();
}
BENCHMARK(BM_AssignBoldMenuRow)->Unit(benchmark::kMicrosecond);

} // namespace
