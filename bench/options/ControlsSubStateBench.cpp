// The controls page's mode switch, which rebuilds every row (labels, key names, bars) of the other
// mode. Goal: 4 ms headless, one frame at 240 Hz.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "options/ControlsSubState.hpp"

#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

namespace {

// Times swapMode alone: the game is stepped only during setup, to get a state running and then to
// take in the opened page, and no step or draw falls inside the loop. Controls and preferences are
// set up before the page is made. As these and the asset state are static and outlive the
// function, they are all reset at the end.
void BM_ControlsPageModeSwitch(benchmark::State& state) {
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    core::LogCapture quiet;
    platform::setHeadless(true);
    flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
    ManifestResources::init();
    ManifestResources::preload();
    backend::ClientPrefs::resetForTests();
    backend::Controls::instance = core::make<backend::Controls>();
    auto game = core::make<flixel::FlxGame>(0, 0, [] { return core::make<flixel::FlxState>(); });
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    game->step(1.0 / 60);

    auto page = core::make<options::ControlsSubState>();
    flixel::FlxG::state()->openSubState(page);
    game->step(1.0 / 60);
    page->swapMode();
    page->swapMode(); // both modes' letters are cached
    // Each pass flips the mode once, so successive passes alternate between the two directions and
    // the result averages both.
    for (auto _ : state) {
        page->swapMode();
        benchmark::DoNotOptimize(page->grpBinds.get());
    }

    // Gives up the local reference before the game is destroyed, so the page is not held past the
    // teardown below.
    page = nullptr;
    game->destroy();
    backend::Controls::instance = nullptr;
    backend::ClientPrefs::resetForTests();
    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    openfl::utils::Assets::resetForTests();
    flixel::system::ContentRoot::reset();
}
BENCHMARK(BM_ControlsPageModeSwitch)->Unit(benchmark::kMicrosecond);

} // namespace
