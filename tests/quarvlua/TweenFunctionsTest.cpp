/*
 * Starts tweens and timers from Lua, lets game time pass and checks the values reached, the
 * reports sent and whether the tag is still stored. SetUp registers the held and running
 * functions, and each test then calls start, which boots the song, adds a sprite for the tweens to
 * move and loads the listener; the test for missing strums boots by itself. Reports carry the
 * result of held at that very moment, so the expected texts also fix the order of removing the tag
 * and calling the hook. Waiting times are a little longer than the durations, to let the last
 * frame finish the work.
 */
#include "ScriptFixture.hpp"

#include "objects/StrumNote.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <algorithm>
#include <functional>

using core::Value;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

// Tweens and timers live in two separate maps of the song, and the helpers here look in both.
class TweenFunctionsTest : public ScriptFixture {
  protected:
    // The functions must be registered before scripts are loaded, so this happens ahead of
    // start().
    void SetUp() override {
        ScriptFixture::SetUp();
        // held(tag): whether a tween or timer is stored under the tag; running(tag): whether it moves.
        auto entry = [this](core::Args a) -> Value {
            // A call without an argument is treated as the empty tag instead of reading past the
            // arguments.
            const std::string tag = a.empty() ? std::string() : a[0].toString();
            // Tweens are looked at first, so a tag used in both maps answers for its tween.
            if (play->modchartTweens.asMap().exists(Value(tag)))
                return play->modchartTweens.asMap().get(Value(tag));
            return play->modchartTimers.asMap().get(Value(tag));
        };
        // An entry that is missing comes back as null, which makes held false.
        MarvikLua::customFunctions.asMap().set(
            Value("held"), Value::function([entry](core::Args a) -> Value { return !entry(a).isNull(); }));
        MarvikLua::customFunctions.asMap().set(Value("running"),
                                               Value::function([entry](core::Args a) -> Value {
                                                   // Tween and timer are different types with their own
                                                   // active flag, so each is tried in turn; a tag with
                                                   // nothing behind it gives false.
                                                   const Value e = entry(a);
                                                   if (auto t = e.instance<flixel::tweens::FlxTween>())
                                                       return t->active;
                                                   if (auto t = e.instance<flixel::util::FlxTimer>())
                                                       return t->active;
                                                   return false;
                                               }));
    }
    // Boots the song with a tagged sprite "spr" and a script that notes every report.
    void start() {
        boot();
        spr = core::make<flixel::FlxSprite>(0, 0);
        // Stored in the song's sprite map, which is how the scripts can find it by the name "spr".
        play->modchartSprites.set("spr", Value(spr));
        // vars goes through tostring because note tweens report no object, and the record then
        // reads "nil".
        listener = lua(
            "luaDebugMode = true\n"
            "function onTweenCompleted(tag, vars) record('done', tag, tostring(vars), held(tag)) end\n"
            "function onTimerCompleted(tag, loops, left) record('timer', tag, loops, left, held(tag)) end\n"
            "function pass(tag, vars) record('pass', tag, vars, held(tag)) end");
    }
    void run(const std::string& code) {
        lua("luaDebugMode = true\nfunction f() " + code + " end")->call("f");
    }
    // The C++ side of the held function: it asks for the key itself, so it can be used after the
    // frames have run.
    bool held(const std::string& tag) const {
        return play->modchartTweens.asMap().exists(Value(tag)) ||
               play->modchartTimers.asMap().exists(Value(tag));
    }
    // Whether a shown line holds this text (script errors carry the line they come from).
    bool shown(const std::string& text) {
        const std::vector<std::string> all = lines();
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // The index is not checked, so it must be below the number of strums, which is 8 once the song
    // has started.
    objects::StrumNote& strum(int i) { return *play->strumLineNotes->members[static_cast<std::size_t>(i)]; }

    // The reference keeps the sprite usable in the checks, whatever the scripts do with its tag.
    core::Ref<flixel::FlxSprite> spr;
    core::Ref<MarvikLua> listener;
};

TEST_F(TweenFunctionsTest, ObjectTweensRunReportAndLeaveTheirTag) {
    // The second alpha tween replaces the first, so only one report comes. startTween reports only
    // through the function named in onComplete, so the row without one records nothing. A looping
    // tween of 0.5 s ends twice in 1.1 s and keeps its tag, while a backward one runs from 50 to 0
    // and is done after one pass. Leaving out the options is an error, but an empty table is
    // accepted.
    struct Case {
        std::string code;
        double seconds;
        std::vector<std::string> reports;
        bool heldAfter;
        std::string message; // a line that must be shown, if any
        std::function<void(flixel::FlxSprite&)> check;
    } cases[] = {
        {"doTweenX('t', 'spr', 100, 0.5)",
         0.6,
         {"done,t,spr,false"},
         false,
         "",
         [](auto& s) { EXPECT_DOUBLE_EQ(s.x, 100); }},
        // A path that finds nothing still cancels the older tween under the tag.
        {"doTweenX('t', 'spr', 100, 0.5) doTweenX('t', 'nothing', 5, 0.5)",
         0.6,
         {},
         false,
         "doTweenX: Couldnt find object: nothing",
         [](auto& s) { EXPECT_LT(s.x, 10); }},
        {"doTweenY('t', nil, 5, 0.5)", 0.6, {}, false, "doTweenY: Couldnt find object: ", nullptr},
        {"doTweenAlpha('a', 'spr', 0, 0.5) doTweenAlpha('a', 'spr', 0.5, 0.25)",
         0.6,
         {"done,a,spr,false"},
         false,
         "",
         [](auto& s) { EXPECT_DOUBLE_EQ(s.get_alpha(), 0.5); }},
        {"doTweenAngle('g', 'spr', 90, 0.2, 'quadOut')",
         0.3,
         {"done,g,spr,false"},
         false,
         "",
         [](auto& s) { EXPECT_DOUBLE_EQ(s.angle, 90); }},
        {"startTween('s', 'spr', {x = 50, y = 20}, 0.5, {})",
         0.6,
         {},
         false,
         "",
         [](auto& s) { EXPECT_DOUBLE_EQ(s.x + s.y, 70); }},
        {"startTween('s', 'spr', {x = 50}, 0.5, {type = 'looping', onComplete = 'pass'})",
         1.1,
         {"pass,s,spr,true", "pass,s,spr,true"},
         true,
         "",
         nullptr},
        {"startTween('s', 'spr', {x = 50}, 0.5, {type = 'backward', onComplete = 'pass'})",
         1.1,
         {"pass,s,spr,true"},
         false,
         "",
         [](auto& s) { EXPECT_DOUBLE_EQ(s.x, 0); }},
        {"startTween('s', 'spr', {x = 50}, 0.5)",
         0.6,
         {},
         false,
         "CALLBACK ERROR! Null Object Reference",
         nullptr},
        {"startTween('s', 'spr', nil, 0.5, {})",
         0.6,
         {},
         false,
         "startTween: No values on 2nd argument!",
         nullptr},
        {"startTween('s', 'ghost', {x = 1}, 0.5, {})",
         0.6,
         {},
         false,
         "startTween: Couldnt find object: ghost",
         nullptr},
        {"doTweenColor('c', 'spr', 'FF0000', 0.25)",
         0.3,
         {"done,c,spr,false"},
         false,
         "",
         [](auto& s) { EXPECT_EQ(s.get_color().toInt(), static_cast<std::int32_t>(0xFFFF0000u)); }},
        // Made, stored and reported on an object that is no sprite; nothing changes.
        {"doTweenColor('c', 'camHUD', 'FF0000', 0.25)", 0.3, {"done,c,camHUD,false"}, false, "", nullptr},
        {"doTweenColor('c', 'spr', 'FF0000', 0.25) cancelTween('c') cancelTween('never')",
         0.3,
         {},
         false,
         "",
         [](auto& s) { EXPECT_EQ(s.get_color().toInt(), static_cast<std::int32_t>(0xFFFFFFFFu)); }},
    };
    start();
    for (const Case& c : cases) {
        // The rows share one sprite, so position, angle, alpha and colour are put back before each
        // of them.
        spr->x = spr->y = spr->angle = 0;
        spr->set_alpha(1);
        spr->set_color(flixel::util::FlxColor(0xFFFFFFFFu));
        calls.clear();
        run(c.code);
        game.run(c.seconds);
        EXPECT_EQ(calls, c.reports) << c.code;
        // Every tag in this table is one letter, the first quoted text of the code.
        EXPECT_EQ(held(c.code.substr(c.code.find('\'') + 1, 1)), c.heldAfter) << c.code;
        // The shown lines are added to the failure text, because a wrong message is hard to tell
        // from the row alone.
        if (!c.message.empty()) {
            EXPECT_TRUE(shown(c.message)) << c.code << "\n" << testing::PrintToString(lines());
        }
        if (c.check) c.check(*spr);
        // The looping tween does not end by itself; without this it would go on moving the sprite
        // in later rows.
        run("cancelTween('s')");
    }
}

TEST_F(TweenFunctionsTest, NoteTweensPickStrumsByIndexAndReportWhileStillHeld) {
    start();
    // The indices below depend on this count, so the test stops here if it differs.
    ASSERT_EQ(play->strumLineNotes->length(), 8);
    // Negative indices go to the first strum, so -3 means 0; indices past the end wrap around, so
    // 9 becomes 9 % 8 = 1; and 4 is used as it stands.
    run("noteTweenX('n', -3, 300, 0.2) noteTweenAngle('m', 9, 45, 0.2) noteTweenDirection('d', 4, 180, 0.2)");
    game.run(0.3);
    EXPECT_DOUBLE_EQ(strum(0).x, 300);
    EXPECT_DOUBLE_EQ(strum(1).angle, 45);
    EXPECT_DOUBLE_EQ(strum(4).direction, 180);
    // The report comes first, while the tag still names the tween.
    EXPECT_EQ(calls, (std::vector<std::string>{"done,n,nil,true", "done,m,nil,true", "done,d,nil,true"}));
    // The tag is removed once the report has been made.
    EXPECT_FALSE(held("n"));
}

TEST_F(TweenFunctionsTest, NoteTweensBeforeTheStrumsExistAreAScriptError) {
    chart();
    // onCreate runs while there are no strums, so the index would be taken modulo zero. The script
    // gets an error and no tween is stored.
    content.write("mods/scripts/early.lua", "luaDebugMode = true\n"
                                            "function onCreate() noteTweenAlpha('early', 0, 0, 1) end");
    boot();
    EXPECT_FALSE(held("early"));
    EXPECT_TRUE(shown("CALLBACK ERROR! Mod by 0 Error.")) << testing::PrintToString(lines());
}

// A script that starts the next tween under the same tag from the report: the new one stays
// cancellable by that tag.
TEST_F(TweenFunctionsTest, ChainsUnderOneTagStayCancellable) {
    // The chained tween aims at 500 over a full second, so it is still close to its start when it
    // is cancelled. The global "again" lets a script chain only once; without it the tween would
    // be started anew from each report. The last row has no chain and cancels the very tween that
    // is reporting.
    struct Case {
        std::string first;
        std::string script;
    } cases[] = {
        {"noteTweenX('chain', 0, 100, 0.2)",
         "function onTweenCompleted(tag) if tag == 'chain' and not again then again = true "
         "noteTweenX('chain', 0, 500, 1) end end"},
        {"startTween('chain', 'spr', {x = 100}, 0.2, {onComplete = 'next'})",
         "function next(tag) if not again then again = true "
         "startTween('chain', 'spr', {x = 500}, 1, {onComplete = 'next'}) end end"},
        {"doTweenX('chain', 'spr', 100, 0.2)", "function onTweenCompleted(tag) if not again then again = "
                                               "true doTweenX('chain', 'spr', 500, 1) end end"},
        // Cancelling the reporting tween itself from its own report is safe.
        {"noteTweenX('chain', 0, 100, 0.2)", "function onTweenCompleted(tag) cancelTween(tag) end"},
    };
    start();
    for (const Case& c : cases) {
        auto chainer = lua(c.script);
        run(c.first);
        // The first tween ends at 0.2 s, so the chained one has been running for about 0.1 s when
        // the cancel comes.
        game.run(0.3);
        run("cancelTween('chain')");
        EXPECT_FALSE(held("chain")) << c.script;
        // Note tweens move the first strum and the others move the sprite, so the row's first call
        // tells which x to read.
        const double stopped = c.first.starts_with("note") ? strum(0).x : spr->x;
        // Long enough for the chained tween to reach 500 if it had escaped the cancel.
        game.run(1.2);
        EXPECT_DOUBLE_EQ(c.first.starts_with("note") ? strum(0).x : spr->x, stopped) << c.script;
        EXPECT_LT(stopped, 200) << c.script;
        // Stopped and taken out of the song's list, so that its handler cannot answer the next
        // row's reports. Its "again" goes with it, and the next script starts with none.
        chainer->stop();
        play->luaArray.erase(std::remove(play->luaArray.begin(), play->luaArray.end(), chainer),
                             play->luaArray.end());
    }
}

TEST_F(TweenFunctionsTest, TimersReportEveryLoop) {
    // Without further arguments a timer runs for one second and one loop. A loop count of 0 never
    // ends, and the loops left count down below zero: -1, -2, -3. Signs are dropped, so (-2, -3)
    // means 2 s and 3 loops, with one report after 2.1 s. The tag is already gone in the last
    // report of a finite timer. Starting a second timer under the tag replaces the first, so
    // nothing is due after 0.7 s.
    struct Case {
        std::string code;
        double seconds;
        std::vector<std::string> reports;
        bool heldAfter;
    } cases[] = {
        {"runTimer('t')", 0.95, {}, true},
        {"runTimer('t')", 1.1, {"timer,t,1,0,false"}, false},
        {"runTimer('t', 0.5, 3)", 1.6, {"timer,t,3,2,true", "timer,t,3,1,true", "timer,t,3,0,false"}, false},
        {"runTimer('t', 0.5, 0)", 1.6, {"timer,t,0,-1,true", "timer,t,0,-2,true", "timer,t,0,-3,true"}, true},
        {"runTimer('t', -2, -3)", 2.1, {"timer,t,3,2,true"}, true},
        {"runTimer('t', 0.5) runTimer('t', 1)", 0.7, {}, true},
        {"runTimer('t', 0.5) cancelTimer('t') cancelTimer('other')", 0.7, {}, false},
        // A timer that cancels itself from its own report is safe.
        {"runTimer('z', 0.25, 0)", 0.6, {"timer,z,0,-1,true"}, false},
    };
    start();
    // Loaded after the listener, which records "true" before this script cancels the timer; the
    // loop due at 0.5 s is then never reported.
    lua("function onTimerCompleted(tag) if tag == 'z' then cancelTimer(tag) end end");
    for (const Case& c : cases) {
        calls.clear();
        run(c.code);
        game.run(c.seconds);
        EXPECT_EQ(calls, c.reports) << c.code;
        // Every tag in this table is one letter, the first quoted text of the code.
        EXPECT_EQ(held(c.code.substr(c.code.find('\'') + 1, 1)), c.heldAfter) << c.code;
        // Some rows leave their timer running, and it would otherwise report into the next row.
        run("cancelTimer('t')");
    }
}

TEST_F(TweenFunctionsTest, PauseFreezesScriptTweensAndTimersUntilResume) {
    start();
    // The answers are taken inside the hook, so they show whether tween and timer are already
    // moving again when scripts hear of the resume.
    lua("function onResume() record('resume', running('x'), running('t')) end");
    run("doTweenX('x', 'spr', 100, 1) runTimer('t', 1)");
    game.run(0.5);
    const double halfway = spr->x;
    play->openPauseMenu();
    // Longer than the 0.5 s that tween and timer have left, so they would finish here if the pause
    // did not hold them.
    game.run(2);
    EXPECT_DOUBLE_EQ(spr->x, halfway);
    EXPECT_TRUE(held("x") && held("t"));
    calls.clear();
    play->closeSubState();
    // Checked before any frame runs: closing the pause menu calls the hook at once.
    EXPECT_EQ(calls, (std::vector<std::string>{"resume,true,true"}));
    // Together with the 0.5 s before the pause this makes 1.1 s, enough for both to end.
    game.run(0.6);
    EXPECT_DOUBLE_EQ(spr->x, 100);
    // The list was not cleared after the resume, so that entry still comes first, followed by one
    // report each from the tween and the timer.
    EXPECT_EQ(calls, (std::vector<std::string>{"resume,true,true", "done,x,spr,false", "timer,t,1,0,false"}));
}

} // namespace
} // namespace scripttest
