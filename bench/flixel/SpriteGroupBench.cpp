// Adding and removing one sprite on a sprite group that already holds many, as the
// play state's combo popups do on every hit: the cost must not grow with the group.
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_SpriteGroupAddRemove(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    auto group = core::make<flixel::group::FlxSpriteGroup>(40, 30);
    for (int i = 0; i < count; ++i) {
        auto s = core::make<flixel::FlxSprite>((i * 37) % 1260, (i * 53) % 700);
        s->setSize(16, 16);
        group->add(s);
    }
    // One nested group among them, as characters' groups hold.
    auto nested = core::make<flixel::group::FlxSpriteGroup>(5, 5);
    nested->add(core::make<flixel::FlxSprite>(0, 0));
    group->add(nested);
    auto popup = core::make<flixel::FlxSprite>(600, 300);
    popup->setSize(24, 24);
    for (auto _ : st) {
        group->add(popup);
        group->remove(popup.get(), true);
    }
    benchmark::DoNotOptimize(group->get_width());
    st.counters["members"] = group->length();
    group->destroy();
}

} // namespace

BENCHMARK(BM_SpriteGroupAddRemove)->Arg(10)->Arg(5000)->Unit(benchmark::kNanosecond);
