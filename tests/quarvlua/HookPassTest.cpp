/*
 * Checks how a hook call passes through the running scripts: Lua scripts first, then Haxe scripts
 * if the Lua result lets them be heard. Each script's answer is folded into one result, and
 * special stop values can end a pass early. The helpers build scripts that note their label in
 * calls, so a test can compare both the folded result and which scripts ran. Other tests cover the
 * timing of chart events and script lists that change while a pass is under way.
 */
#include "ScriptFixture.hpp"

#include "hscript/tea/SScript.hpp"

#include <functional>

using quarvlua::MarvikLua;
using states::PlayState;

namespace scripttest {
namespace {

class HookPassTest : public ScriptFixture {
  protected:
    // Scripts answering onHook: each records its label and returns its expression ("" returns
    // nothing; "throw" fails).
    void luaScripts(const std::vector<std::string>& returns) {
        // Labels count from L1 in the order of the list, which is also the order of the pass. Each
        // return value is pasted in as source text, so a string needs its own quotes.
        for (std::size_t i = 0; i < returns.size(); ++i)
            lua("function onHook() record('L" + std::to_string(i + 1) + "')" +
                (returns[i].empty() ? "" : " return " + returns[i]) + " end");
    }
    void hxScripts(const std::vector<std::string>& returns) {
        for (std::size_t i = 0; i < returns.size(); ++i) {
            const std::string label = "H" + std::to_string(i + 1);
            const std::string& r = returns[i];
            // The word throw is special only here; in the Lua helper it would be pasted as an
            // ordinary expression. The thrown text has two lines so that a test can see where the
            // message is cut.
            const std::string tail = r.empty()      ? ""
                                     : r == "throw" ? " throw 'broke\\nsecond line';"
                                                    : " return " + r + ";";
            hx("mods/scripts/" + label + ".hx", "function onHook() { record('" + label + "');" + tail + " }");
        }
    }
    // Boots a chart whose "Mystery" event stands at 6000 ms (after another event) and gives the
    // time it is queued for once the scripts have answered eventEarlyTrigger; -1 if it is missing.
    double mysteryFiresAt() {
        // The scripts are asked for the early trigger while the chart is loaded in boot(), so
        // script files must be written before this is called.
        chart(R"({"events": [[5000, [["Other", "", ""]]], [6000, [["Mystery", "", ""]]]]})");
        boot();
        for (const auto& event : play->eventNotes)
            if (event->event == "Mystery") return event->strumTime;
        return -1;
    }
    void clearScripts() {
        play->luaArray.clear();
        // Files such as H1.hx are rewritten and started again for the next case, so the old Haxe
        // scripts are destroyed and not merely dropped from the list.
        for (auto& s : play->hscriptArray)
            s->destroy();
        play->hscriptArray.clear();
        calls.clear();
    }
};

// The inner quotes make each constant a string literal that is valid in both Lua and Haxe source.
const std::string stop = "'##QUARVLUA_FUNCTIONSTOP'";
const std::string stopLua = "'##QUARVLUA_FUNCTIONSTOPLUA'";
const std::string stopHScript = "'##QUARVLUA_FUNCTIONSTOPHSCRIPT'";
const std::string stopAll = "'##QUARVLUA_FUNCTIONSTOPALL'";
const std::string cont = "'##QUARVLUA_FUNCTIONCONTINUE'";

using Pass = std::function<core::Value(PlayState&)>;
const Pass scriptsPass = [](PlayState& ps) { return ps.callOnScripts("onHook"); };

TEST_F(HookPassTest, PassesFoldTheScriptsResults) {
    boot();
    // An explicit empty array differs from leaving the argument out: in the Lua pass it makes
    // Function_Continue count as an answer.
    const core::Value empty = core::Value::array();
    // A later answer replaces an earlier one, so stop followed by true gives true. A plain stop
    // does not end the Lua pass but does keep the Haxe scripts out, as in the case where L1 and L2
    // run and H1 does not. Function_StopLua and Function_StopAll end the Lua pass at once, unless
    // stops are ignored. Function_Continue does not count in the Haxe pass even with an empty
    // ignore list, so 3 then continue stays 3.
    struct Case {
        const char* what;
        std::vector<std::string> lua, hx;
        Pass pass;
        core::Value expected;
        std::vector<std::string> called;
    } cases[] = {
        {"no scripts", {}, {}, scriptsPass, MarvikLua::Function_Continue, {}},
        {"stop, then nothing", {stop, ""}, {"1"}, scriptsPass, MarvikLua::Function_Stop, {"L1", "L2"}},
        {"stop, then true", {stop, "true"}, {"1"}, scriptsPass, true, {"L1", "L2"}},
        {"stopLua ends the Lua pass and keeps HScript out",
         {stopLua, "2"},
         {"1"},
         scriptsPass,
         MarvikLua::Function_StopLua,
         {"L1"}},
        {"stopLua with stops ignored",
         {stopLua, ""},
         {"1"},
         [](PlayState& ps) { return ps.callOnScripts("onHook", {}, true); },
         MarvikLua::Function_StopLua,
         {"L1", "L2"}},
        {"stopAll ends the Lua pass", {stopAll, "2"}, {}, scriptsPass, MarvikLua::Function_StopAll, {"L1"}},
        {"nothing from Lua: HScript heard, stopHScript ends it",
         {"", cont},
         {stopHScript, "2"},
         scriptsPass,
         MarvikLua::Function_StopHScript,
         {"L1", "L2", "H1"}},
        {"stopHScript does not end the Lua pass",
         {stopHScript, ""},
         {"1"},
         [](PlayState& ps) { return ps.callOnLuas("onHook"); },
         MarvikLua::Function_StopHScript,
         {"L1", "L2"}},
        {"an explicit empty ignore list counts continue in Lua",
         {"5", ""},
         {},
         [&](PlayState& ps) { return ps.callOnLuas("onHook", {}, false, {}, empty); },
         MarvikLua::Function_Continue,
         {"L1", "L2"}},
        {"continue never counts in HScript",
         {},
         {"3", cont},
         [&](PlayState& ps) { return ps.callOnHScript("onHook", {}, false, {}, empty); },
         3,
         {"H1", "H2"}},
        {"a throwing HScript hook is passed over",
         {},
         {"4", "throw", ""},
         scriptsPass,
         4,
         {"H1", "H2", "H3"}},
        {"skipped scripts are not called",
         {"1", "2"},
         {"3", "4"},
         [](PlayState& ps) {
             // Scripts are excluded by name: a Lua script by its scriptName, a Haxe script by its
             // origin. With L1, L2 and H1 left out, only H2 answers, giving 4.
             return ps.callOnScripts(
                 "onHook", {}, false,
                 core::Value::array(
                     {ps.luaArray[0]->scriptName, ps.luaArray[1]->scriptName, *ps.hscriptArray[0]->origin}));
         },
         4,
         {"H2"}},
        {"ignored numbers in a caller's list",
         {"0", ""},
         {"6"},
         [](PlayState& ps) {
             // L1's 0 is on the ignore list and L2 gives nothing, so the Lua pass counts as
             // unanswered and H1 is asked, giving 6.
             return ps.callOnScripts("onHook", {}, true, {},
                                     core::Value::array({0, MarvikLua::Function_Continue}));
         },
         6,
         {"L1", "L2", "H1"}},
    };
    for (const Case& c : cases) {
        clearScripts();
        luaScripts(c.lua);
        hxScripts(c.hx);
        // Anything recorded while the scripts were loading must not count towards the pass.
        calls.clear();
        EXPECT_EQ(c.pass(*play), c.expected) << c.what;
        EXPECT_EQ(calls, c.called) << c.what;
    }
}

TEST_F(HookPassTest, AnEarlyTriggerNumberSurvivesLaterScriptsThatGiveNoneOrZero) {
    // The number is how many milliseconds early the event fires. The first script gives 500, so
    // 6000 - 500 = 5500; a later 0 or a missing hook leaves that standing, while a later 100
    // replaces it: 6000 - 100 = 5900.
    struct Row {
        const char* later; // the second Lua script's answer ("" has no hook at all)
        double fires;      // the "Mystery" event at 6000 ms
    } rows[] = {{"return 0", 5500}, {"", 5500}, {"return 100", 5900}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.later);
        content.write("mods/scripts/a.lua", "function eventEarlyTrigger(name) return 500 end");
        // With no answer given, the file still holds a valid script, just one without the hook.
        content.write("mods/scripts/b.lua",
                      *row.later ? std::string("function eventEarlyTrigger() ") + row.later + " end"
                                 : "x = 1");
        EXPECT_DOUBLE_EQ(mysteryFiresAt(), row.fires);
    }
}

TEST_F(HookPassTest, HScriptHasNoSayInAnEventsEarlyTrigger) {
    // The HScript number would move the event to 5700; with the Lua scripts giving 0 or nothing
    // it stays at its chart time, and a Lua number still counts.
    struct Row {
        const char* lua; // "" leaves the Lua script without the hook
        double fires;
    } rows[] = {{"return 0", 6000}, {"", 6000}, {"return 200", 5800}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lua);
        content.write("mods/scripts/a.lua",
                      *row.lua ? std::string("function eventEarlyTrigger() ") + row.lua + " end" : "x = 1");
        content.write("mods/scripts/h.hx", "function eventEarlyTrigger(name, v1, v2, time) { return 300; }");
        // With 200 from Lua the event fires at 6000 - 200 = 5800, and the 300 from the Haxe script
        // has no part in it.
        EXPECT_DOUBLE_EQ(mysteryFiresAt(), row.fires);
    }
}

TEST_F(HookPassTest, AThrowingHScriptHookShowsItsFirstLineInRed) {
    boot();
    hxScripts({"throw"});
    play->callOnScripts("onHook");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].rfind("ERROR (onHook) - ", 0), 0u) << lines()[0];
    // The line break after the first line is kept, but what follows it is not.
    EXPECT_NE(lines()[0].find("broke\n"), std::string::npos);
    EXPECT_EQ(lines()[0].find("second line"), std::string::npos);
    EXPECT_EQ(play->luaDebugGroup->members[0]->get_color(), flixel::util::FlxColor(0xFFFF0000u));
}

TEST_F(HookPassTest, ACallersIgnoreListIsNeverGrownByTheHScriptPass) {
    boot();
    hxScripts({"1"});
    // Function_Continue is ignored in the Haxe pass on top of the caller's list. Were it appended
    // to this array, the length would rise above 1, and further with each of the three passes.
    const core::Value ignored = core::Value::array({2});
    for (int i = 0; i < 3; ++i)
        play->callOnScripts("onHook", {}, false, {}, ignored);
    EXPECT_EQ(ignored.length(), 1);
}

TEST_F(HookPassTest, ClosedScriptsLeaveTheListAtTheEndOfThePass) {
    boot();
    auto closedSkipped = lua("function onHook() record('skipped') end");
    // Closed before the pass and also excluded from it, so its hook does not run, yet it must
    // still be removed from the list.
    closedSkipped->stop();
    auto selfClosing = lua("function onHook() record('self'); close() end");
    auto stays = lua("function onHook() record('stays') end");
    // A script the pass starts while it runs is reached by it.
    MarvikLua::customFunctions.asMap().set(core::Value("startOne"), core::Value::function([this](core::Args) {
                                               lua("function onHook() record('late') end");
                                               return core::Value();
                                           }));
    auto starter = lua("function onHook() record('starter'); startOne() end");
    // The new script is called in the same pass, after starter. Afterwards both closed scripts are
    // gone, which leaves stays, starter and the new one: three entries.
    play->callOnLuas("onHook", {}, false, core::Value::array({closedSkipped->scriptName}));
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "stays", "starter", "late"}));
    ASSERT_EQ(play->luaArray.size(), 3u);
    EXPECT_EQ(play->luaArray[0], stays);
    EXPECT_EQ(play->luaArray[1], starter);
}

TEST_F(HookPassTest, AScriptRemovingAnotherDuringThePassIsSafe) {
    boot();
    // Empties the list from inside a hook, while the script that called it is still running.
    MarvikLua::customFunctions.asMap().set(core::Value("dropAll"), core::Value::function([this](core::Args) {
                                               play->luaArray.clear();
                                               return core::Value();
                                           }));
    auto first = lua("function onHook() record('first'); dropAll() end");
    lua("function onHook() record('second') end");
    // Once dropAll clears the list, the pass's own reference is what keeps the running script
    // alive until its hook returns.
    first = nullptr; // only the list and the pass hold it now
    EXPECT_EQ(play->callOnLuas("onHook"), core::Value(MarvikLua::Function_Continue));
    // The second script left the list before its turn, so it is not called.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(HookPassTest, VariablePushesReachBothKindsAndNoteHScriptNamesOnce) {
    boot();
    // The hook reads answer when it is called, so it sees the value pushed last, 43, and not the
    // one from the first push.
    lua("function onHook() record('lua', answer) end");
    hxScripts({});
    hx("mods/scripts/read.hx", "function onHook() { record('hx', answer); }");
    play->setOnScripts("answer", 42);
    play->setOnScripts("answer", 43);
    play->callOnLuas("onHook");
    play->callOnHScript("onHook", {});
    EXPECT_EQ(calls, (std::vector<std::string>{"lua,43", "hx,43"}));
    // Each pushed name joins the exclusions, so that Haxe scripts use their own variable for it;
    // pushing it twice must not add a second entry.
    EXPECT_EQ(std::count(play->instancesExclude.begin(), play->instancesExclude.end(), "answer"), 1);
}

} // namespace
} // namespace scripttest
