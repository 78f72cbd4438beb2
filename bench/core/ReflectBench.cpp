// Member access by name is on the script hot path (every Lua getProperty and
// every HScript field read goes through it): each of these should stay well
// under a microsecond.
#include "Reflect.hpp"

#include <benchmark/benchmark.h>

namespace reflectbench {

// Holds one member of each kind the benchmarks reach by name: a plain field, a getter and setter
// pair, and a method.
class Sprite : public core::Object {
public:
    int frame = 0;
    double alpha_ = 1;
    double get_alpha() const { return alpha_; }
    // Returns the value it stored, so a set can be used as an expression.
    double set_alpha(double v) { return alpha_ = v; }
    int advance(int by) { return frame += by; }
};

// The benchmarks work on a Note but ask for "frame", "alpha" and "advance", which are registered
// on Sprite, so each lookup has to reach the base class.
class Note : public Sprite {
public:
    int noteData = 2;
};

REFLECT(Sprite, "bench.Sprite")
    .field("frame", &Sprite::frame)
    .property("alpha", &Sprite::get_alpha, &Sprite::set_alpha)
    .method("advance", &Sprite::advance);
// Naming Sprite as the base links the two registrations; without it the inherited names would not
// be known for a Note.
REFLECT(Note, "bench.Note", Sprite).field("noteData", &Note::noteData);

} // namespace reflectbench

namespace {

core::Value note() { return core::Value(core::make<reflectbench::Note>()); }

void BM_GetIntFieldByName(benchmark::State& state) {
    core::Value n = note();
    for (auto _ : state) benchmark::DoNotOptimize(core::Reflect::getProperty(n, "frame"));
}
BENCHMARK(BM_GetIntFieldByName);

void BM_SetIntFieldByName(benchmark::State& state) {
    core::Value n = note();
    core::Value v(7);
    // The value is built before the loop, so only the lookup and the store are timed.
    for (auto _ : state) core::Reflect::setProperty(n, "frame", v);
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_SetIntFieldByName);

void BM_GetPropertyThroughGetter(benchmark::State& state) {
    core::Value n = note();
    for (auto _ : state) benchmark::DoNotOptimize(core::Reflect::getProperty(n, "alpha"));
}
BENCHMARK(BM_GetPropertyThroughGetter);

void BM_CallMethodByNameOneArgument(benchmark::State& state) {
    core::Value n = note();
    // The argument array is reused, so building it is not part of the call's cost. Each call adds
    // 1 to the same object's frame.
    core::Value args[] = {core::Value(1)};
    for (auto _ : state) benchmark::DoNotOptimize(core::Reflect::invoke(n, "advance", args));
}
BENCHMARK(BM_CallMethodByNameOneArgument);

// The Haxe shape: fetch the bound method, then call it (allocates the binding).
void BM_FetchBoundMethodAndCall(benchmark::State& state) {
    core::Value n = note();
    core::Value args[] = {core::Value(1)};
    for (auto _ : state) {
        // Fetched again on each pass on purpose: holding fn outside the loop would leave only the
        // call to be measured.
        core::Value fn = core::Reflect::getProperty(n, "advance");
        benchmark::DoNotOptimize(core::Reflect::callMethod(n, fn, args));
    }
}
BENCHMARK(BM_FetchBoundMethodAndCall);

void BM_RecordGetByKey(benchmark::State& state) {
    // Four keys with the wanted one third, a small record rather than a large map.
    core::Value rec = core::Value::object({{"song", "x"}, {"bpm", 150}, {"speed", 2.5}, {"needsVoices", true}});
    for (auto _ : state) benchmark::DoNotOptimize(rec.get("speed"));
}
BENCHMARK(BM_RecordGetByKey);

void BM_CopyStringValue(benchmark::State& state) {
    core::Value s("a song name long enough to skip the small buffer");
    for (auto _ : state) {
        // The copy is destroyed at the end of each pass, so the time includes releasing it.
        core::Value copy = s;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyStringValue);

} // namespace
