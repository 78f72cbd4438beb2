// Goal: a main-menu frame at 240 Hz in at most 0.5 ms of update and draw submission, headless
// (the whole menu budget is 4 ms). With the pointer off every item the menu starts a new shrink
// tween per item and picture button every frame, so after 3 s a few hundred are running.
#include "ManifestResources.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "states/MainMenuState.hpp"

#include "flixel/FlxGame.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/tweens/FlxTweenManager.hpp"

#include "core/Trace.hpp"
#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_MainMenuFrame240Hz(benchmark::State& st) {
    constexpr double kFrame = 1.0 / 240;
    platform::setHeadless(true);
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
    ManifestResources::init();
    ManifestResources::preload();
    core::LogCapture quiet;
    backend::Controls::instance = core::make<backend::Controls>();

    auto game = core::make<flixel::FlxGame>(
        0, 0, [] { return core::make<states::MainMenuState>(); }, 240, 240);
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    for (int i = 0; i < 3 * 240; ++i) {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }
    for (auto _ : st) {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    }
    st.counters["tweens"] = static_cast<double>(flixel::tweens::FlxTween::globalManager->count());

    game->destroy();
    backend::Controls::instance = nullptr;
    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    openfl::utils::Assets::resetForTests();
    flixel::system::ContentRoot::reset();
}
BENCHMARK(BM_MainMenuFrame240Hz)->Unit(benchmark::kMicrosecond);

} // namespace
