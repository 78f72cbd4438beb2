// The note colour page: one frame of dragging on the colour wheel at 240 Hz (the colour, the four
// number texts, both markers and the lane's palette all change every frame). Goal: 4 ms headless.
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
#include "options/NotesSubState.hpp"

#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"
#include "platform/window/Event.hpp"
#include "platform/window/null/NullWindow.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Feeds synthetic mouse events to a headless game and times the full step that handles each one.
// The page is opened and given ten frames, then a press starts a drag that is never released, so
// every timed frame continues it. This constant drives both the test clock and the game step,
// keeping the two in agreement.
constexpr double kFrame = 1.0 / 240;

void BM_NotesPageFrameDraggingOnTheWheel(benchmark::State& state) {
    core::LogCapture quiet;
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    platform::setHeadless(true);
    flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
    ManifestResources::init();
    ManifestResources::preload();
    backend::ClientPrefs::resetForTests();
    backend::Controls::instance = core::make<backend::Controls>();
    auto game = core::make<flixel::FlxGame>(0, 0, [] { return core::make<flixel::FlxState>(); });
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    auto& window = static_cast<platform::NullWindow&>(game->window());
    auto step = [&] {
        clock.advanceSeconds(kFrame);
        game->step(kFrame);
    };
    step();

    auto page = core::make<options::NotesSubState>();
    flixel::FlxG::state()->openSubState(page);
    for (int i = 0; i < 10; ++i)
        step();
    // The pointer is moved to the spot before the press, 80 pixels above the point (1040, 380)
    // that the loop circles.
    window.inject(platform::Event::mouseMove(1040, 300, 0, 0));
    window.inject(platform::Event::mouseDown(platform::MouseButton::Left, 1040, 300));
    step();
    // SkipWithError does not return; it makes the timed loop run zero times, so the cleanup below
    // still happens.
    if (page->holdingOnObj != page->colorWheel) state.SkipWithError("no drag on the wheel");

    int frame = 0;
    int lastX = 1040, lastY = 300;
    for (auto _ : state) {
        // Round the wheel at a changing distance, so hue and saturation both move.
        const double a = frame * 0.07, r = 40 + (frame % 120);
        // Angle 0 points straight up and r runs from 40 to 159, then starts over. Frame 0 gives
        // (1040, 340); frame 10, with a = 0.7 and r = 50, gives (1072, 341).
        const int x = int(1040 + std::sin(a) * r), y = int(380 - std::cos(a) * r);
        // The deltas are taken from the previous position, which starts at the press point, so the
        // first move reports (0, 40).
        window.inject(platform::Event::mouseMove(x, y, x - lastX, y - lastY));
        lastX = x;
        lastY = y;
        ++frame;
        step();
    }

    page = nullptr;
    game->destroy();
    backend::Controls::instance = nullptr;
    backend::ClientPrefs::resetForTests();
    ManifestResources::resetForTests();
    backend::Paths::resetForTests();
    openfl::utils::Assets::resetForTests();
    flixel::system::ContentRoot::reset();
}
BENCHMARK(BM_NotesPageFrameDraggingOnTheWheel)->Unit(benchmark::kMicrosecond);

} // namespace
