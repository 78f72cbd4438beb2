/*
 * Drives the Lua calls that open, fill and close a custom substate, and checks the order of the
 * script hooks, the order of the members and the paused state of the song. A helper script records
 * its hooks in calls, which the tests compare with an expected log. A request to open or close is
 * carried out in the next game.step(), so the tests step between asking and looking.
 */
#include "ScriptFixture.hpp"

#include "quarvlua/CustomSubstate.hpp"

#include "backend/Conductor.hpp"

#include <algorithm>

using core::Value;
using quarvlua::CustomSubstate;

namespace scripttest {
namespace {

class CustomSubstateTest : public ScriptFixture {
  protected:
    // The three inserts show how positions work: a is appended, b at -5 also lands at the end, and
    // c at 0 goes to the front, so the members end as c, a, b.
    core::Ref<quarvlua::MarvikLua> script() {
        return lua(
            "function onCustomSubstateCreate(n) record('create ' .. n)\n"
            "  makeLuaSprite('a'); makeLuaSprite('b'); makeLuaSprite('c')\n"
            "  record('inserted ' .. tostring(insertToCustomSubstate('a')))\n"
            "  insertToCustomSubstate('b', -5); insertToCustomSubstate('c', 0) end\n"
            "function onCustomSubstateCreatePost(n) record('post ' .. n) end\n"
            "function onCustomSubstateUpdate(n, e) if e > 0 then updates = (updates or 0) + 1 end end\n"
            "function onCustomSubstateDestroy(n) record('destroy ' .. n) end\n"
            "function onResume() record('resume') end\n"
            "function open(n, pause) makeLuaSprite('early'); openCustomSubstate(n, pause)\n"
            "  record('at once ' .. tostring(insertToCustomSubstate('early'))) end\n"
            "function close() record('closed ' .. tostring(closeCustomSubstate())) end");
    }
    void open(quarvlua::MarvikLua& s, const std::string& name, bool pause = false) {
        const Value args[] = {Value(name), Value(pause)};
        s.call("open", args);
    }
};

TEST_F(CustomSubstateTest, ScriptsFillTheSubstateFromItsCreateHook) {
    boot();
    hx("mods/scripts/watch.hx", "function read() { return customSubstateName; }");
    auto s = script();
    open(*s, "menu");
    // The insert straight after openCustomSubstate fails because the instance is made in the next
    // step, while the name is already set.
    EXPECT_EQ(calls, (std::vector<std::string>{"at once false"}));
    EXPECT_EQ(CustomSubstate::name, "menu");
    game.step();
    ASSERT_TRUE(CustomSubstate::instance);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"at once false", "create menu", "inserted true", "post menu"}));
    EXPECT_FALSE(play->paused); // not paused unless asked
    const auto& members = CustomSubstate::instance->members;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].get(), play->modchartSprites.get("c").instance<flixel::FlxBasic>().get());
    EXPECT_EQ(members[2].get(), play->modchartSprites.get("b").instance<flixel::FlxBasic>().get());
    EXPECT_EQ(play->hscriptArray[0]->call("read").returnValue, Value("menu"));
    const double clock = backend::Conductor::songPosition;
    game.step();
    EXPECT_GT(backend::Conductor::songPosition, clock);
    // The script counts only updates with a positive elapsed time.
    EXPECT_GE(s->lua->getGlobal("updates").toFloat(), 1);

    // Emptied so that the log below holds nothing but the closing sequence.
    calls.clear();
    s->call("close");
    game.step();
    // With the substate already gone, a second close returns false and runs no hook.
    s->call("close");
    EXPECT_EQ(calls, (std::vector<std::string>{"closed true", "destroy menu", "closed false"}));
    EXPECT_EQ(CustomSubstate::name, "unnamed");
    EXPECT_EQ(play->hscriptArray[0]->call("read").returnValue, Value("unnamed"));
}

TEST_F(CustomSubstateTest, APausingSubstateHoldsTheSongUntilItCloses) {
    boot();
    auto s = script();
    open(*s, "pause", true);
    game.step();
    EXPECT_TRUE(play->paused);
    // Dropping the earlier log means a resume found below can only come from closing.
    calls.clear();
    s->call("close");
    game.step();
    EXPECT_FALSE(play->paused);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "resume"), calls.end());
}

TEST_F(CustomSubstateTest, BackToBackSubstatesKeepTheirOwnNames) {
    boot();
    hx("mods/scripts/watch.hx", "function read() { return customSubstateName; }");
    auto s = script();
    open(*s, "one");
    game.step();
    // No close comes in between: opening two replaces one, whose destroy hook must still report
    // one although two has already been requested.
    open(*s, "two");
    game.step();
    s->call("close");
    game.step();
    std::vector<std::string> lifecycle;
    // The log also holds post, inserted and at once lines, which don't matter for this order.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(lifecycle),
                 [](const std::string& c) { return c.starts_with("create") || c.starts_with("destroy"); });
    EXPECT_EQ(lifecycle,
              (std::vector<std::string>{"create one", "destroy one", "create two", "destroy two"}));
    EXPECT_EQ(CustomSubstate::name, "unnamed");
    EXPECT_EQ(play->hscriptArray[0]->call("read").returnValue, Value("unnamed"));
}

} // namespace
} // namespace scripttest
