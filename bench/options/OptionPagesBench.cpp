// The gameplay settings page (15 rows): building it with warm caches, and a frame while right is
// held on "Bad Hit Window" past the first half second (the value and its text change every
// frame). Each goal: 4 ms headless. Also a frame of the calibration screen in delay mode with
// right held (the delay, its line and the bar change every frame, the beats go on): 2 ms.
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
#include "options/GameplaySettingsSubState.hpp"
#include "options/NoteOffsetState.hpp"
#include "options/Option.hpp"

#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// A headless game on the bundled content with an empty screen, for the length of one benchmark.
class PageHost {
  public:
    PageHost() : scope_(clock_) {
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
        ManifestResources::init();
        ManifestResources::preload();
        backend::ClientPrefs::resetForTests();
        backend::Controls::instance = core::make<backend::Controls>();
        game = core::make<flixel::FlxGame>(0, 0, [] { return core::make<flixel::FlxState>(); });
        static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
        step();
    }
    ~PageHost() {
        game->destroy();
        backend::Controls::instance = nullptr;
        backend::ClientPrefs::resetForTests();
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
    }
    void step() {
        clock_.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60);
    }
    platform::NullWindow& window() { return static_cast<platform::NullWindow&>(game->window()); }

    core::LogCapture quiet;
    platform::TestClock clock_;
    platform::ScopedClock scope_;
    core::Ref<flixel::FlxGame> game;
};

void BM_OpenGameplayPage(benchmark::State& state) {
    PageHost host;
    core::make<options::GameplaySettingsSubState>(); // warms the caches
    for (auto _ : state) {
        auto page = core::make<options::GameplaySettingsSubState>();
        benchmark::DoNotOptimize(page.get());
        state.PauseTiming();
        page->destroy();
        page = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenGameplayPage)->Unit(benchmark::kMicrosecond);

void BM_GameplayPageFrameHoldingANumberRow(benchmark::State& state) {
    PageHost host;
    auto page = core::make<options::GameplaySettingsSubState>();
    flixel::FlxG::state()->openSubState(page);
    for (int i = 0; i < 6; ++i)
        host.step();
    page->changeSelection(12);
    if (!page->curOption || page->curOption->name != "Bad Hit Window") state.SkipWithError("no window row");
    backend::ClientPrefs::data->badWindow = 15;
    host.window().injectKeyDown(platform::Key::RIGHT, false);
    for (int i = 0; i < 40; ++i)
        host.step();
    for (auto _ : state) {
        // Keep the value moving: back to the low end before it reaches the bound.
        if (backend::ClientPrefs::data->badWindow >= 130) {
            backend::ClientPrefs::data->badWindow = 15;
            page->holdValue = 15;
        }
        host.step();
    }
}
BENCHMARK(BM_GameplayPageFrameHoldingANumberRow)->Unit(benchmark::kMicrosecond);

void BM_CalibrationFrameHoldingTheDelay(benchmark::State& state) {
    PageHost host;
    flixel::FlxG::switchState(core::make<options::NoteOffsetState>());
    host.step();
    auto* screen = dynamic_cast<options::NoteOffsetState*>(flixel::FlxG::state());
    if (!screen) {
        state.SkipWithError("no calibration screen");
        return;
    }
    screen->onComboMenu = false;
    screen->updateMode();
    host.window().injectKeyDown(platform::Key::RIGHT, false);
    for (int i = 0; i < 40; ++i)
        host.step();
    for (auto _ : state) {
        // Keep the delay moving: back to the low end before it reaches the bound.
        if (screen->barPercent >= 400) screen->barPercent = -400;
        host.step();
    }
}
BENCHMARK(BM_CalibrationFrameHoldingTheDelay)->Unit(benchmark::kMicrosecond);

} // namespace
