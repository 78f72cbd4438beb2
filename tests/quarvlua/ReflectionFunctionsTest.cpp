/*
 * Drives the reflection calls a Lua script can make (property and group access, method calls,
 * instance creation, object arguments) and checks both the returned value and the state left in
 * the play state. Each expression runs in a new script, so whatever one expression leaves for the
 * next lives in the play state, the static classes or the fixture. The tables of cases depend on
 * that: they run from top to bottom, and later rows read what earlier rows wrote. Debug messages
 * are compared newest first.
 */
#include "ScriptFixture.hpp"

#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/ReflectionFunctions.hpp"
#include "substates/GameOverSubstate.hpp"

#include "backend/ClientPrefs.hpp"
#include "flixel/FlxSprite.hpp"

using core::Value;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

class ReflectionFunctionsTest : public ScriptFixture {
  protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        character("bf", {"singLEFT"});
    }
    // What a Lua expression gives, run in a script with debug messages on; nil is null.
    Value eval(const std::string& expression) {
        // The expression becomes the return value of a global function, so it runs through the
        // same call path as a script hook.
        const Value result =
            lua("luaDebugMode = true\nfunction f() return " + expression + " end")->call("f");
        // A call that yields nothing comes back as the continue marker; mapping it to null lets
        // the tests compare it with Value().
        return result == Value(MarvikLua::Function_Continue) ? Value() : result;
    }
    // A function under variables["probe"] that keeps what it is called with.
    void probe() {
        // Returning the argument count lets a test tell a call without arguments (0) from one
        // given a single null (1).
        play->variables.set("probe", Value::function([this](core::Args args) -> Value {
                                probed.assign(args.begin(), args.end());
                                return static_cast<int>(args.size());
                            }));
    }
    // Replaced, not appended to, by each call of the probe function.
    std::vector<Value> probed;
};

TEST_F(ReflectionFunctionsTest, PathsReadAndWriteThePlayStateAndTheGameOverScreen) {
    boot();
    auto spr = core::make<flixel::FlxSprite>(42, 7);
    play->modchartSprites.set("spr", Value(spr));
    play->variables.set("grid", Value::array({Value::array({1, 2}), Value::array({3, 4})}));

    // The expected values are taken while the table is built, before any case runs. That is why
    // boyfriend.x is first expected at its starting value and then, after the write in the second
    // row, at 100.
    struct Case {
        std::string expression;
        Value expected;
    } cases[] = {
        {"getProperty('boyfriend.x')", play->boyfriend->x},
        {"setProperty('boyfriend.x', 100)", true},
        {"getProperty('boyfriend.x')", 100.0},
        {"setProperty('nothing.here.x', 5)", true},
        {"getProperty('members[3].exists')", play->members[3]->exists},
        {"getProperty('dad.animation.curAnim.name')", Value(play->dad->getAnimationName())},
        {"getProperty('spr')", Value()}, // one segment never reaches the tags
        {"getProperty('spr.x')", 42.0},
        {"getProperty('grid[1][1]')", 4},
        {"getPropertyFromClass('backend.ClientPrefs', 'data.downScroll')",
         backend::ClientPrefs::data->downScroll},
        {"setPropertyFromClass('backend.ClientPrefs', 'data.downScroll', true)", true},
        {"getPropertyFromClass('backend.ClientPrefs', 'data.downScroll')", true},
        {"getPropertyFromClass('no.Such', 'x')", Value()},
        {"setPropertyFromClass('no.Such', 'x', 1)", Value()},
        {"getPropertyFromGroup('strumLineNotes', 0, 'x')", play->strumLineNotes->members[0]->x},
        {"getPropertyFromGroup('playerStrums', 1, 'scale.x')", play->playerStrums->members[1]->scale->x},
        {"getPropertyFromGroup('strumLineNotes', 99, 'x')", Value()},
        {"getPropertyFromGroup('game.grid', 1, 0)", 3},
        {"getPropertyFromGroup('game.grid', 5, 0)", Value()},
        {"setPropertyFromGroup('game.grid', 5, 0, 9)", 9},
        {"setPropertyFromGroup('game.grid', 0, 1, 8)", 8},
        {"getProperty('grid[0][1]')", 8},
        {"setPropertyFromGroup('strumLineNotes', 2, 'alpha', 0.5)", 0.5},
    };
    // Order matters: grid starts as {{1, 2}, {3, 4}}, so row 1, column 0 reads 3; the write of 8
    // to row 0, column 1 is then seen by the later read of grid[0][1].
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    EXPECT_DOUBLE_EQ(play->strumLineNotes->members[2]->get_alpha(), 0.5);
    // The write to row 5 answered 9 like a successful one, yet the array still has its two rows.
    EXPECT_EQ(play->variables.get("grid").length(), 2);
    const std::vector<std::string> expected = {
        "getPropertyFromGroup: Object #5 from group: game.grid doesn't exist!",
        "setPropertyFromClass: Class no.Such not found",
        "getPropertyFromClass: Class no.Such not found",
    };
    // Newest first, so the front three reverse the order of the cases. They also show that index
    // 99 of strumLineNotes and the write to the absent row 5 gave null and 9 without leaving a
    // message.
    const std::vector<std::string> shown = lines();
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), expected);
    backend::ClientPrefs::data->downScroll = false;

    // Dead, plain names are the game-over screen's.
    play->isDead = true;
    play->persistentUpdate = false;
    auto screen = core::make<substates::GameOverSubstate>(300, 200, 0, 0);
    play->openSubState(screen);
    game.step();
    // Two characters now answer to the same name: the screen's own boyfriend and the play state's,
    // which the cases above left at x = 100.
    EXPECT_EQ(eval("getProperty('boyfriend.x')"), Value(screen->boyfriend->x));
    eval("setProperty('boyfriend.x', 5)");
    EXPECT_DOUBLE_EQ(screen->boyfriend->x, 5);
    // Still 100, so the write of 5 went to the screen's character alone.
    EXPECT_DOUBLE_EQ(play->boyfriend->x, 100);
}

TEST_F(ReflectionFunctionsTest, GroupsLoseMembersAndMethodsRunByPath) {
    boot();
    const int strums = play->strumLineNotes->length();
    auto kept = play->strumLineNotes->members[0];
    // The third argument keeps the object: it leaves the group but stays alive and undestroyed, so
    // the caller can go on using it.
    eval("removeFromGroup('strumLineNotes', 0, true)");
    EXPECT_EQ(play->strumLineNotes->length(), strums - 1);
    EXPECT_TRUE(kept->alive);
    EXPECT_FALSE(kept->isDestroyed());
    // The first removal closed the gap, so slot 0 now holds the next strum, not an empty place.
    auto dropped = play->strumLineNotes->members[0];
    eval("removeFromGroup('strumLineNotes', 0)");
    EXPECT_TRUE(dropped->isDestroyed());
    EXPECT_EQ(play->strumLineNotes->length(), strums - 2);

    eval("callMethod('boyfriend.playAnim', {'singLEFT', true})");
    EXPECT_EQ(play->boyfriend->getAnimationName(), "singLEFT");
    EXPECT_EQ(eval("callMethod('boyfriend.noSuchMethod', {1})"), Value());
    eval("callMethod('boyfriend.dance')");
    EXPECT_EQ(play->boyfriend->getAnimationName(), "idle");
    // A range of 5 to 5 makes the random result predictable, and the dotted name shows that the
    // path is followed from a static field of the class to its method.
    EXPECT_EQ(eval("callMethodFromClass('flixel.FlxG', 'random.int', {5, 5})"), Value(5));
    EXPECT_EQ(eval("callMethodFromClass('no.Such', 'x')"), Value());
    // Unlike a property read on an unknown class, the failed method calls above give null
    // silently.
    EXPECT_TRUE(lines().empty());
}

TEST_F(ReflectionFunctionsTest, InstancesAreMadeByClassNameStoredAndPutOnStage) {
    boot();
    // Blanks and dots are taken out of the tag, so ' my.sprite ' is stored as 'mysprite', the name
    // the following lines use.
    EXPECT_EQ(eval("createInstance(' my.sprite ', 'flixel.FlxSprite', {10, 20})"), Value(true));
    core::Ref<flixel::FlxSprite> made = play->variables.get("mysprite").instance<flixel::FlxSprite>();
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(made->y, 20);
    EXPECT_EQ(eval("getProperty('mysprite.x')"), Value(10.0));
    EXPECT_EQ(eval("createInstance('mysprite', 'flixel.FlxSprite')"), Value(false));
    // Texts where numbers belong make the construction fail; the answer is false and nothing is
    // stored under the tag.
    EXPECT_EQ(eval("createInstance('odd', 'flixel.FlxSprite', {'a', 'b'})"), Value(false));
    EXPECT_EQ(eval("createInstance('odd', 'no.Such')"), Value(false));
    EXPECT_FALSE(play->variables.has("odd"));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "createInstance: Class no.Such not found",
                  "createInstance: Failed to create odd, arguments are possibly wrong.",
                  "createInstance: Variable mysprite is already being used and cannot be replaced!"}));

    eval("addInstance('mysprite')");
    // Without the second argument the sprite goes directly below the lowest character group: its
    // index plus one is that group's index.
    EXPECT_EQ(play->indexOf(made.get()) + 1,
              play->indexOf(quarvlua::LuaUtils::getLowestCharacterGroup().get()));
    eval("createInstance('front', 'flixel.FlxSprite')");
    eval("addInstance('front', true)");
    // With true it goes on top of everything, at the last index.
    EXPECT_EQ(play->indexOf(play->variables.get("front").instance<flixel::FlxBasic>().get()),
              play->length() - 1);
    eval("addInstance('ghost')");
    EXPECT_EQ(lines().front(), "addInstance: Can't add what doesn't exist~ (ghost)");
}

TEST_F(ReflectionFunctionsTest, OnlyMarkedTextsBecomeObjects) {
    boot();
    probe();
    EXPECT_EQ(eval("instanceArg('dad.animation')"), Value("##QUARVLUA_STRINGTOOBJ::dad.animation"));
    EXPECT_EQ(eval("instanceArg('data', 'backend.ClientPrefs')"),
              Value("##QUARVLUA_STRINGTOOBJ::data::backend.ClientPrefs"));
    // Longer than the marker and containing its separator, while 'short::boyfriend' below is
    // shorter than the marker; neither may be taken for an object path.
    const std::string longPlain = "a long plain text with :: inside it";
    struct Case {
        std::string argument;
        Value arrives;
    } cases[] = {
        {"instanceArg('boyfriend')", Value(play->boyfriend)},
        {"instanceArg(' dad . animation ')", Value(play->dad->get_animation())},
        {"instanceArg('data.downScroll', 'backend.ClientPrefs')", backend::ClientPrefs::data->downScroll},
        {"'" + longPlain + "'", Value(longPlain)},
        {"'short::boyfriend'", Value("short::boyfriend")},
        {"7", 7},
    };
    for (const Case& c : cases) {
        // Cleared so that an argument left from the case before cannot satisfy the checks when the
        // probe is not reached.
        probed.clear();
        EXPECT_EQ(eval("callMethod('probe', {" + c.argument + "})"), Value(1)) << c.argument;
        ASSERT_EQ(probed.size(), 1u) << c.argument;
        EXPECT_EQ(probed[0], c.arrives) << c.argument;
    }
    probed.assign(3, Value());
    EXPECT_EQ(eval("callMethod('probe')"), Value(0));

    // The marker is an ordinary static: a script may change it.
    eval("setPropertyFromClass('quarvlua.ReflectionFunctions', 'instanceStr', '@@')");
    probed.clear();
    eval("callMethod('probe', {'@@::boyfriend'})");
    // With the marker changed, '@@::boyfriend' splits into the marker and the path, and the
    // character itself arrives.
    EXPECT_EQ(probed.at(0), Value(play->boyfriend));
    // The marker is static and outlives this test, so it is put back for the tests that run after
    // it.
    quarvlua::ReflectionFunctions::instanceStr = "##QUARVLUA_STRINGTOOBJ";
}

} // namespace
} // namespace scripttest
