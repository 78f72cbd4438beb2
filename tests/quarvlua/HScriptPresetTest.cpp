/*
 * Checks the names and functions that a Haxe script finds ready for use, and the Lua functions
 * that run Haxe code. Most tests evaluate an expression in a throwaway file script through eval();
 * others start script files with hx() or Lua scripts with lua() and look at what reaches the play
 * state. Several of the things touched are static, such as the named colours, the global callbacks
 * and the script library table, so they outlive a single script and have to be reset between
 * tests. Tests that skip boot() run without a play state on purpose.
 */
#include "ScriptFixture.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "lua/Lua_helper.hpp"
#include "quarvlua/CustomFlxColor.hpp"

#include <fstream>
#include <sstream>

using core::Value;
using quarvlua::CustomFlxColor;
using quarvlua::HScript;
using quarvlua::MarvikLua;
namespace Key = flixel::input::keyboard::FlxKey;

namespace scripttest {
namespace {

class HScriptPresetTest : public ScriptFixture {
  protected:
    void TearDown() override {
        // Named colours are static and scripts can assign to them, so a changed RED would
        // otherwise leak into the next test.
        CustomFlxColor::resetForTests();
        ScriptFixture::TearDown();
    }
    // The value of the code's last expression in a fresh file script.
    Value eval(const std::string& code, const Value& vars = {}) {
        // The null parent makes this a file script and not one owned by a Lua script. Its result
        // is taken before destroy(), and destroying it keeps one evaluation from leaving a live
        // script behind for the next.
        auto s = core::make<HScript>(nullptr, code, vars);
        Value out = s->returnValue;
        s->destroy();
        return out;
    }
};

// Script integers are signed 32-bit, so an opaque colour is negative: 0xFFFF0000 becomes -65536,
// the same number the fromInt row passes in.
constexpr std::int32_t argb(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}

TEST_F(HScriptPresetTest, ColourConstructorsClampRoundAndFollowTheHueSectors) {
    // Channels are clamped, so fromRGB(300, -5, 128) gives FF, 00, 80, and a null channel counts
    // as 0. Float channels are rounded: 0.5 * 255 = 127.5 becomes 128, or 0x80. Hue is not wrapped
    // into 0 to 360: -30 still gives red, but -90 matches no sector and gives 0, which is also the
    // answer for an unreadable string.
    struct Case {
        const char* code;
        std::uint32_t expected;
    } cases[] = {
        {"FlxColor.RED", 0xFFFF0000},
        {"FlxColor.fromRGB(300, -5, 128)", 0xFFFF0080},
        {"FlxColor.fromRGB(1, 2, 3, 0)", 0x00010203},
        {"FlxColor.fromRGB(1, null, 3)", 0xFF010003},
        {"FlxColor.fromRGBFloat(0.5, 0.5, 0.5)", 0xFF808080},
        {"FlxColor.fromHSB(0, 1, 1)", 0xFFFF0000},
        {"FlxColor.fromHSB(360, 1, 1)", 0xFFFF0000},
        {"FlxColor.fromHSB(-30, 1, 1)", 0xFFFF0000},
        {"FlxColor.fromHSB(-90, 1, 1)", 0},
        {"FlxColor.fromHSL(120, 1, 0.5)", 0xFF00FF00},
        {"FlxColor.fromCMYK(0.2, 0.5, 0.9, 1)", 0xFF000000},
        {"FlxColor.fromInt(-65536)", 0xFFFF0000},
        {"FlxColor.fromString('#FF0000')", 0xFFFF0000},
        {"FlxColor.fromString('0x80FF0000')", 0x80FF0000},
        {"FlxColor.fromString(' Red ')", 0xFFFF0000},
        {"FlxColor.fromString('not a colour')", 0},
    };
    boot();
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.code), Value(argb(c.expected))) << c.code;
}

TEST_F(HScriptPresetTest, AChangedNamedColourIsSeenByEveryScript) {
    boot();
    // Writes through to the static field, which is why the next, separate script reads 5 as well.
    eval("FlxColor.RED = 5;");
    EXPECT_EQ(eval("FlxColor.RED"), Value(5));
    EXPECT_EQ(CustomFlxColor::RED, 5);
}

TEST_F(HScriptPresetTest, AFileScriptHasNoParentAndNeedsAFolderForModSettings) {
    boot();
    EXPECT_EQ(eval("parentLua"), Value());
    EXPECT_EQ(eval("buildTarget"), Value("windows"));
    EXPECT_EQ(eval("customSubstateName"), Value("unnamed"));
    EXPECT_EQ(eval("Function_StopAll"), Value(MarvikLua::Function_StopAll));
    EXPECT_EQ(eval("game == PlayState.instance && game != null"), Value(true));
    EXPECT_EQ(eval("getModSetting('volume')"), Value());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], "getModSetting: Argument #2 is null and script is not inside a packed Mod folder!");
    // The earlier message is still listed, so the check below holds only if this call put a newer,
    // different line in front of it.
    eval("getModSetting('volume', 'someMod')");
    EXPECT_EQ(lines().front().find("Argument #2"), std::string::npos) << lines().front();
}

TEST_F(HScriptPresetTest, WithoutAPlayStateThereIsNoGameAndNoSpecialObject) {
    // No boot() here, so there is no play state to find. The name health, which would otherwise
    // reach the play state, is then an ordinary script variable.
    EXPECT_EQ(eval("game"), Value());
    EXPECT_EQ(eval("var health = 3; health"), Value(3));
}

TEST_F(HScriptPresetTest, VarsToBringAreReadUnderTheirTrimmedNames) {
    boot();
    const Value vars = Value::object({{"a", 1}, {"b", "two"}, {" c ", 3}});
    // The value 3 sits under the padded key ' c ' and does not arrive as c, which reads as null.
    EXPECT_EQ(eval("[a, b, c]", vars).toString(), Value::array({1, "two", Value()}).toString());
}

TEST_F(HScriptPresetTest, TheSpecialObjectIsThePlayStateExceptForExcludedNames) {
    boot();
    play->setOnHScript("ownName", 1);
    // Excluded names stay the script's own. The assignment to health below lands in the play
    // state, while combo = 77 leaves the play state's combo alone and is readable only inside the
    // script that set it.
    play->instancesExclude.push_back("combo");
    eval("health = 0.5; combo = 77;");
    EXPECT_DOUBLE_EQ(play->get_health(), 0.5);
    EXPECT_NE(play->combo, 77);
    EXPECT_EQ(eval("combo = 5; combo"), Value(5));
}

TEST_F(HScriptPresetTest, SharedVariablesDebugPrintAndInput) {
    boot();
    EXPECT_EQ(eval("setVar('shared', 4)"), Value(4));
    // The first removeVar finds the variable and answers true; the second finds it gone and
    // answers false.
    EXPECT_EQ(eval("[getVar('shared'), getVar('none'), removeVar('shared'), removeVar('shared')]").toString(),
              Value::array({4, Value(), true, false}).toString());
    eval("debugPrint('plain');");
    ASSERT_EQ(play->luaDebugGroup->members.size(), 1u);
    // White is the colour used when debugPrint is given none.
    EXPECT_EQ(play->luaDebugGroup->members[0]->get_color().value, argb(0xFFFFFFFF));

    // A step is needed for the held key to register as just pressed, and no further step may run
    // before the query. Control names ignore case, so 'LEFT' and 'left' both match, but keyboard
    // key names do not: 'a' gives null where 'A' gives true.
    game.hold(Key::A);
    game.step();
    EXPECT_EQ(
        eval("[keyJustPressed('LEFT'), keyJustPressed('left'), keyboardPressed('A'), keyboardPressed('a')]")
            .toString(),
        Value::array({true, true, true, Value()}).toString());
}

TEST_F(HScriptPresetTest, DisplayFunctionsPlaceObjectsInThePlayStatesList) {
    boot();
    hx("mods/scripts/place.hx",
       "var top = new FlxSprite(); var bottom = new FlxSprite(); var gone = new FlxSprite();\n"
       "add(top); insert(0, bottom); add(gone); remove(gone, true); add('not a sprite');\n"
       "setVar('top', top); setVar('bottom', bottom); setVar('gone', gone);");
    auto& members = play->members;
    // Looks an object up by identity, from the variable the script stored it in to its index in
    // the display list, with -1 for an object that is not there.
    auto find = [&](const char* name) {
        core::Object* o = play->variables.asMap().findText(name)->payload();
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].get() == o) return static_cast<int>(i);
        return -1;
    };
    // Top is last only because remove(gone, true) cuts the slot out and the string passed to add()
    // is refused; a leftover slot or a stray member would come after it.
    EXPECT_EQ(find("top"), static_cast<int>(members.size()) - 1);
    EXPECT_EQ(find("bottom"), 0);
    EXPECT_EQ(find("gone"), -1);
}

TEST_F(HScriptPresetTest, AddHaxeLibraryDefinesTheClassInThisScriptOnly) {
    boot();
    hx("mods/scripts/lib.hx", "addHaxeLibrary('FlxText', 'flixel.text'); addHaxeLibrary('Nope');\n"
                              "setVar('seen', [FlxText != null, Nope]);");
    // An unknown class does not stop the script: Nope reads as null and the following setVar still
    // runs.
    EXPECT_EQ(play->variables.asMap().findText("seen")->toString(), Value::array({true, Value()}).toString());
    // A fresh script does not know FlxText, so the library stayed with the script that added it.
    EXPECT_EQ(eval("FlxText"), Value());
}

TEST_F(HScriptPresetTest, GlobalCallbacksReachOldAndNewLuaScriptsUntilThePlayStateEnds) {
    boot();
    // Started before the callback exists, while the other Lua script starts after it; both must be
    // able to call it.
    auto before = lua("function go() return twice(20, 'x') end");
    hx("mods/scripts/cb.hx", "createGlobalCallback('twice', function(n, s) return [n * 2, s + '!']);");
    auto after = lua("function go() return twice(1, 'y') end");
    EXPECT_EQ(before->call("go").toString(), Value::array({40, "x!"}).toString());
    EXPECT_EQ(after->call("go").toString(), Value::array({2, "y!"}).toString());
    // The callback table is static, so the play state has to remove its entries when it ends.
    play->destroy();
    EXPECT_FALSE(MarvikLua::customFunctions.asMap().exists(Value("twice")));
}

TEST_F(HScriptPresetTest, ACallbackReachesOnlyItsOwnLuaScriptAndFailsOnceItsScriptIsGone) {
    boot();
    auto owner = lua("luaDebugMode = true\nfunction go() return own(5) end");
    auto other = lua("function go() return own(5) end");
    // A script without a parent names the Lua script to register on, brought in here as target.
    // Only owner receives own; in the other script the name is undefined, so its call fails and
    // yields Function_Continue.
    auto file =
        core::make<HScript>(nullptr, "createCallback('own', function(n) return n + 1, target);",
                            Value::object({{"target", Value(core::refOf<core::Object>(owner.get()))}}));
    EXPECT_EQ(owner->call("go"), Value(6));
    EXPECT_EQ(other->call("go").toString(), MarvikLua::Function_Continue);
    // The Lua function stays registered after its Haxe script is destroyed. Calling it then
    // reports an error on screen and does not run the closure.
    file->destroy();
    owner->call("go");
    ASSERT_FALSE(lines().empty());
    EXPECT_NE(lines().front().find("CALLBACK ERROR! "), std::string::npos) << lines().front();

    // No Lua script to register on: a message while the script called last is in debug mode.
    core::make<HScript>(nullptr, "createCallback('lost', function() return 1);")->destroy();
    EXPECT_EQ(lines().front(), "createCallback (lost): 3rd argument is null");
}

TEST_F(HScriptPresetTest, RunHaxeCodeKeepsItsInterpreterAndFiltersFunctionResults) {
    boot();
    auto script = lua("luaDebugMode = true\n"
                      "function q(code) local v = load('return ' .. code)() return tostring(v) end");
    // Handing the Haxe source over as a Lua global avoids quoting it inside the Lua snippets. The
    // later rows depend on this code having run first: it defines f, sprite and boom, sets brought
    // from seen, and ends in 1 + 2, hence the answer 3.
    script->set("first", Value("function f() return 2; function sprite() return new FlxSprite();\n"
                               "function boom() { throw 'line one\\nline two'; }\n"
                               "var brought = seen; 1 + 2;"));
    // Wraps a snippet in a Lua return and gives the result as text, so nil can be compared like
    // the numbers.
    auto q = [&](const std::string& code) {
        const Value args[] = {Value(code)};
        return script->call("q", args).toString();
    };
    struct Case {
        const char* code;
        const char* answer;
    } cases[] = {
        {"runHaxeCode(first, {seen = 9})", "3"},
        {"runHaxeCode('f() * 10;')", "20"},
        {"runHaxeCode('7;', {brought = 100}, 'sprite')", "nil"},
        {"runHaxeCode('brought;')", "9"},
        {"runHaxeCode('5;', nil, 'nope')", "5"},
        {"runHaxeCode('[f(), 1];', nil, 'f')", "2"},
        {"runHaxeFunction('f')", "2"},
    };
    // The rows share one interpreter and must run in order. An FlxSprite result is not passed to
    // Lua and becomes nil. Offering brought = 100 does not replace the 9 already there. When a
    // function is named, its result wins over that of the code, so '[f(), 1];' with 'f' gives 2; a
    // missing function falls back to the code's own value, 5.
    for (const Case& c : cases)
        EXPECT_EQ(q(c.code), c.answer) << c.code;

    EXPECT_EQ(q("runHaxeFunction('boom')"), "nil");
    const std::string shown = lines().front();
    // The message names the script and the function, and carries just the first line of the thrown
    // text.
    EXPECT_EQ(shown.rfind("ERROR (" + script->scriptName + ": boom) - ", 0), 0u) << shown;
    EXPECT_NE(shown.find("line one"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("line two"), std::string::npos) << shown;
}

TEST_F(HScriptPresetTest, RunHaxeFunctionBeforeAnyCodeIsANullObjectError) {
    boot();
    auto script = lua("luaDebugMode = true\nfunction go() runHaxeFunction('f') end");
    // The interpreter is created by runHaxeCode, so asking for a function before that finds none
    // to ask.
    script->call("go");
    ASSERT_FALSE(lines().empty());
    EXPECT_NE(lines().front().find("CALLBACK ERROR! Null Object Reference"), std::string::npos)
        << lines().front();
}

TEST_F(HScriptPresetTest, LuaAddHaxeLibraryReachesEveryLiveAndLaterScript) {
    boot();
    hx("mods/scripts/live.hx", "function has() return FlxText != null;");
    // The first runHaxeCode creates this script's interpreter, so the library must reach one that
    // already exists. The checks below cover the running file script and one created afterwards.
    auto script = lua("function go() runHaxeCode('1;') addHaxeLibrary('FlxText', 'flixel.text') "
                      "return runHaxeCode('FlxText != null;') end");
    EXPECT_EQ(script->call("go"), Value(true));
    EXPECT_EQ(play->hscriptArray.back()->call("has").returnValue, Value(true));
    EXPECT_EQ(eval("FlxText != null"), Value(true));
    // The table is shared by all scripts, so FlxText would still be defined in later tests,
    // including those that expect it to be null.
    tea::SScript::globalVariables().remove("FlxText");
}

TEST_F(HScriptPresetTest, EveryHostFunctionNameIsAGlobalOfANewLuaScript) {
    boot();
    std::ifstream in(ZELQ_FIXTURES_DIR "/quarvlua/hostFunctionNames.txt");
    std::stringstream names;
    names << in.rdbuf();
    // An empty list would have no missing names and let the test pass without checking anything.
    ASSERT_FALSE(names.str().empty());
    // Collects each listed name that is not a global function, so a failure shows exactly which
    // ones are absent.
    auto script = lua(
        "function missing(list) local out = {} for n in list:gmatch('%S+') do\n"
        "  if type(_G[n]) ~= 'function' then out[#out + 1] = n end end return table.concat(out, ' ') end");
    const Value args[] = {Value(names.str())};
    EXPECT_EQ(script->call("missing", args), Value(""));
    EXPECT_TRUE(llua::Lua_helper::find("noteTweenAngle"));
}

} // namespace
} // namespace scripttest
