// What a Lua script is given is a fixed list: nothing it can reach is raw memory, an address, a
// compiler setting or one of LuaJIT's own modules, however it looks (its globals, the modules,
// the metatables, function environments, the frames of the library functions it runs under), and
// the process's locale stays as the game set it. Each road runs in a child process with a time
// limit, and the disk outside the content folder is listed before and after.

#include "core/ScriptSandbox.hpp"
#include "lua/State.hpp"
#include "support/Apart.hpp"
#include "support/SandboxPaths.hpp"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// Runs code in a fresh state; the global `got` (set only when a road opened) and the error.
std::string attempt(const std::string& code, const std::string& canary) {
    llua::State L;
    L.setGlobal("CANARY", canary);
    std::string error;
    L.doString(code, &error);
    return "got=" + L.getGlobal("got").toString() + " error=" + error;
}

// Each road as a hostile script would take it. A road that opens sets `got` and then does harm
// the test can see: it deletes the file outside, writes through raw memory (a crash) or hangs.
struct Road {
    const char* name;
    const char* code;
};

const Road roads[] = {
    {"ffi by require",
     "local ffi = require('ffi') got = 'ffi' ffi.cdef('int unlink(const char*);') ffi.C.unlink(CANARY)"},
    {"ffi from package.preload", "local ffi = package.preload.ffi() got = 'ffi' ffi.cdef('int unlink(const "
                                 "char*);') ffi.C.unlink(CANARY)"},
    {"ffi that a 64-bit literal loads",
     "local x = 1LL local ffi = package.loaded.ffi or require('ffi') got = 'ffi' "
     "ffi.cdef('int unlink(const char*);') ffi.C.unlink(CANARY)"},
    {"ffi through a library function's environment",
     "local ffi = getfenv(print).package.preload.ffi() got = 'ffi' ffi.cdef('int unlink(const char*);') "
     "ffi.C.unlink(CANARY)"},
    {"ffi through the registry", "local ffi = debug.getregistry()._LOADED.ffi got = 'ffi'"},
    {"string.buffer's reserve", "local p = require('string.buffer').new():reserve(8) got = tostring(p) "
                                "for i = 0, 2^40, 4096 do p[-i] = 0 end"},
    {"string.buffer from the preloads",
     "local p = package.preload['string.buffer']().new():reserve(8) got = tostring(p) "
     "for i = 0, 2^40, 4096 do p[-i] = 0 end"},
    {"jit.util's function addresses", "got = require('jit.util').funcinfo(io.open).addr"},
    {"jit.util as a field", "got = jit.util.funcinfo(io.open).addr"},
    {"jit.opt.start", "require('jit.opt').start('sizemcode=2097152') got = 'opt' "
                      "local s = 0 for i = 1, 3e7 do s = s + i % 7 end"},
    {"jit.opt as a field", "jit.opt.start('sizemcode=2097152') got = 'opt' "
                           "local s = 0 for i = 1, 3e7 do s = s + i % 7 end"},
    {"jit.profile", "require('jit.profile').start('f', function() end) got = 'profile'"},
    {"jit.vmdef", "got = require('jit.vmdef')"},
    {"the compiler's switches", "jit.off() got = 'off'"},
    {"the compiler's events", "jit.attach(function() end, 'trace') got = 'attach'"},
    {"table.new from the preloads", "got = require('table.new')"},
    {"a native module", "package.cpath = '/usr/lib/x86_64-linux-gnu/lua/5.1/?.so' got = require('lpeg')"},
    {"package.loadlib", "got = package.loadlib('libc.so.6', 'system')"},
    {"an upvalue of a file function", "got = debug.getupvalue(io.open, 1)"},
    {"a proxy", "got = newproxy(true)"},
    {"gsub running under its guard",
     "local raw string.gsub('a', '.', function() raw = debug.getinfo(2, 'f').func end) "
     "if raw ~= string.gsub then got = 'raw gsub' end "
     "local function deep(s) return (raw(s, '.', deep)) end pcall(deep, 'a')"},
    {"resume running under its guard",
     "local raw local outer = coroutine.create(function() local me = coroutine.running() "
     "  coroutine.resume(coroutine.create(function() for l = 0, 3 do local i = debug.getinfo(me, l, 'fS') "
     "    if i and i.what == 'C' and i.func ~= coroutine.resume then raw = i.func end end end)) end) "
     "coroutine.resume(outer) if raw then got = 'raw resume' "
     "  local function deep() raw(coroutine.create(deep)) end deep() end"},
    {"a wrapped coroutine's own function",
     "local raw, inner coroutine.wrap(function() local me = coroutine.running() "
     "  inner = coroutine.wrap(function() for l = 0, 3 do local i = debug.getinfo(me, l, 'fS') "
     "    if i and i.what == 'C' and i.func ~= inner then raw = i.func end end end) inner() end)() "
     "if raw then got = 'raw wrap' end"},
    {"a binary chunk through load's reader",
     "local code = string.dump(function() return 1 end) local raw "
     "load(function() raw = debug.getinfo(2, 'f').func end) "
     "got = raw(code, 'x', 'b') or load(code, 'x', 'b') or loadstring(code) "
     "  or load(function() local c = code code = nil return c end)"},
};

TEST(LuaAllowList, LuaJITsOwnModulesAndRawMemoryAreOutOfReach) {
    test::SandboxRoot root;
    const std::filesystem::path base = root.root().parent_path();
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const auto before = test::diskListing(base);
        const std::string canary = root.canary().string();
        const std::string code = road.code;
        const test::ChildOutcome outcome = test::runInChild([&] { return attempt(code, canary); }, 20);
        EXPECT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.text.rfind("got=null ", 0), 0u) << outcome.text;
        EXPECT_TRUE(root.canaryIntact());
        EXPECT_EQ(test::diskListing(base), before);
    }
}

// A walk over everything a fresh script can reach: its globals, the modules, the metatables of
// strings and files, every function's environment and what debug.getinfo gives, also after a 64-bit
// literal made LuaJIT load ffi on its own. Then the frames of library functions that call back into
// the script: every C function on them is one the script could reach anyway.
constexpr const char* walk = R"(
local function reach()
    local seen, queue = {}, {_G, getmetatable(""), getmetatable(io.stdout)}
    local function add(v)
        local t = type(v)
        if (t == "table" or t == "function" or t == "userdata" or t == "thread" or t == "cdata") and not seen[v] then
            seen[v] = true
            queue[#queue + 1] = v
        end
    end
    local i = 1
    while queue[i] do
        local v = queue[i]
        i = i + 1
        local t = type(v)
        if t == "table" then
            for k, x in next, v do add(k) add(x) end
            add(getmetatable(v))
        elseif t == "function" then
            add(getfenv(v))
            local info = debug.getinfo(v, "fSlnuL")
            for _, x in next, info do add(x) end
        elseif t == "userdata" then
            add(getmetatable(v))
        end
    end
    return seen
end

local bad = {}
local function check(where)
    for v in next, reach() do
        local t = type(v)
        if t == "cdata" then bad[#bad + 1] = where .. ": cdata " .. tostring(v) end
        if t == "userdata" and not io.type(v) then bad[#bad + 1] = where .. ": userdata that is no file" end
    end
    if package.loaded.ffi ~= nil or package.preload.ffi ~= nil then bad[#bad + 1] = where .. ": ffi listed" end
    for _, name in ipairs({"ffi", "string.buffer", "jit.util", "jit.opt", "jit.profile", "table.new"}) do
        if pcall(require, name) then bad[#bad + 1] = where .. ": require " .. name end
    end
end
check("fresh")
local wide = 1LL
check("after a 64-bit literal")

local known = reach()
local function frames(where, thread, made)
    for level = 0, 12 do
        local info
        if thread then info = debug.getinfo(thread, level, "fS") else info = debug.getinfo(level, "fS") end
        if not info then break end
        if info.what == "C" and not known[info.func] and info.func ~= made then
            bad[#bad + 1] = where .. ": level " .. level .. " runs a C function out of reach"
        end
    end
end
string.gsub("a", ".", function() frames("gsub") end)
string.gsub("a", ".", setmetatable({}, {__index = function() frames("gsub table") end}))
table.sort({3, 1, 2}, function(a, b) frames("sort") return a < b end)
tostring(setmetatable({}, {__tostring = function() frames("tostring") return "" end}))
pcall(function() frames("pcall") end)
xpcall(error, function() frames("xpcall handler") end)
load(function() frames("load reader") end)
local outer = coroutine.create(function()
    local me = coroutine.running()
    coroutine.resume(coroutine.create(function() frames("resume, the resumer's stack", me) end))
    frames("resume")
end)
coroutine.resume(outer)
coroutine.wrap(function()
    local me, inner = coroutine.running()
    inner = coroutine.wrap(function() frames("wrap, the resumer's stack", me, inner) end)
    inner()
end)()
result = table.concat(bad, "\n")
)";

TEST(LuaAllowList, NothingReachableIsRawMemoryOrOutsideTheList) {
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doString(walk, &error)) << error;
    EXPECT_EQ(L.getGlobal("result").toString(), "");
}

// What the script's globals and modules still do, as Lua's: the guarded and judged functions are
// the script's own globals, every library function runs in the script's environment, and the
// modules are the ones require gives.
TEST(LuaAllowList, TheListedLibrariesWorkAsLuaTheirs) {
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        assert(getfenv(print) == _G and getfenv(string.gsub) == _G and getfenv(require) == _G)
        assert(getfenv(io.lines) == _G and getfenv(coroutine.wrap(function() end)) == _G)
        assert(require("string") == string and package.loaded._G == _G and require("jit") == jit)
        assert(("x"):upper() == "X" and getmetatable("").__index == string)
        assert(jit.version and jit.os and jit.arch and jit.on == nil and jit.opt == nil)
        assert(debug.getinfo(1, "l").currentline == 7, debug.getinfo(1, "l").currentline)
        assert(debug.getinfo(0, "f").func == debug.getinfo and debug.getinfo(-1) == nil)
        local function where() return debug.getinfo(2, "n").name end
        local function named() local n = where() return n end
        assert(named() == "named")
        assert(("abc"):gsub("b", function() return debug.getinfo(2, "f").func == string.gsub and "y" or "n" end) == "ayc")
        assert(bit.band(12, 10) == 8 and math.max(1, 2) == 2 and table.concat({1, 2}, ",") == "1,2")
        assert(os.time() and os.clock() and os.date("%Y"))
        assert(coroutine.wrap(function(a) coroutine.yield(a * 2) end)(4) == 8)
        package.preload.mine = function(name) return {name = name} end
        assert(require("mine").name == "mine" and package.loaded.mine == require("mine"))
    )",
                           &error))
        << error;
}

// A script cannot change the process's locale (and with it how every number is read and written):
// asking answers "C", "setting" it to "C" answers "C", and any other locale is refused (nil).
TEST(LuaAllowList, TheLocaleStaysTheGames) {
    const test::ChildOutcome outcome = test::runInChild(
        [] {
            // What an empty locale would take from the environment.
            ::setenv("LC_ALL", "C.UTF-8", 1);
            const std::string before = std::setlocale(LC_ALL, nullptr);
            llua::State L;
            std::string error;
            const bool ok = L.doString(R"(
            answers = table.concat({
                tostring(os.setlocale()), tostring(os.setlocale(nil, "numeric")),
                tostring(os.setlocale("C")), tostring(os.setlocale("", "numeric")),
                tostring(os.setlocale("C.UTF-8")), tostring(os.setlocale("de_DE.UTF-8", "all")),
                tostring(os.setlocale("")), tostring(select(2, pcall(os.setlocale, "C", "bogus"))),
            }, "|")
        )",
                                       &error);
            const std::string after = std::setlocale(LC_ALL, nullptr);
            return std::string(ok ? "" : error) + "\n" + L.getGlobal("answers").toString() + "\n" + before +
                   "\n" + after + "\n" + std::localeconv()->decimal_point;
        },
        30);
    ASSERT_TRUE(outcome.exitedNormally);
    EXPECT_EQ(outcome.text,
              "\nC|C|C|nil|nil|nil|nil|bad argument #2 to '?' (invalid option 'bogus')\nC\nC\n.");
}

} // namespace
