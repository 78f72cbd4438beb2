#include "core/FileSystem.hpp"
#include "core/ScriptNesting.hpp"
#include "core/ScriptSandbox.hpp"
#include "lua/Lua_helper.hpp"
#include "lua/State.hpp"
#include "support/SandboxPaths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(LuaState, SandboxRemovesShellExitNativeCodeAndFfi) {
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        assert(os.execute == nil and os.exit == nil and io.popen == nil)
        assert(package.loadlib == nil)
        assert(not pcall(require, "ffi"))
        assert(#package.loaders == 2)
        assert(debug.getregistry == nil and debug.traceback ~= nil)
        assert(type(os.time()) == "number" and type(os.clock()) == "number")
        assert(string.format("%d", 5) == "5" and bit.band(6, 3) == 2 and math.floor(1.5) == 1)
        assert(jit ~= nil and table.concat({1, 2}, ",") == "1,2")
    )", &error)) << error;
}

TEST(LuaState, BinaryChunksAreRefused) {
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        local code = string.dump(function() return 1 end)
        assert(load(code) == nil)
        assert(loadstring(code) == nil)
        assert(load("return 2")() == 2)
    )", &error)) << error;
    std::string binary = "\x1bLJ";
    EXPECT_NE(L.loadString(binary), llua::State::Ok);
    L.pop();
}

TEST(LuaState, FileAccessFromScriptsIsConfined) {
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        assert(io.open("/etc/passwd") == nil)
        assert(io.open("../outside.txt") == nil)
        assert(io.open("assets/x.txt", "w") == nil)
        assert(os.remove("/tmp/anything") == nil)
        assert(os.rename("assets/a", "mods/b") == nil)
        assert(loadfile("/etc/hosts") == nil)
        assert(not pcall(io.lines, "/etc/passwd"))
    )", &error)) << error;
    EXPECT_TRUE(core::ScriptSandbox::allowFileAccess("mods/x/data.txt", true));
    EXPECT_TRUE(core::ScriptSandbox::allowFileAccess("./assets/a.txt", false));
    EXPECT_FALSE(core::ScriptSandbox::allowFileAccess("assets/a.txt", true));
}

// HScript's File answers the same table (see the HScript sandbox tests).
TEST(LuaState, IoOpenAnswersTheSharedPathTable) {
    test::SandboxRoot root;
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        function try(path, mode)
          local f, e = io.open(path, mode)
          if f then f:close() return "ok" end
          return e
        end
    )", &error)) << error;
    for (const test::SandboxPath& c : test::sandboxPaths) {
        std::string denied = std::string(c.path) + ": Permission denied";
        core::Value readArgs[] = {c.path, "r"};
        std::string read = L.callGlobal("try", readArgs).value.toString();
        EXPECT_TRUE(c.read ? read != denied : read == denied) << c.path << ": " << read;
        core::Value writeArgs[] = {c.path, "w"};
        EXPECT_EQ(L.callGlobal("try", writeArgs).value.toString(), c.write ? "ok" : denied) << c.path;
    }
    EXPECT_TRUE(root.canaryIntact());
}

// The originals take a number as a file name: io.open(12345, "w") made a file "12345".
TEST(LuaState, IoTakesOnlyTextAsAPath) {
    test::SandboxRoot root;
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        local f, e = io.open(12345, "w")
        assert(f == nil and e == "12345: Permission denied", e)
        assert(io.open(12345) == nil)
        assert(io.open({}) == nil)
        local ok, err = pcall(io.output, 12345)
        assert(not ok and err:find("Permission denied"), err)
        ok, err = pcall(io.input, 12345)
        assert(not ok and err:find("Permission denied"), err)
        assert(not pcall(io.lines, 12345))
        assert(os.remove(12345) == nil)
        assert(io.output() == io.stdout)
    )",
                           &error))
        << error;
    EXPECT_FALSE(std::filesystem::exists("12345"));
    EXPECT_FALSE(std::filesystem::exists(root.root() / "12345"));
    EXPECT_FALSE(std::filesystem::exists(root.root() / "mods" / "12345"));
}

TEST(LuaState, LoadsFilesAndReportsErrors) {
    auto dir = std::filesystem::temp_directory_path() / ("lua_state_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "script.lua").string();
    ASSERT_TRUE(core::FileSystem::saveContent(path, "value = 7\nfunction add(a, b) return a + b end"));
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doFile(path, &error)) << error;
    EXPECT_EQ(L.getGlobal("value"), core::Value(7));
    core::Value args[] = {2, 3};
    auto r = L.callGlobal("add", args);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.value, core::Value(5));

    auto missing = L.callGlobal("nothere", {});
    EXPECT_EQ(missing.status, -1);
    EXPECT_EQ(missing.type, llua::State::Nil);
    auto number = L.callGlobal("value", {});
    EXPECT_EQ(number.type, llua::State::Number);

    EXPECT_FALSE(L.doString("this is not lua", &error));
    EXPECT_NE(error.find("expected near"), std::string::npos) << error;
    EXPECT_FALSE(L.doString("error({})", &error));
    EXPECT_EQ(error, "(error object is a table value)");
    EXPECT_EQ(L.top(), 0);
    std::filesystem::remove_all(dir);
}

TEST(LuaState, StatusTexts) {
    EXPECT_EQ(llua::State::statusText(2), "Runtime Error");
    EXPECT_EQ(llua::State::statusText(4), "Memory Allocation Error");
    EXPECT_EQ(llua::State::statusText(5), "Critical Error");
    EXPECT_EQ(llua::State::statusText(3), "Unknown Error");
}

} // namespace

namespace {

// Runs `body` in a forked child: true when it returned true, false when it failed or crashed.
bool apart(const std::function<bool()>& body) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGSEGV, SIG_DFL);
        std::signal(SIGBUS, SIG_DFL);
        ::alarm(30);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Library functions that call back into Lua run natively, and LuaJIT does not count them: without
// a check of the native stack left, endless recursion through them crashes instead of erring.
TEST(LuaState, RecursionThroughLibraryCallbacksIsAnErrorNotACrash) {
    const char* cases[] = {
        "local function g(s) return (s:gsub('.', g)) end g('aa')",
        "local r; r = setmetatable({}, {__index = function() return ('a'):gsub('a', r) end}); ('a'):gsub('a', r)",
        "local function f() coroutine.wrap(f)() end f()",
        "local function f() local ok, e = coroutine.resume(coroutine.create(f)); if not ok then error(e, 0) end end f()",
    };
    for (const char* code : cases) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(apart([code] {
            llua::State L;
            std::string error;
            const bool ok = L.doString(code, &error);
            // Afterwards the state works as before.
            std::string after;
            return !ok && error.find("overflow") != std::string::npos &&
                   L.doString("assert(('ab'):gsub('b', function() return 'c' end) == 'ac')", &after) &&
                   L.doString("assert(coroutine.wrap(function(a) coroutine.yield(a + 1) end)(1) == 2)", &after);
        }));
    }
}

// A host function that runs the script's own function again: one state calling itself through
// the host stops at the nesting limit with "Stack overflow" as the failed call's error.
TEST(LuaState, CallsThroughTheHostStopAtTheNestingLimit) {
    EXPECT_TRUE(apart([] {
        llua::State L;
        int deepest = 0;
        std::string innermost;
        llua::Lua_helper::add_callback(L, "again", [&](core::Args a) {
            deepest = std::max(deepest, a.empty() ? 0 : a[0].toInt());
            const core::Value next(deepest + 1);
            llua::State::CallResult r = L.callGlobal("f", core::Args(&next, 1));
            if (!r.ok() && innermost.empty()) innermost = r.error;
            return core::Value();
        });
        std::string error;
        if (!L.doString("function f(n) again(n) end", &error)) return false;
        const core::Value first(1);
        const llua::State::CallResult r = L.callGlobal("f", core::Args(&first, 1));
        return r.ok() && innermost == "Stack overflow" && deepest == core::ScriptNesting::maxDepth &&
               core::ScriptNesting::depth() == 0 && !core::ScriptNesting::overflowing() && L.isOpen();
    }));
}

} // namespace
