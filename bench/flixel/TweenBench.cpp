// Goal: one frame of 10,000 running property tweens in under 2 ms.
#include "flixel/FlxObject.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/tweens/FlxTweenManager.hpp"

#include <benchmark/benchmark.h>

#include <vector>

using namespace flixel::tweens;

namespace {

void BM_TweenFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto manager = core::make<FlxTweenManager>();
    std::vector<core::Ref<flixel::FlxObject>> objects;
    objects.reserve(static_cast<std::size_t>(count));
    const core::Value values = core::Value::object({{"x", 640}, {"y", 360}});
    for (int i = 0; i < count; ++i) {
        objects.push_back(core::make<flixel::FlxObject>(i, i));
        TweenOptions o;
        // A ping-pong tween turns round at its end and keeps running. One-shot tweens would finish
        // after at most 1.6 seconds, or 96 frames, and later iterations would update an empty
        // manager.
        o.type = FlxTweenType::PINGPONG;
        o.ease = FlxEase::quadInOut;
        // Durations run from 1.0 to 1.6 seconds in seven steps, so the tweens drift apart and do
        // not all turn round in the same frame.
        manager->tween(core::Value(objects.back()), values, 1 + (i % 7) * 0.1, o);
    }
    manager->update(1.0 / 60); // reads the start values
    for (auto _ : state)
        manager->update(1.0 / 60);
    state.counters["tweens"] = count;
    // Counts one item per tween per frame, so the report also gives tweens per second.
    state.SetItemsProcessed(state.iterations() * count);
    manager->clearAll();
}
BENCHMARK(BM_TweenFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// The main menu starts short tweens on many items every frame.
void BM_TweenStartAndReplace(benchmark::State& state) {
    auto manager = core::make<FlxTweenManager>();
    std::vector<core::Ref<flixel::FlxObject>> items;
    for (int i = 0; i < 100; ++i)
        items.push_back(core::make<flixel::FlxObject>());
    const core::Value values = core::Value::object({{"x", 100}});
    for (auto _ : state) {
        for (const auto& item : items) {
            const core::Value target(item);
            // Cancelling first keeps one tween per item. Each lasts 0.2 seconds, or 12 frames, so
            // without the cancel about a dozen per item would pile up.
            manager->cancelTweensOf(target);
            manager->tween(target, values, 0.2);
        }
        manager->update(1.0 / 60);
    }
    // One item is one cancel and start pair, with a hundredth of the frame's update included.
    state.SetItemsProcessed(state.iterations() * 100);
    manager->clearAll();
}
BENCHMARK(BM_TweenStartAndReplace)->Unit(benchmark::kMicrosecond);

} // namespace
