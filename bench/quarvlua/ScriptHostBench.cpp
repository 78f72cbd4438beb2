// Goals: a Lua script's call of a host function (through the real dispatcher, less the loop
// around it) in under 1 us; a play-state frame with 2,000 live notes, 3 characters and 10 Lua or
// 10 HScript scripts (each onUpdate reads a global and writes one play-state property) in at most
// 1 ms, the steady-state onUpdate pass allocating nothing; getProperty("boyfriend.x") and
// setProperty("boyfriend.x", v) from Lua in under 2 us a call, getProperty of
// "dad.animation.curAnim.name" in under 3 us; a tween frame in which 50 script tweens complete,
// each reported to 10 Lua scripts, in under 0.5 ms. Also reported: one Lua script's construction
// on a running play state.
#include "AllocationCount.hpp"

#include "ManifestResources.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "lua/Lua_helper.hpp"
#include "quarvlua/HScript.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"

#include "core/Trace.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/tweens/FlxTweenManager.hpp"
#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using quarvlua::HScript;
using quarvlua::MarvikLua;
using states::PlayState;

// ns per call in the script's calls(n), less its loops(n) (the same loop doing nothing).
double nsPerCall(benchmark::State& st, MarvikLua& script, int calls) {
    const core::Value n[] = {calls};
    double loopSeconds = 0;
    for (int i = 0; i < 20; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        script.call("loops", n);
        loopSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    loopSeconds /= 20;
    double callSeconds = 0;
    std::int64_t iterations = 0;
    for (auto _ : st) {
        auto t0 = std::chrono::steady_clock::now();
        script.call("calls", n);
        callSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++iterations;
    }
    return (callSeconds / static_cast<double>(iterations) - loopSeconds) / calls * 1e9;
}

void BM_LuaHostCallRoundTrip(benchmark::State& st) {
    core::LogCapture quiet;
    auto script = core::make<MarvikLua>("function calls(n) for i = 1, n do hostNothing(i) end end\n"
                                        "function loops(n) for i = 1, n do local x = i end end");
    llua::Lua_helper::add_callback(*script->lua, "hostNothing", [](core::Args) { return core::Value(); });
    st.counters["ns_per_host_call"] = nsPerCall(st, *script, 10000);
    script->stop();
}
BENCHMARK(BM_LuaHostCallRoundTrip)->Unit(benchmark::kMillisecond);

// The demo song with its notes replaced by 2,000 that are all live at once.
backend::ChartSong crowdedChart() {
    backend::ChartSong song = backend::Song::loadFromJson("tindlewop");
    core::Value notes = core::Value::array();
    core::Value sectionNotes = core::Value::array();
    for (int i = 0; i < 2000; ++i)
        sectionNotes.push(core::Value::array({15000.0 + i * 2.0, i % 8, 0}));
    notes.push(
        core::Value::object({{"sectionNotes", sectionNotes}, {"mustHitSection", true}, {"sectionBeats", 4}}));
    song.data.set("notes", notes);
    song.data.set("events", core::Value::array());
    song.data.set("speed", 0.05);
    return song;
}

struct Level {
    Level() {
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(ZELQ_SOURCE_DIR);
        ManifestResources::init();
        ManifestResources::preload();
        backend::Controls::instance = core::make<backend::Controls>();
        PlayState::SONG = crowdedChart();
        game = core::make<flixel::FlxGame>(
            0, 0, [] { return core::make<PlayState>(); }, 60, 60);
        static_cast<platform::NullRenderer&>(game->renderer()).setRecording(false);
        frames(1);
        play = dynamic_cast<PlayState*>(flixel::FlxG::state());
    }
    ~Level() {
        game->destroy();
        backend::Controls::instance = nullptr;
        ManifestResources::resetForTests();
        backend::Paths::resetForTests();
        openfl::utils::Assets::resetForTests();
        flixel::system::ContentRoot::reset();
        PlayState::resetForTests();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advanceSeconds(kFrame);
            game->step(kFrame);
        }
    }
    static constexpr double kFrame = 1.0 / 60;
    platform::TestClock clock;
    platform::ScopedClock scope{clock};
    core::LogCapture quiet;
    core::Ref<flixel::FlxGame> game;
    PlayState* play = nullptr;
};

void addScripts(PlayState& play, int luaCount, int hxCount) {
    core::WeakRef<PlayState> self(&play);
    MarvikLua::customFunctions.asMap().set(core::Value("setScore"),
                                           core::Value::function([self](core::Args a) {
                                               if (PlayState* ps = self.get())
                                                   ps->songScore = a.empty() ? 0 : a[0].toInt();
                                               return core::Value();
                                           }));
    for (int i = 0; i < luaCount; ++i)
        core::make<MarvikLua>("function onUpdate(elapsed) setScore(curBeat + 7) end");
    for (int i = 0; i < hxCount; ++i) {
        auto hs =
            core::make<HScript>(nullptr, "function onUpdate(elapsed) { game.songScore = curBeat + 7; }");
        hs->set("game", core::Value(core::refOf<core::Object>(&play)));
        hs->set("curBeat", 0);
        play.hscriptArray.push_back(hs);
    }
}

void BM_PlayStateFrameWithScripts(benchmark::State& st) {
    Level level;
    if (!level.play) {
        st.SkipWithError("the play state did not start");
        return;
    }
    addScripts(*level.play, static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    level.frames(150); // into the song, every note live
    for (auto _ : st) {
        level.clock.advanceSeconds(Level::kFrame);
        level.game->step(Level::kFrame);
    }
    const core::Value elapsed[] = {Level::kFrame};
    level.play->callOnScripts("onUpdate", elapsed);
    std::int64_t allocations;
    {
        benchalloc::Scope counted;
        level.play->callOnScripts("onUpdate", elapsed);
        allocations = counted.allocations();
    }
    st.counters["scripts"] =
        static_cast<double>(level.play->luaArray.size() + level.play->hscriptArray.size());
    // 7 once the scripts ran.
    st.counters["score"] = level.play->songScore;
    st.counters["live_notes"] = level.play->notes ? level.play->notes->length() : 0;
    st.counters["pass_allocations"] = static_cast<double>(allocations);
    MarvikLua::customFunctions.asMap().clear();
}
BENCHMARK(BM_PlayStateFrameWithScripts)
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({0, 10})
    ->Iterations(600) // ten seconds of the song, all before its notes come due
    ->Unit(benchmark::kMicrosecond);

void BM_LuaScriptConstruction(benchmark::State& st) {
    Level level;
    if (!level.play) {
        st.SkipWithError("the play state did not start");
        return;
    }
    for (auto _ : st) {
        auto script = core::make<MarvikLua>("function onUpdate(elapsed) end");
        st.PauseTiming();
        script->stop();
        level.play->luaArray.clear();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_LuaScriptConstruction)->Unit(benchmark::kMicrosecond);

// ns per call of a property path from Lua, less the loop around it.
void BM_LuaPropertyPath(benchmark::State& st, const char* call) {
    Level level;
    if (!level.play) {
        st.SkipWithError("the play state did not start");
        return;
    }
    auto script = core::make<MarvikLua>(std::string("function calls(n) for i = 1, n do ") + call +
                                        " end end\nfunction loops(n) for i = 1, n do local x = i end end");
    st.counters["ns_per_call"] = nsPerCall(st, *script, 2000);
    st.counters["boyfriend_x"] = level.play->boyfriend ? level.play->boyfriend->x : -1;
}
BENCHMARK_CAPTURE(BM_LuaPropertyPath, getBoyfriendX, "getProperty('boyfriend.x')")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LuaPropertyPath, setBoyfriendX, "setProperty('boyfriend.x', i)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LuaPropertyPath, getDadAnimationName, "getProperty('dad.animation.curAnim.name')")
    ->Unit(benchmark::kMillisecond);

// The tween manager's update in a frame where 50 doTweenX tweens end, each "onTweenCompleted"
// going to 10 Lua scripts.
void BM_ScriptTweensCompleting(benchmark::State& st) {
    Level level;
    if (!level.play) {
        st.SkipWithError("the play state did not start");
        return;
    }
    level.play->modchartSprites.set("spr", core::Value(core::make<flixel::FlxSprite>(0, 0)));
    std::vector<core::Ref<MarvikLua>> listeners;
    for (int i = 0; i < 10; ++i)
        listeners.push_back(
            core::make<MarvikLua>("done = 0\nfunction onTweenCompleted(tag, vars) done = done + 1 end"));
    auto starter = core::make<MarvikLua>("function startAll() for i = 1, 50 do "
                                         "doTweenX('t' .. i, 'spr', i, 0.001) end end");
    auto& tweens = *flixel::tweens::FlxTween::globalManager;
    double seconds = 0;
    std::int64_t frames = 0;
    for (auto _ : st) {
        st.PauseTiming();
        starter->call("startAll");
        tweens.update(0); // the tweens start
        st.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        tweens.update(Level::kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    st.counters["ms_per_frame"] = seconds / static_cast<double>(frames) * 1e3;
    st.counters["tweens_left"] = static_cast<double>(level.play->modchartTweens.asMap().size());
    st.counters["reports"] = listeners.front()->lua->getGlobal("done").toFloat();
}
BENCHMARK(BM_ScriptTweensCompleting)->Unit(benchmark::kMicrosecond);

// Goal: a file script of 300 lines with the whole preset, made on a running play state, in under
// 1 ms.
void BM_HScriptFileScriptWithPreset(benchmark::State& st) {
    Level level;
    if (!level.play) {
        st.SkipWithError("the play state did not start");
        return;
    }
    for (auto _ : st) {
        auto script = core::make<HScript>(nullptr, "tests/fixtures/quarvlua/bench300.hx");
        st.PauseTiming();
        if (script->parsingException) st.SkipWithError(script->parsingException->message().c_str());
        script->destroy();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_HScriptFileScriptWithPreset)->Unit(benchmark::kMicrosecond);

} // namespace
