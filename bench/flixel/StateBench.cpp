// One frame of a state holding many animated sprites, headless: update (input,
// tweens, animation, motion) and draw (culling, quads into the camera, batching).
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

namespace {

struct CrowdState : flixel::FlxState {
    int count;
    explicit CrowdState(int n) : count(n) {}
    void create() override {
        // One 4-frame strip shared by every sprite, as an atlas would be.
        auto strip = core::make<openfl::display::BitmapData>(64, 16, true, 0xFFFF8800u);
        for (int i = 0; i < count; ++i) {
            auto s = core::make<flixel::FlxSprite>((i * 37) % 1260, (i * 53) % 700);
            s->loadGraphic(strip, true, 16, 16);
            s->animation()->add("run", {0, 1, 2, 3}, 24);
            s->animation()->play("run");
            s->velocity->set((i % 7) - 3, (i % 5) - 2);
            add(s);
        }
    }
};

void StateFrame(benchmark::State& st) {
    platform::setHeadless(true);
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    const int count = static_cast<int>(st.range(0));
    auto game = core::make<flixel::FlxGame>(0, 0, [count] { return core::make<CrowdState>(count); });
    static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
    game->step(1.0 / 60);
    for (auto _ : st) {
        clock.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60);
    }
    st.counters["sprites"] = count;
    game->destroy();
}

} // namespace

BENCHMARK(StateFrame)->Arg(5000)->Unit(benchmark::kMillisecond);
