// A host function that adds two numbers, called 1,000,000 times from a Lua loop: through the
// binding content scripts use (Lua_helper.add_callback and the game's dispatcher) and as a bare
// lua_CFunction in the same LuaJIT. Prints "luacall ours NS" and "luacall bare NS" per call.
#include "lua/Lua_helper.hpp"
#include "lua/State.hpp"
#include "quarvlua/CallbackHandler.hpp"

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int kCalls = 1000000;

const char* kLoop = "local s = 0 for i = 1, 1000000 do s = add(s, 1) end return s";

int bareAdd(lua_State* L) {
    lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
    return 1;
}

double timeLoop(llua::State& state) {
    auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!state.doString(kLoop, &error)) std::fprintf(stderr, "lua: %s\n", error.c_str());
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
}

} // namespace

int main() {
    quarvlua::CallbackHandler::install();
    double ours = 1e30, bare = 1e30;
    for (int run = 0; run < 3; ++run) {
        {
            llua::State state;
            llua::Lua_helper::add_callback(state, "add", [](core::Args args) {
                return core::Value(args[0].toFloat() + args[1].toFloat());
            });
            ours = std::min(ours, timeLoop(state));
        }
        {
            llua::State state;
            lua_pushcfunction(state.raw(), bareAdd);
            lua_setglobal(state.raw(), "add");
            bare = std::min(bare, timeLoop(state));
        }
    }
    std::printf("luacall ours %.1f\nluacall bare %.1f\n", ours, bare);
    return 0;
}
