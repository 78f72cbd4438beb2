// A frame of the gameplay changers menu while right is held on the scroll speed past the first
// half second: the value moves every frame and its text is rebuilt every frame. The menu frame
// goal is 4 ms at 240 Hz, shared with the screen below.
#include "ManifestResources.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "objects/Alphabet.hpp"
#include "substates/GameplayChangersSubstate.hpp"

#include "platform/App.hpp"
#include "platform/KeyCodes.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_ChangersFrameWhileHoldingRight(benchmark::State& state) {
    platform::setHeadless(true);
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
    ManifestResources::init();
    ManifestResources::preload();
    core::LogCapture quiet;
    backend::ClientPrefs::resetForTests();
    backend::Controls::instance = core::make<backend::Controls>();

    auto game = core::make<flixel::FlxGame>(0, 0, [] { return core::make<flixel::FlxState>(); });
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    auto step = [&] {
        clock.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60);
    };
    step();
    auto menu = core::make<substates::GameplayChangersSubstate>();
    flixel::FlxG::state()->openSubState(menu);
    for (int i = 0; i < 6; ++i)
        step();
    menu->changeSelection(1);
    if (!menu->curOption || menu->curOption->name != "Scroll Speed")
        state.SkipWithError("no scroll speed row");
    static_cast<platform::NullWindow&>(game->window()).injectKeyDown(platform::Key::RIGHT, false);
    for (int i = 0; i < 40; ++i) // past the half second: every frame now steps the value
        step();

    for (auto _ : state)
        step();
    state.counters["letters"] = static_cast<double>(menu->curOption->child->letters.size());

    game->destroy();
    backend::Controls::instance = nullptr;
    backend::ClientPrefs::resetForTests();
    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    openfl::utils::Assets::resetForTests();
    flixel::system::ContentRoot::reset();
}
BENCHMARK(BM_ChangersFrameWhileHoldingRight)->Unit(benchmark::kMicrosecond);

} // namespace
