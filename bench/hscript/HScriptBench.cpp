// The script interpreter on its hot paths: a call from C++, a tight integer loop (compared with
// the same loop in LuaJIT's interpreter, with the JIT off) and reading a host object's field; and
// the first read of a long field chain, which settles the whole chain at once.
#include "core/Reflect.hpp"
#include "hscript/Interp.hpp"
#include "hscript/Parser.hpp"
#include "hscript/tea/SScript.hpp"
#include "lua/State.hpp"

#include <benchmark/benchmark.h>

namespace hscriptbench {

class Host : public core::Object {
  public:
    int value = 3;
};
REFLECT(Host, "bench.HScriptHost").field("value", &Host::value);

} // namespace hscriptbench

namespace {

constexpr const char* loopScript = R"(
function run() {
    var a = [1, 2, 3, 4, 5, 6, 7, 8];
    var s = 0;
    var i = 0;
    while (i < 1000000) {
        s = s + a[i & 7];
        i++;
    }
    return s;
}
function add(a, b) return a + b;
function read(o) {
    var s = 0;
    for (i in 0...1000) s += o.value;
    return s;
}
)";

constexpr const char* luaLoop = R"(
jit.off()
function run()
    local a = {1, 2, 3, 4, 5, 6, 7, 8}
    local s = 0
    local i = 0
    while i < 1000000 do
        s = s + a[bit.band(i, 7) + 1]
        i = i + 1
    end
    return s
end
)";

core::Ref<tea::SScript> benchScript() {
    auto s = core::make<tea::SScript>(loopScript);
    s->execute();
    return s;
}

void BM_HScriptCallFromHost(benchmark::State& state) {
    auto s = benchScript();
    core::Value args[] = {2, 3};
    for (auto _ : state)
        benchmark::DoNotOptimize(s->call("add", args));
    s->destroy();
}
BENCHMARK(BM_HScriptCallFromHost);

void BM_HScriptIntegerLoop1e6(benchmark::State& state) {
    auto s = benchScript();
    for (auto _ : state) {
        auto r = s->call("run");
        if (!r.succeeded || r.returnValue != core::Value(4500000)) state.SkipWithError("wrong result");
    }
    s->destroy();
}
BENCHMARK(BM_HScriptIntegerLoop1e6)->Unit(benchmark::kMillisecond);

void BM_LuaInterpreterIntegerLoop1e6(benchmark::State& state) {
    llua::State L;
    std::string error;
    if (!L.doString(luaLoop, &error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        auto r = L.callGlobal("run", {});
        if (!r.ok() || r.value.toInt() != 4500000) state.SkipWithError("wrong result");
    }
}
BENCHMARK(BM_LuaInterpreterIntegerLoop1e6)->Unit(benchmark::kMillisecond);

// 1000 reads of a host object's field per iteration.
void BM_HScriptHostFieldRead1000(benchmark::State& state) {
    auto s = benchScript();
    core::Value host(core::make<hscriptbench::Host>());
    for (auto _ : state)
        benchmark::DoNotOptimize(s->call("read", core::Args(&host, 1)));
    s->destroy();
}
BENCHMARK(BM_HScriptHostFieldRead1000)->Unit(benchmark::kMicrosecond);

// Parsing and running `o.a.a...a` with state.range(0) links, read once: linear in the links.
void BM_HScriptFieldChainFirstRead(benchmark::State& state) {
    std::string code = "var o = {a: null}; o.a = o; o";
    for (int i = 0; i < state.range(0); ++i)
        code += ".a";
    code += " == o";
    for (auto _ : state) {
        auto program = core::make<hscript::Program>();
        hscript::parse(code, *program);
        auto interp = core::make<hscript::Interp>();
        if (interp->run(program) != core::Value(true)) state.SkipWithError("wrong result");
    }
}
BENCHMARK(BM_HScriptFieldChainFirstRead)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
