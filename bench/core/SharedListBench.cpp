// The game spawns notes off the front of a queue scripts share (a core array): taking the first
// element of a 20,000-element list must cost the same as taking it from a list of ten.
#include "Reflect.hpp"
#include "SharedList.hpp"

#include <benchmark/benchmark.h>

namespace {

constexpr int kQueue = 20000;

core::SharedList<core::Value> queueOf(int length) {
    core::SharedList<core::Value> list;
    for (int i = 0; i < length; ++i)
        list.push_back(core::Value(core::Value::object({{"strumTime", core::Value(i)}})));
    return list;
}

// One front removal per iteration, from a queue that starts at st.range(0) elements.
void BM_SharedListPopFront(benchmark::State& st) {
    const int length = static_cast<int>(st.range(0));
    core::SharedList<core::Value> list = queueOf(length);
    for (auto _ : st) {
        if (list.empty()) {
            st.PauseTiming();
            list = queueOf(length);
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(list.front());
        list.pop_front();
    }
}
BENCHMARK(BM_SharedListPopFront)->Arg(10)->Arg(kQueue)->Iterations(kQueue);

// A script's shift() on the same kind of array goes through the same removal.
void BM_ArrayShiftFromAScriptsView(benchmark::State& st) {
    core::SharedList<core::Value> list = queueOf(kQueue);
    core::Value array = list.value();
    for (auto _ : st) {
        if (array.asArray().items.empty()) {
            st.PauseTiming();
            list = queueOf(kQueue);
            array = list.value();
            st.ResumeTiming();
        }
        benchmark::DoNotOptimize(core::Reflect::invoke(array, "shift", core::Args()));
    }
}
BENCHMARK(BM_ArrayShiftFromAScriptsView)->Iterations(kQueue);

} // namespace
