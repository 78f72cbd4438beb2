// Where a script's path is allowed, Lua's own functions answer as LuaJIT's do: the same values,
// messages and modes, side by side with a plain LuaJIT state running the same code in the same
// folder (its search path set to ours, and without its native searchers).

#include "lua/State.hpp"
#include "support/SandboxPaths.hpp"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Every value the chunk returned, as text, or the error it raised.
std::string answers(lua_State* L, int status) {
    std::string out;
    if (status != 0) {
        out = std::string("raised ") + (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_settop(L, 0);
        return out;
    }
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (i > 1) out += " | ";
        switch (lua_type(L, i)) {
        case LUA_TNIL:
            out += "nil";
            break;
        case LUA_TBOOLEAN:
            out += lua_toboolean(L, i) ? "true" : "false";
            break;
        case LUA_TNUMBER:
        case LUA_TSTRING:
            out += lua_tostring(L, i);
            break;
        default:
            out += lua_typename(L, lua_type(L, i));
        }
    }
    lua_settop(L, 0);
    return out;
}

std::string stock(lua_State* L, const std::string& code) {
    int status = luaL_loadbuffer(L, code.data(), code.size(), "=case");
    if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    return answers(L, status);
}

std::string ours(llua::State& L, const std::string& code) {
    int status = L.loadString(code, "=case");
    if (status == 0) status = L.pcall(0, LUA_MULTRET);
    return answers(L.raw(), status);
}

TEST(LuaMessages, AllowedPathsAnswerAsStockLuaJIT) {
    test::SandboxRoot root;
    const std::pair<const char*, const char*> files[] = {
        {"mods/broken.lua", "this is not lua"},
        {"mods/m.lua", "return ..."},
        {"mods/two.lua", "return 1, value"},
        {"mods/text.lua", "return 'text'"},
    };
    for (const auto& [name, text] : files)
        std::ofstream(root.root() / name) << text;
    const char* cases[] = {
        "return pcall(require, 'mods.broken')",
        "return pcall(require, 'mods.none')",
        "return require('mods.m'), package.loaded['mods.m']",
        "return select('#', require('mods.two'))",
        "return load('return 1', 'c', 'b')",
        "return load('return 1', '=c', 'b')",
        "return loadstring('return 1', 'c', 'b')",
        "return load(function() return nil end, 'c', 'b')",
        "return load(string.dump(function() end), 'c', 't')",
        "return loadfile('mods/text.lua', 'b')",
        "return loadfile('mods/text.lua', 't')()",
        "return loadfile('mods/broken.lua')",
        "return pcall(dofile, 'mods/broken.lua')",
        "value = 2 return dofile('mods/two.lua')",
        "return load('x x')",
        "return load('x x', '=name')",
        "return load(function() return {} end)",
        "return load(function() error('rd') end)",
        "local f = load('return ...', '=c', 't', {}) return f(1, 2)",
        "return pcall(load)",
        "return pcall(require)",
        "package.preload.p = function(...) return ... end return require('p')",
        "package.preload.loop = function() return require('loop') end return pcall(require, 'loop')",
        "package.loaded.f = false return pcall(require, 'f')",
        "return os.setlocale(), os.setlocale('C'), os.setlocale(nil, 'numeric')",
        "return pcall(os.setlocale, 'C', 'bogus')",
        "local i = debug.getinfo(1, 'Sl') return i.currentline, i.short_src, i.what, i.source",
        "return debug.getinfo(0, 'f').func == debug.getinfo, debug.getinfo(-1), debug.getinfo(60)",
        "local function f() return debug.getinfo(2, 'l').currentline end return f()",
        "return pcall(debug.getinfo, 1, 'x')",
        "return pcall(debug.getinfo, 'x')",
    };

    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(root.root());
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    stock(plain, "package.path = './?.lua;./?/init.lua' package.cpath = '' "
                 "package.loaders[3] = nil package.loaders[4] = nil");
    llua::State sandboxed;
    for (const char* code : cases)
        EXPECT_EQ(ours(sandboxed, code), stock(plain, code)) << code;
    lua_close(plain);
    std::filesystem::current_path(cwd);
}

} // namespace
