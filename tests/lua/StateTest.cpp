/*
 * Exercises a sandboxed Lua state from the host side: what scripts can still call, which paths and
 * chunk formats they reach, and how errors, memory exhaustion and endless recursion come back.
 * Tests run Lua text in a fresh llua::State through doString, doFile or callGlobal, then read the
 * return value, the error string or a global the script set. An assert that fails inside the Lua
 * text makes doString return false, and its message is printed by the C++ check around it. Tests
 * that need a real folder tree create a test::SandboxRoot before any script runs. Cases that could
 * take the process down run in a child process.
 */
#include "core/FileSystem.hpp"
#include "core/ScriptNesting.hpp"
#include "core/ScriptSandbox.hpp"
#include "lua/Lua_helper.hpp"
#include "lua/State.hpp"
#include "support/SandboxPaths.hpp"
#include "support/Sanitizers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every entry below `top` as it is on disk: folders, files with their text, links with where
// they point (never followed).
std::map<std::string, std::string> listing(const fs::path& top) {
    // A sorted map makes two listings comparable with ==, whatever order the directory iterator
    // returns entries in.
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top)) {
        const std::string name = e.path().lexically_relative(top).string();
        // The link test must come first: is_directory follows links, so a link to a folder would
        // be listed as "/", and a link to a file would be listed with its target's text.
        if (e.is_symlink()) out[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) out[name] = "/";
        else out[name] = core::FileSystem::getContent(e.path().string()).value_or("<unreadable>");
    }
    return out;
}

// The most this process has held in memory so far (VmHWM), in bytes.
std::uint64_t peakResident() {
    // The line looks like "VmHWM:   2048 kB". substr(6) drops the label, stoull skips the blanks
    // and stops at the unit, and 2048 * 1024 gives 2097152 bytes. Without such a file or line the
    // result is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// Checks both sides of the sandbox: the removed functions are nil, while ordinary library calls
// still give their usual results. Stock LuaJIT has four entries in package.loaders and can load
// ffi through require; here two entries are left and requiring ffi must raise an error.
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

// A proxy's __gc ran wherever the collector stepped, also in host code outside any protected
// call, where its error escaped into the game's own frames (LuaJIT's panic ends the process).
TEST(LuaState, AFinalizerErrorCannotEndTheProcess) {
    // The body runs in a child process. The proxy becomes garbage at once, and each setGlobal
    // replaces a 1 MiB string, so 64 MiB pass through the heap and the collector has to step
    // outside any pcall. Exit code 0 is reached only if the finalizer's error did not end the
    // child first. std::exit does not destroy locals, so closing the state plays no part in the
    // result.
    EXPECT_EXIT(
        {
            llua::State L;
            L.doString("local p = newproxy(true) getmetatable(p).__gc = function() error('boom') end "
                       "p = nil");
            for (int i = 0; i < 64; ++i)
                L.setGlobal("filler", std::string(1 << 20, 'x'));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Bytecode made by string.dump must be refused by load and loadstring, which answer nil, while
// load still compiles source text. The host's own loadString has to refuse it too.
TEST(LuaState, BinaryChunksAreRefused) {
    llua::State L;
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        local code = string.dump(function() return 1 end)
        assert(load(code) == nil)
        assert(loadstring(code) == nil)
        assert(load("return 2")() == 2)
    )", &error)) << error;
    // LuaJIT bytecode starts with ESC, L, J. The hex escape ends before the L, which is no hex
    // digit, so this string is exactly these three bytes. The failed load leaves one value on the
    // stack, which the pop below takes off.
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
    // The second argument asks for writing. The file under mods may be written, the one under
    // assets may only be read, and a leading "./" does not change the answer.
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
    // Each row is tried for reading first and then for writing, and a refusal must have exactly
    // the text "<path>: Permission denied".
    for (const test::SandboxPath& c : test::sandboxPaths) {
        std::string denied = std::string(c.path) + ": Permission denied";
        core::Value readArgs[] = {c.path, "r"};
        std::string read = L.callGlobal("try", readArgs).value.toString();
        // An allowed read may still fail because the file does not exist, so it only has to differ
        // from the refusal. An allowed write creates the file and must therefore answer "ok".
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
    // io.open reports the refusal as nil plus a message, while io.output and io.input raise it.
    // The last assert shows that the refused io.output left the default output on stdout.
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
    // A relative name lands in whichever folder it is resolved against, so the working directory,
    // the root and its mods folder are all looked at.
    EXPECT_FALSE(std::filesystem::exists("12345"));
    EXPECT_FALSE(std::filesystem::exists(root.root() / "12345"));
    EXPECT_FALSE(std::filesystem::exists(root.root() / "mods" / "12345"));
}

// Roads out that went through something the script can replace: a string method judging the mode,
// the file close between judging and loading a module, an anonymous file. The disk beside and
// inside the root must be as it was, and the outside script must not have run.
TEST(LuaState, FileChecksIgnoreWhatTheScriptReplaces) {
    struct Road {
        const char* name;
        const char* code; // sets `result`
    };
    const Road roads[] = {
        {"string.find replaced, then writes",
         R"(string.find = function() end
            local a, b = io.open("assets/a.txt", "w"), io.open("new.txt", "a+")
            if a then a:write("replaced") a:close() end
            if b then b:write("made") b:close() end
            result = tostring(a == nil and b == nil))"},
        {"string metatable replaced, then writes",
         R"(getmetatable("").__index = setmetatable({find = function() end}, {__index = string})
            local opened = 0
            for _, mode in ipairs({"w", "a", "r+", "w+", "wb"}) do
              local f = io.open("assets/a.txt", mode)
              if f then opened = opened + 1 f:write("replaced") f:close() end
            end
            local out = pcall(io.output, "assets/a.txt")
            result = opened .. tostring(out))"},
        {"file close swaps the module folders under require",
         R"(local meta = getmetatable(io.stdout)
            local methods = type(meta.__index) == "table" and meta.__index or meta
            local close = methods.close
            methods.close = function(f)
              os.rename("mods/a", "mods/c")
              os.rename("mods/b", "mods/a")
              return close(f)
            end
            package.path = "mods/a/?.lua"
            require("m")
            result = tostring(good))"},
        {"loaders that read the module through a link",
         R"(package.path = "mods/b/?.lua"
            local ok = pcall(require, "m")
            local f, e = loadfile("mods/b/m.lua")
            local d = pcall(dofile, "mods/b/m.lua")
            result = tostring(ok) .. " " .. tostring(f) .. " " .. tostring(d))"},
        {"io.tmpfile", R"(result = tostring(io.tmpfile) .. " " .. tostring(pcall(io.tmpfile)))"},
    };
    // "0false" is the number of files opened, 0, followed by the pcall result for io.output.
    // "false nil false" means that require raised, loadfile returned nil and dofile raised. The
    // names must match those in `roads`, because expected.at throws for an unknown one.
    const std::map<std::string, std::string> expected = {
        {"string.find replaced, then writes", "true"},
        {"string metatable replaced, then writes", "0false"},
        {"file close swaps the module folders under require", "true"},
        {"loaders that read the module through a link", "false nil false"},
        {"io.tmpfile", "nil false"},
    };
    for (const Road& road : roads) {
        // Root and state are new for each road, since the scripts replace library functions and
        // try to rename folders, which would otherwise carry over into the next road.
        test::SandboxRoot root;
        // The listing starts one level above the root, so evil.lua, which lies outside the
        // sandbox, is covered as well.
        const fs::path base = root.root().parent_path();
        fs::create_directories(root.root() / "mods" / "a");
        fs::create_directories(root.root() / "mods" / "b");
        ASSERT_TRUE(core::FileSystem::saveContent((base / "evil.lua").string(), "escaped = true"));
        ASSERT_TRUE(core::FileSystem::saveContent((root.root() / "mods/a/m.lua").string(), "good = true"));
        // mods/b holds a module of the same name that is really a link to the outside script.
        // Swapping mods/a and mods/b in the middle of a require would make mods/a/m.lua lead
        // there.
        fs::create_symlink(base / "evil.lua", root.root() / "mods/b/m.lua");
        const auto before = listing(base);

        llua::State L;
        std::string error;
        EXPECT_TRUE(L.doString(road.code, &error)) << road.name << ": " << error;
        EXPECT_EQ(L.getGlobal("result").toString(), expected.at(road.name)) << road.name;
        // evil.lua does nothing but set `escaped`, so a null global means it never ran in this
        // state.
        EXPECT_TRUE(L.getGlobal("escaped").isNull()) << road.name << ": the outside script ran";
        // Equal listings rule out new files, changed text, renamed folders and links that point
        // elsewhere.
        EXPECT_EQ(listing(base), before) << road.name;
        EXPECT_TRUE(root.canaryIntact()) << road.name;
    }
}

// The loaders answer allowed paths as Lua's own do: values, environments, names and messages.
TEST(LuaState, LoadersReadAllowedFilesAsLuaDoes) {
    test::SandboxRoot root;
    // m.lua counts its own runs and returns the name it was required by. sub.lua begins with a
    // "#!" line that the loader has to skip. two.lua returns a second value taken from its
    // environment, which tells the global `value` from one passed to loadfile.
    const std::pair<const char*, const char*> files[] = {
        {"mods/a/m.lua", "loads = (loads or 0) + 1 return {name = ...}"},
        {"mods/a/m/sub.lua", "#!/usr/bin/env lua\nreturn 'sub'"},
        {"mods/a/two.lua", "return 1, value"},
        {"mods/a/broken.lua", "this is not lua"},
    };
    for (const auto& [name, text] : files) {
        fs::create_directories((root.root() / name).parent_path());
        ASSERT_TRUE(core::FileSystem::saveContent((root.root() / name).string(), text));
    }
    const std::string disk = (root.root() / "mods/a/none.lua").string();
    llua::State L;
    // The message contains the absolute path, which differs from run to run, so it is built here
    // and handed to the script as a global for an exact comparison.
    L.setGlobal("missing", "cannot open " + disk + ": No such file or directory");
    std::string error;
    // loads == 1 after two requires shows that the second came from package.loaded. "m.sub" turns
    // its dot into a folder, giving mods/a/m/sub.lua. The global `value` is 2, so dofile returns 1
    // and 2, while the environment {value = 3} makes the loaded function return 3 in second place.
    ASSERT_TRUE(L.doString(R"(
        package.path = "mods/a/?.lua"
        assert(require("m").name == "m" and require("m") == package.loaded.m and loads == 1)
        assert(require("m.sub") == "sub")
        local ok, e = pcall(require, "none")
        assert(not ok and e:find("no file 'mods/a/none.lua'", 1, true), e)
        ok, e = pcall(require, "broken")
        assert(not ok and e:find("broken.lua:1:"), e)
        value = 2
        local a, b = dofile("mods/a/two.lua")
        assert(a == 1 and b == 2)
        local f = loadfile("mods/a/two.lua", "t", {value = 3})
        assert(select(2, f()) == 3)
        local none, why = loadfile("mods/a/none.lua")
        assert(none == nil and why == missing, why)
        ok, e = pcall(dofile, "mods/a/none.lua")
        assert(not ok and e:find(missing, 1, true), e)
        local out = io.open("mods/a/bin.luac", "wb")
        out:write(string.dump(function() end)) out:close()
        assert(loadfile("mods/a/bin.luac") == nil)
        local lines = {}
        for line in io.lines("assets/a.txt") do lines[#lines + 1] = line end
        assert(lines[1] == "asset")
    )", &error)) << error;
}

// A script that takes more memory than its budget gets a script error and its state goes on;
// the process never holds much more than one budget.
TEST(LuaState, HeapBudgetEndsRunawayScriptsWithAnError) {
    llua::Lua_helper::resetForTests();
    // Each case uses memory in a different way. The kept strings end in their index, because Lua
    // stores equal strings once. The concat table holds one 1 MiB string 1536 times, so only the
    // joined result is large. 2^27 numbers at 8 bytes take 1 GiB. In the last case the slots
    // already exist, so the growth comes from the strings the host function returns.
    const std::pair<const char*, const char*> cases[] = {
        {"2,048 strings of 1 MiB kept",
         "local t = {} for i = 1, 2048 do t[i] = string.rep('x', 1048576 - 8) .. i end"},
        {"one string.rep of 1.5 GiB", "local s = string.rep('x', 1536 * 1048576)"},
        {"table.concat of 1.5 GiB",
         "local t, s = {}, string.rep('x', 1048576) for i = 1, 1536 do t[i] = s end "
         "local r = table.concat(t)"},
        {"a table of 2^27 numbers", "local t = {} for i = 1, 2^27 do t[i] = i end"},
        {"host function results kept in slots made beforehand",
         "local t = {} for i = 1, 2048 do t[i] = false end for i = 1, 2048 do t[i] = big(i) end"},
    };
    for (const auto& [name, code] : cases) {
        llua::State L;
        // The argument is appended so that no two results are equal; equal strings would be
        // interned as one and take hardly any memory.
        llua::Lua_helper::add_callback(L, "big", [](core::Args args) {
            return core::Value(std::string(1 << 20, 'x') + args[0].toString());
        });
        std::string error;
        EXPECT_FALSE(L.doString(code, &error)) << name;
        EXPECT_NE(error.find("not enough memory"), std::string::npos) << name << ": " << error;
        // The peak covers the whole process and never falls, so this bound also holds for the
        // cases before it. It relies on each state being destroyed at the end of its turn.
        EXPECT_LT(peakResident(), llua::State::heapBudget + (200u << 20) + test::sanitizerMemorySlack) << name;
        // The state stays usable once the garbage is gone.
        ASSERT_TRUE(L.doString("for i = 1, 8 do collectgarbage() end x = #string.rep('y', 1000)", &error))
            << name << ": " << error;
        EXPECT_EQ(L.getGlobal("x"), core::Value(1000)) << name;
        // After eight full collections the heap must be under 16 MiB, which shows that what the
        // failed script had gathered was really released.
        EXPECT_LT(L.heapBytes(), std::size_t{16} << 20) << name;
    }
    llua::Lua_helper::resetForTests();
}

TEST(LuaState, LoadsFilesAndReportsErrors) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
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

    // Nothing is called when the global is not a function: a missing one gives status -1 and type
    // Nil, and `value`, which holds 7, is reported as a Number.
    auto missing = L.callGlobal("nothere", {});
    EXPECT_EQ(missing.status, -1);
    EXPECT_EQ(missing.type, llua::State::Nil);
    auto number = L.callGlobal("value", {});
    EXPECT_EQ(number.type, llua::State::Number);

    EXPECT_FALSE(L.doString("this is not lua", &error));
    EXPECT_NE(error.find("expected near"), std::string::npos) << error;
    // A table thrown as an error has no text of its own, so the message names its type instead.
    EXPECT_FALSE(L.doString("error({})", &error));
    EXPECT_EQ(error, "(error object is a table value)");
    // Nothing may be left on the Lua stack after the calls above, the failed ones included.
    EXPECT_EQ(L.top(), 0);
    std::filesystem::remove_all(dir);
}

// The numbers are Lua's own status codes. 3 is its syntax error code, which has no text here and
// falls through to "Unknown Error".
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
    // Output still in the buffer would be copied into the child and could appear twice.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // With the default handlers a crash ends the child by signal, which the parent sees as a
        // failure, and the alarm does the same for a child that hangs for 30 seconds. _exit skips
        // the exit handlers and static destructors inherited from the parent.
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
    // The recursion goes through a gsub callback, an __index function reached from a gsub table,
    // coroutine.wrap, and coroutine.resume. resume returns errors instead of raising them, so the
    // last case throws its error again at each level, with level 0 to leave the text unchanged.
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
            // The error must mention "overflow", and then the same state has to manage one more
            // gsub callback and one more coroutine.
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
        // Each level calls f with a number one higher: f(1) runs again(1), which calls f(2), and
        // so on until callGlobal refuses. The callback returns an empty value even then, so the
        // levels above finish normally and the outermost call is ok.
        llua::Lua_helper::add_callback(L, "again", [&](core::Args a) {
            deepest = std::max(deepest, a.empty() ? 0 : a[0].toInt());
            const core::Value next(deepest + 1);
            llua::State::CallResult r = L.callGlobal("f", core::Args(&next, 1));
            // The deepest call fails first, so only the first error is kept.
            if (!r.ok() && innermost.empty()) innermost = r.error;
            return core::Value();
        });
        std::string error;
        if (!L.doString("function f(n) again(n) end", &error)) return false;
        const core::Value first(1);
        const llua::State::CallResult r = L.callGlobal("f", core::Args(&first, 1));
        // f(maxDepth) still ran and the call after it was refused. Once everything has returned,
        // the depth must be back at 0 and the overflow mark cleared.
        return r.ok() && innermost == "Stack overflow" && deepest == core::ScriptNesting::maxDepth &&
               core::ScriptNesting::depth() == 0 && !core::ScriptNesting::overflowing() && L.isOpen();
    }));
}

} // namespace
