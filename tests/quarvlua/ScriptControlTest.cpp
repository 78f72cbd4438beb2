/*
 * Checks how running scripts reach one another: broadcasts of calls and globals, starting and
 * stopping by path, and messages shown on screen. Scripts started from a file are known by their
 * path, while scripts made from code text share the name "unknown", and much of the skipping and
 * searching rests on that difference. Scripts report through record, whose entries land in calls,
 * so the order of entries shows who ran and when. A stop asked for during a call takes effect only
 * when the stopped script's own call is over.
 */
#include "ScriptFixture.hpp"

#include "quarvlua/DebugLuaText.hpp"

#include <algorithm>

using core::Value;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

class ScriptControlTest : public ScriptFixture {
  protected:
    // A Lua file under mods/scripts/, started on the play state.
    core::Ref<MarvikLua> luaFile(const std::string& name, const std::string& code) {
        // The file has to exist before the script is made, since only its path is passed on; that
        // path is also the name by which the other scripts find or skip it.
        content.write("mods/scripts/" + name + ".lua", "luaDebugMode = true\n" + code);
        return core::make<MarvikLua>("mods/scripts/" + name + ".lua");
    }
    // Runs a statement list in a new code-text script (debug messages on).
    core::Ref<MarvikLua> run(const std::string& code) {
        // Wrapped in a function so that the statements run as a call after loading. Anything they
        // assign without local stays a global, which callers read from the returned script.
        auto script = lua("luaDebugMode = true\nfunction f() " + code + " end");
        script->call("f");
        return script;
    }
    flixel::util::FlxColor colorOf(const std::string& text) {
        // Dead lines are passed over, as the group may still hold them with their old text.
        for (const auto& line : play->luaDebugGroup->members)
            if (line && line->alive && line->get_text() == text) return line->get_color();
        // Fully transparent black stands for "no such line"; it equals none of the colours the
        // tests expect, so a missing line fails the comparison.
        return flixel::util::FlxColor(0);
    }
    // Each script sets its own me first, so an entry such as "b heard a" names the listener and
    // then the caller.
    const std::string ping = "function ping(who) record(me .. ' heard ' .. who) end\n";
};

TEST_F(ScriptControlTest, PassesAndSetsSkipTheCallerByItsReportedName) {
    boot();
    // go hands its argument on as the skip-self flag: called without one it passes nil, which
    // counts as true, and only an explicit false lets the caller hear itself.
    auto a =
        luaFile("a", "me = 'a'\n" + ping + "function go(skip) callOnLuas('ping', {'a'}, false, skip) end\n" +
                         "function put() setOnLuas('shared', 5); setOnScripts('others', 6, true) end");
    luaFile("b", "me = 'b'\n" + ping);
    auto text = lua("me = 'text'\n" + ping + "function go() callOnLuas('ping', {'text'}) end");

    // From a file script: every other script hears it, the caller only when it asks to.
    a->call("go");
    // Entries follow the order in which the scripts were started: a, b, text.
    EXPECT_EQ(calls, (std::vector<std::string>{"b heard a", "text heard a"}));
    calls.clear();
    const Value includeSelf[] = {Value(false)};
    a->call("go", includeSelf);
    EXPECT_EQ(calls, (std::vector<std::string>{"a heard a", "b heard a", "text heard a"}));

    // A code-text script reports itself as "unknown", so it is not skipped.
    calls.clear();
    text->call("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a heard text", "b heard text", "text heard text"}));

    // A set without skipSelf reaches the caller too.
    a->call("put");
    // Both the caller and another script hold 5, as the flag was left out.
    EXPECT_EQ(a->lua->getGlobal("shared"), Value(5));
    EXPECT_EQ(text->lua->getGlobal("shared"), Value(5));
    // The third argument true left the caller out, so others is 6 elsewhere and unset here.
    EXPECT_TRUE(a->lua->getGlobal("others").isNull());
    EXPECT_EQ(text->lua->getGlobal("others"), Value(6));
}

TEST_F(ScriptControlTest, HScriptScriptsAreSkippedByTheirOrigin) {
    boot();
    hx("mods/scripts/h.hx", "function read() { return shared; }");
    // The Lua file shares its base name with h.hx; only the extension tells the two paths apart,
    // so skipping the caller must not skip the HScript.
    auto a =
        luaFile("h", "function put() setOnHScript('shared', 3, true) end\n"
                     "function putSkipping() setOnHScript('shared', 4, false, {'mods/scripts/h.hx'}) end");
    a->call("put");
    EXPECT_EQ(play->hscriptArray[0]->call("read").returnValue, Value(3));
    // A shared set also enters the variable's name in the play state's exclusion list.
    EXPECT_NE(std::find(play->instancesExclude.begin(), play->instancesExclude.end(), "shared"),
              play->instancesExclude.end());
    a->call("putSkipping");
    // Still 3: the script's path was in the list of exclusions, so the 4 never reached it.
    EXPECT_EQ(play->hscriptArray[0]->call("read").returnValue, Value(3));

    // Removed, the script keeps its slot without a name; added again, it starts anew.
    run("removeHScript('scripts/h')");
    EXPECT_FALSE(play->hscriptArray[0]->origin);
    run("addHScript('scripts/h')");
    // The emptied slot counts as one entry and the newly started script as the second. The later
    // attempts, on a running and on an absent script, add no entry.
    ASSERT_EQ(play->hscriptArray.size(), 2u);
    run("addHScript('scripts/h')");
    run("addHScript('scripts/none')");
    EXPECT_EQ(play->hscriptArray.size(), 2u);
    run("removeHScript('scripts/none')");
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"removeHScript: Script scripts/none isn't running!",
                                        "addHScript: Script doesn't exist!",
                                        "addHScript: The script \"mods/scripts/h.hx\" is already running!"}));
    // A missing script is reported in red, one that is already running in white.
    EXPECT_EQ(colorOf("addHScript: Script doesn't exist!").argb(), 0xFFFF0000u);
    EXPECT_EQ(colorOf("addHScript: The script \"mods/scripts/h.hx\" is already running!").argb(),
              0xFFFFFFFFu);
}

TEST_F(ScriptControlTest, ScriptsAreListedStartedCalledAndStopped) {
    boot();
    auto target =
        luaFile("target", "function greet(n) record('hi ' .. n) end\nnum = 5\ntext = '5'\nword = 'five'\n"
                          "flag = true\ntab = {1}\nfn = function() end");
    run("addLuaScript('scripts/target')");
    run("addLuaScript('scripts/nothing')");
    // The target plus the two scripts that run made for the calls; neither refused start added an
    // entry.
    EXPECT_EQ(play->luaArray.size(), 3u);
    run("addLuaScript('scripts/target', true)");
    // One entry for the calling script and one for the forced duplicate, which therefore sits at
    // position 5 in Lua's counting from 1.
    EXPECT_EQ(play->luaArray.size(), 5u);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "addLuaScript: Script doesn't exist!",
                           "addLuaScript: The script \"mods/scripts/target.lua\" is already running!"}));

    // Numeric text crosses between scripts as a number ('5' arrives as 5), other text stays text,
    // and tables and functions arrive as nil. The script made for each case is appended after the
    // duplicate, so positions 1 and 5 stay valid.
    struct Case {
        std::string expression;
        Value expected;
    } cases[] = {
        {"isRunning('scripts/target')", true},
        {"isRunning('scripts/nothing')", false},
        {"getRunningScripts()[1]", "mods/scripts/target.lua"},
        {"getRunningScripts()[5]", "mods/scripts/target.lua"}, // the duplicate
        {"getGlobalFromScript('scripts/target', 'num')", 5},
        {"type(getGlobalFromScript('scripts/target', 'text'))", "number"},
        {"getGlobalFromScript('scripts/target', 'word')", "five"},
        {"getGlobalFromScript('scripts/target', 'flag')", true},
        {"getGlobalFromScript('scripts/target', 'tab') == nil", true},
        {"getGlobalFromScript('scripts/target', 'fn') == nil", true},
        {"getGlobalFromScript('scripts/nothing', 'num') == nil", true},
        {"setVar('speed', 3)", 3},
        {"getVar('speed')", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lua("function f() return " + c.expression + " end")->call("f"), c.expected) << c.expression;

    calls.clear();
    run("callScript('scripts/target', 'greet', {'there'})");
    // Two scripts now run from this path, but a single entry shows that only one of them was
    // called.
    EXPECT_EQ(calls, (std::vector<std::string>{"hi there"}));
    run("setGlobalFromScript('scripts/target', 'num', 9)");
    EXPECT_EQ(target->lua->getGlobal("num"), Value(9));

    // Skipping the search always reports the script as not running.
    auto caller = run("removed = removeLuaScript('scripts/target', true)");
    // The false answer comes although the target is running, and the next check shows it was left
    // open.
    EXPECT_EQ(caller->lua->getGlobal("removed"), Value(false));
    EXPECT_FALSE(target->closed);
    EXPECT_EQ(lines().front(), "removeLuaScript: Script scripts/target isn't running!");
    caller = run("removed = removeLuaScript('scripts/target')");
    EXPECT_EQ(caller->lua->getGlobal("removed"), Value(true));
    EXPECT_TRUE(target->closed);
    // Closing also lets go of the Lua state, so globals can no longer be read from this script.
    EXPECT_FALSE(target->lua);
}

TEST_F(ScriptControlTest, AScriptRemovingItselfStopsWhenItsHookReturns) {
    boot();
    auto self = luaFile("self", "function onBeatHit() record(tostring(removeLuaScript('scripts/self'))); "
                                "record('still running') end");
    // outer calls inner, and inner removes outer while go is still on the stack; go must
    // nevertheless reach its record line.
    auto outer =
        luaFile("outer", "function go() callScript('scripts/inner', 'drop'); record('outer goes on') end");
    luaFile("inner", "function drop() removeLuaScript('scripts/outer') end");

    play->callOnLuas("onBeatHit");
    // The removal answers true at once, but the hook runs on, since its Lua state must last until
    // the call has returned.
    EXPECT_EQ(calls, (std::vector<std::string>{"true", "still running"}));
    EXPECT_TRUE(self->closed);
    EXPECT_FALSE(self->lua);
    EXPECT_EQ(std::count(play->luaArray.begin(), play->luaArray.end(), self), 0);

    // One up the chain of calls is closed once its own call is over.
    calls.clear();
    outer->call("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer goes on"}));
    EXPECT_TRUE(outer->closed);
    EXPECT_FALSE(outer->lua);
    // Another pass over all scripts comes before the count, so the check covers the list as it
    // stands after that pass.
    play->callOnLuas("onBeatHit");
    EXPECT_EQ(std::count(play->luaArray.begin(), play->luaArray.end(), outer), 0);

    // close answers true and the function runs to its end.
    auto closing = lua("function f() record(tostring(close())); record('after') end");
    calls.clear();
    closing->call("f");
    EXPECT_EQ(calls, (std::vector<std::string>{"true", "after"}));
    EXPECT_TRUE(closing->closed);
}

TEST_F(ScriptControlTest, DebugPrintShowsItsColourAndModSettingsNeedAMod) {
    boot();
    // Lines are looked up by their text, so each case needs a text of its own. Colours end up
    // opaque: 0x8000FF00 loses its alpha of 80 and shows as FF00FF00, six bare digits gain FF, and
    // an unknown name falls back to white.
    struct Case {
        std::string args, text;
        std::uint32_t color;
    } cases[] = {
        {"'plain'", "plain", 0xFFFFFFFFu},
        {"'red', 'RED'", "red", 0xFFFF0000u},
        {"'hex', '0x8000FF00'", "hex", 0xFF00FF00u},
        {"'bare hex', '0000FF'", "bare hex", 0xFF0000FFu},
        {"'blanks', ' \\tlime\\n'", "blanks", 0xFF00FF00u},
        {"'nonsense', 'not a colour'", "nonsense", 0xFFFFFFFFu},
        {"5, 'RED'", "5", 0xFFFF0000u},
    };
    // debugPrint shows its line whatever the debug mode.
    for (const Case& c : cases) {
        lua("function f() debugPrint(" + c.args + ") end")->call("f");
        EXPECT_EQ(colorOf(c.text).argb(), c.color) << c.args;
    }

    // A code-text script lies in no mod folder, so without a mod named as second argument there is
    // nowhere to look: the result is nil and a message is shown.
    auto outside = run("got = getModSetting('key')");
    EXPECT_TRUE(outside->lua->getGlobal("got").isNull());
    EXPECT_EQ(lines().front(),
              "getModSetting: Argument #2 is null and script is not inside a packed Mod folder!");
}

} // namespace
} // namespace scripttest
