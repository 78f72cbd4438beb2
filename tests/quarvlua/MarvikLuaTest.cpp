/*
 * Runs small Lua scripts through the host and checks what each side can see: the values a call
 * returns, alerts, lines shown on screen, and the order of `record` calls. Most cases boot a play
 * state first and then add scripts with `lua(...)`, which runs the main chunk at once, so host
 * functions a script uses are put into `customFunctions` beforehand. The mod folders and the
 * script called last are static state, not part of one script, so cases that set mod folders clear
 * them at the end.
 */
#include "ScriptFixture.hpp"

#include "backend/Mods.hpp"
#include "core/Error.hpp"
#include "lua/Lua_helper.hpp"

using quarvlua::HScript;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

class MarvikLuaTest : public ScriptFixture {};

// `call` gives this value whenever there is no result to pass on: the function is missing, is not
// a function, fails or returns nothing, or the script has no Lua state.
const core::Value continueMarker(MarvikLua::Function_Continue);

TEST_F(MarvikLuaTest, AMainChunkThatFailsShowsOneAlertAndLeavesADeadScriptInTheList) {
    boot();
    struct Case {
        const char* code;
        const char* message; // part of the alert's text
    } cases[] = {
        {"function onCreate() record('created') end\nfunction (", "expected near '('"},
        {"function onCreate() record('created') end\nerror('boom')", "boom"},
        {"function onCreate() record('created') end\nerror({})", "(error object is a table value)"},
    };
    // The first chunk does not parse, so `onCreate` never exists. The other two define it before
    // they fail, yet it must not run either, which the empty `calls` after the loop proves.
    for (const Case& c : cases) {
        alerts().clear();
        auto script = lua(c.code);
        ASSERT_EQ(alerts().shown().size(), 1u) << c.code;
        EXPECT_EQ(alerts().shown()[0].title, "Error on lua script!");
        EXPECT_NE(alerts().shown()[0].message.find(c.message), std::string::npos)
            << alerts().shown()[0].message;
        // A failed script stays listed with `closed` false, so `closed` alone does not tell
        // whether a script can run; its `lua` state has to be looked at too.
        EXPECT_EQ(play->luaArray.back(), script);
        EXPECT_FALSE(script->lua);
        EXPECT_FALSE(script->closed);
        EXPECT_EQ(script->call("onCreate"), continueMarker);
        script->set("x", 1); // no state: nothing happens
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(MarvikLuaTest, ScriptsReportTheirNameAndTheirModFolder) {
    backend::Mods::currentModDirectory = "cur";
    backend::Mods::globalMods = {"glob"};
    content.write("mods/cur/scripts/a.lua", "record(scriptName)");
    boot();
    auto text = lua("record(scriptName)");
    // Inline code has no file name to report, while `scriptName` keeps the whole text. For a path,
    // `scriptName` is trimmed and the reported name keeps the leading spaces.
    EXPECT_EQ(text->reportedName(), "unknown");
    EXPECT_EQ(text->scriptName, "record(scriptName)");
    auto file = lua("  mods/cur/scripts/a.lua");
    EXPECT_EQ(file->reportedName(), "  mods/cur/scripts/a.lua");
    EXPECT_EQ(file->scriptName, "mods/cur/scripts/a.lua");
    EXPECT_EQ(file->modFolder, "cur");

    // A folder is found only when the path begins with `mods/` and the next part is the current
    // mod or a global one. So "other" gives nothing, nor does a path with something in front of
    // `mods/`.
    struct Case {
        const char* path;
        std::optional<std::string> folder;
    } cases[] = {{"mods/cur/scripts/a.lua", "cur"},
                 {"mods/glob/data/song/b.lua", "glob"},
                 {"mods/other/scripts/a.lua", std::nullopt},
                 {"./mods/cur/scripts/a.lua", std::nullopt},
                 {"assets/shared/mods/cur/a.lua", std::nullopt},
                 {"mods/a.lua", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(HScript::modFolderOf(c.path), c.folder) << c.path;
    backend::Mods::currentModDirectory.clear();
    backend::Mods::globalMods.clear();
}

TEST_F(MarvikLuaTest, CallGivesTheFirstResultAndReportsOnlyUnderDebugMode) {
    boot();
    auto script = lua("luaDebugMode = true\nnotAFunction = 5\n"
                      "function two() return 1, 2 end\nfunction nothing() end\n"
                      "function fails() error('bad thing') end\nfunction quiet() luaDebugMode = false end");
    EXPECT_EQ(script->call("missing"), continueMarker);
    // A missing function stays silent even in debug mode, since scripts need not define every
    // hook.
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(script->call("two"), core::Value(1));
    EXPECT_EQ(script->call("nothing"), continueMarker);
    EXPECT_EQ(script->call("notAFunction"), continueMarker);
    EXPECT_EQ(script->call("fails"), continueMarker);
    // Lines are newest first: `fails` ran last and is at index 0.
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_NE(lines()[0].find("ERROR (fails): "), std::string::npos);
    EXPECT_NE(lines()[0].find("bad thing"), std::string::npos);
    EXPECT_EQ(lines()[1], "ERROR (notAFunction): attempt to call a number value");
    // The flag is read when a call fails, not when the script starts, so switching it off inside
    // the script silences the same failure that was shown before.
    script->call("quiet");
    script->call("notAFunction");
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(script->lastCalledFunction, "notAFunction");
}

TEST_F(MarvikLuaTest, CloseStopsTheScriptWhenItsCallReturns) {
    boot();
    // `close()` only marks the script here; the rest of the hook still runs, so "after close" is
    // recorded before the state goes away.
    auto inHook = lua("function onCreate() record('create a') end\n"
                      "function onUpdate() record('update a'); close(); record('after close') end");
    // Closing in the main chunk also keeps `onCreate` from running, so "create b" is never
    // recorded.
    auto inChunk = lua("close()\nfunction onCreate() record('create b') end");
    EXPECT_TRUE(inChunk->closed);
    EXPECT_FALSE(inChunk->lua);
    inHook->call("onUpdate");
    EXPECT_TRUE(inHook->closed);
    EXPECT_FALSE(inHook->lua);
    EXPECT_EQ(inHook->call("onUpdate"), continueMarker);
    EXPECT_EQ(calls, (std::vector<std::string>{"create a", "update a", "after close"}));
    play->callOnLuas("onBeatHit");
    for (const auto& s : play->luaArray)
        EXPECT_TRUE(s != inHook && s != inChunk);
}

TEST_F(MarvikLuaTest, FindScriptTriesTheNameThenTheModThenTheSharedAssets) {
    backend::Mods::currentModDirectory = "cur";
    boot();
    // Files are added from the last place searched to the first, so each new file must win over
    // those already there. Asking for "scripts/a.lua" shows that an extension already present is
    // not added twice.
    auto script = lua("x = 1");
    EXPECT_EQ(script->findScript("scripts/a"), std::nullopt);
    content.write("assets/shared/scripts/a.lua", "");
    EXPECT_EQ(script->findScript("scripts/a"), "assets/shared/scripts/a.lua");
    content.write("mods/cur/scripts/a.lua", "");
    EXPECT_EQ(script->findScript("scripts/a.lua"), "mods/cur/scripts/a.lua");
    content.write("scripts/a.lua", "");
    EXPECT_EQ(script->findScript("scripts/a"), "scripts/a.lua");
    EXPECT_EQ(script->findScript("scripts/a", ".hx"), std::nullopt);
    backend::Mods::currentModDirectory.clear();
}

TEST_F(MarvikLuaTest, GetBoolReadsTheScriptCalledLast) {
    EXPECT_FALSE(MarvikLua::getBool("luaDebugMode"));
    auto a = core::make<MarvikLua>("flag = true\nfunction f() end");
    // The text 'true' counts as true, but the number 1 does not.
    auto b = core::make<MarvikLua>("flag = 'true'\nfunction f() end");
    auto c = core::make<MarvikLua>("flag = 1\nfunction f() end");
    EXPECT_FALSE(MarvikLua::getBool("flag")); // made, never called
    for (auto& [script, expected] : {std::pair{a, true}, std::pair{b, true}, std::pair{c, false}}) {
        script->call("f");
        EXPECT_EQ(MarvikLua::getBool("flag"), expected);
    }
    c->stop();
    EXPECT_FALSE(MarvikLua::getBool("flag"));
}

TEST_F(MarvikLuaTest, DispatchFindsTheCallingScriptsOwnFunctions) {
    boot();
    core::Ref<MarvikLua> b = lua("function hi() record('b hi') end");
    // A host function that runs a hook of B, so B is the script called last when A goes on.
    MarvikLua::customFunctions.asMap().set(core::Value("runB"), core::Value::function([&b](core::Args) {
                                               b->call("hi");
                                               return core::Value();
                                           }));
    // When `runB()` returns, B is the script called last, yet `close()` must still act on A.
    auto a = lua("function go() runB(); record(close() == true) end");
    a->call("go");
    EXPECT_TRUE(a->closed);
    EXPECT_FALSE(b->closed);

    // A script no longer in the list finds nothing when another script was called last.
    auto c = lua("function go() runB(); record(close() == true) end");
    // The local reference keeps `c` alive outside the list, so it can still be called.
    std::erase(play->luaArray, c);
    c->call("go");
    EXPECT_FALSE(c->closed);
    EXPECT_EQ(calls, (std::vector<std::string>{"b hi", "true", "b hi", "false"}));
}

TEST_F(MarvikLuaTest, HostErrorsReachTheScriptAsCallbackErrors) {
    boot();
    // The percent signs must reach the script unchanged, which would fail if the message were used
    // as a format string.
    MarvikLua::customFunctions.asMap().set(
        core::Value("boom"),
        core::Value::function([](core::Args) -> core::Value { throw core::Error("50% off %s"); }));
    MarvikLua::customFunctions.asMap().set(core::Value("echo"), core::Value::function([](core::Args a) {
                                               return a.empty() ? core::Value() : a[0];
                                           }));
    // Values go to the host and back: the third element of the list is still at index 3, and false
    // and nil stay distinct.
    auto script = lua("function go() local ok, e = pcall(boom); record(e)\n"
                      "record(echo({1, 2, 3})[3], echo({x = 1}).x, echo(false), echo(nil) == nil) end");
    script->call("go");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("CALLBACK ERROR! 50% off %s"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[1], "3,1,false,true");
}

} // namespace
} // namespace scripttest
