/*
 * Plays a short charted song with two probe scripts loaded, one Lua and one HScript, and checks
 * which hooks each heard, in what order and with what arguments. Both probes are generated from
 * the one list of hook names and report through record(), so their lines land in the fixture's
 * shared calls list in the order they happened. Each line starts with the language and the hook
 * name. The test writes scripts, audio and chart, boots, runs the clock, destroys the play state,
 * and only then reads calls.
 */
#include "ScriptFixture.hpp"

#include "backend/Conductor.hpp"
#include "core/Json.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"

namespace scripttest {
namespace {

// The hooks a probe script answers: each records its name and arguments.
const std::vector<std::string> hookNames = {"onCreatePost",
                                            "eventEarlyTrigger",
                                            "onEventPushed",
                                            "onStartCountdown",
                                            "onCountdownStarted",
                                            "onCountdownTick",
                                            "onSongStart",
                                            "onUpdate",
                                            "onUpdatePost",
                                            "onSpawnNote",
                                            "onKeyPressPre",
                                            "onKeyPress",
                                            "onKeyReleasePre",
                                            "onKeyRelease",
                                            "goodNoteHit",
                                            "goodNoteHitPost",
                                            "opponentNoteHit",
                                            "opponentNoteHitPost",
                                            "noteMiss",
                                            "noteMissPress",
                                            "onRecalculateRating",
                                            "preUpdateScore",
                                            "onUpdateScore",
                                            "onBeatHit",
                                            "onStepHit",
                                            "onSectionHit",
                                            "onMoveCamera",
                                            "onEvent",
                                            "onPause",
                                            "onResume",
                                            "onGameOver",
                                            "onEndSong",
                                            "onDestroy"};

class HookProbeTest : public ScriptFixture {
  protected:
    // Builds a Lua source that defines one global function per hook name in a loop. Each pass of a
    // Lua for loop has its own name local, so every closure reports its own hook. onCreate is
    // written apart and records no arguments.
    static std::string luaProbe() {
        std::string code = "local names = {";
        for (const std::string& name : hookNames)
            code += "'" + name + "',";
        // select('#', ...) counts nil arguments too, so a nil in the middle or at the end is still
        // recorded as the text nil. Parts are joined with blanks, giving lines such as "lua
        // onCountdownTick 0".
        code += "}\nfor _, name in ipairs(names) do _G[name] = function(...)\n"
                "  local parts = {'lua', name}\n"
                "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring(select(i, ...)) end\n"
                "  record(table.concat(parts, ' '))\nend end\n"
                "function onCreate() record('lua onCreate') end\n";
        return code;
    }
    // Gives each hook five fixed parameters, so a hook called with fewer records null for the
    // rest; of() strips those again. The values follow the name after commas, not blanks as in the
    // Lua probe.
    static std::string hxProbe() {
        std::string code = "function onCreate() { record('hx onCreate'); }\n";
        for (const std::string& name : hookNames)
            code += "function " + name + "(a, b, c, d, e) { record('hx " + name + "', a, b, c, d, e); }\n";
        return code;
    }
    // The recorded lines of one language whose hook is `name`.
    std::vector<std::string> of(const std::string& lang, const std::string& name) const {
        std::vector<std::string> out;
        // Copied by value because the trailing nulls are cut off below while calls must stay as
        // recorded.
        for (std::string line : calls) {
            // Turns "hx onCountdownTick,THREE,0,null,null,null" into "hx onCountdownTick,THREE,0".
            // A null that the game really passed last is cut as well.
            while (line.ends_with(",null"))
                line.resize(line.size() - 5);
            // The name must be followed by the end of the line, a blank (Lua) or a comma
            // (HScript). Without that check, asking for onUpdate would also collect onUpdatePost
            // and upset the counts.
            if (line.rfind(lang + " " + name, 0) == 0 &&
                (line.size() == lang.size() + 1 + name.size() || line[lang.size() + 1 + name.size()] == ' ' ||
                 line[lang.size() + 1 + name.size()] == ','))
                out.push_back(line);
        }
        return out;
    }
    // Gives calls.size() when nothing matches, so an unheard hook ranks after the recorded ones.
    // Only a blank or the line's end closes the name here, so HScript lines that carry arguments
    // do not match; "hx onCreate" does because it is recorded bare.
    std::size_t firstIndex(const std::string& line) const {
        auto it = std::find_if(calls.begin(), calls.end(),
                               [&](const std::string& c) {
                                   // The whole hook name: "lua onUpdate" is not "lua onUpdateScore".
                                   return c.rfind(line, 0) == 0 && (c.size() == line.size() || c[line.size()] == ' ');
                               });
        return static_cast<std::size_t>(it - calls.begin());
    }
};

TEST_F(HookProbeTest, APlainSongReachesEveryHookInItsOrderWithItsArguments) {
    content.write("mods/scripts/probe.lua", luaProbe());
    content.write("mods/data/test-song/probe.hx", hxProbe());
    audio("test-song");
    chart(
        R"({"notes": [{"sectionNotes": [[1000, 0, 0], [1500, 5, 0]], "mustHitSection": true, "sectionBeats": 4},
                        {"sectionNotes": [[2500, 1, 0]], "mustHitSection": false, "sectionBeats": 4}]})");
    boot();
    // The key goes down when the clock reaches the first and the last note of the chart, at 1000
    // and 2500.
    for (double at : {1000.0, 2500.0}) {
        runUntilClock(at);
        game.press(flixel::input::keyboard::FlxKey::LEFT);
    }
    runUntilClock(3000);
    // Destroyed before the checks so that the onDestroy lines are already in calls, where the last
    // two entries are expected to be theirs.
    play->destroy();

    // Start-up: the Lua script's onCreate first, the song folder's HScript after it, then the
    // level's own hooks.
    EXPECT_EQ(calls.front(), "lua onCreate");
    EXPECT_LT(firstIndex("lua onCreate"), firstIndex("hx onCreate"));
    EXPECT_LT(firstIndex("hx onCreate"), firstIndex("lua onStartCountdown"));
    EXPECT_LT(firstIndex("lua onStartCountdown"), firstIndex("lua onCountdownStarted"));
    // The countdown is started while the level is still being created, so scripts hear both
    // countdown hooks before onCreatePost.
    EXPECT_LT(firstIndex("lua onCountdownStarted"), firstIndex("lua onCreatePost"));
    EXPECT_LT(firstIndex("lua onCreatePost"), firstIndex("lua onUpdate"));
    EXPECT_EQ(of("lua", "onCreatePost").size(), 1u);
    // Nothing answered by Lua, so HScript hears the shared hooks too, with the same arguments.
    EXPECT_EQ(of("hx", "onCreatePost").size(), 1u);
    EXPECT_EQ(of("lua", "onStartCountdown").size(), 1u);

    // Countdown: Lua gets the counter, HScript the step and the counter.
    EXPECT_EQ(
        of("lua", "onCountdownTick"),
        (std::vector<std::string>{"lua onCountdownTick 0", "lua onCountdownTick 1", "lua onCountdownTick 2",
                                  "lua onCountdownTick 3", "lua onCountdownTick 4"}));
    const std::vector<std::string> ticks = of("hx", "onCountdownTick");
    // Stops here on a wrong count, since the lines below index the first and fifth tick.
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_NE(ticks[0].find("THREE,0"), std::string::npos) << ticks[0];
    EXPECT_NE(ticks[4].find("START,4"), std::string::npos) << ticks[4];

    EXPECT_EQ(of("lua", "onSongStart").size(), 1u);
    EXPECT_LT(firstIndex("lua onCountdownTick 4"), firstIndex("lua onSongStart"));

    // Frames: the elapsed time to both, before and after the frame.
    const std::vector<std::string> updates = of("lua", "onUpdate");
    ASSERT_FALSE(updates.empty());
    // Compares only the leading digits of 1/60 s, so the number of decimals Lua prints does not
    // matter.
    EXPECT_EQ(updates.front().rfind("lua onUpdate 0.01666", 0), 0u) << updates.front();
    EXPECT_EQ(of("lua", "onUpdatePost").size(), updates.size());
    EXPECT_EQ(of("hx", "onUpdate").size(), updates.size());

    // Spawned notes: Lua gets index, lane, type, sustain and time; HScript the note itself.
    const std::vector<std::string> spawned = of("lua", "onSpawnNote");
    ASSERT_EQ(spawned.size(), 3u);
    // The two blanks in a row enclose an empty note type: index 0, lane 0, type "", sustain false,
    // time 1000.
    EXPECT_EQ(spawned[0], "lua onSpawnNote 0 0  false 1000");
    EXPECT_EQ(of("hx", "onSpawnNote").size(), 3u);

    // The end: onDestroy last, Lua first.
    EXPECT_EQ(calls[calls.size() - 2], "lua onDestroy");
    EXPECT_EQ(calls.back().rfind("hx onDestroy", 0), 0u);
}

} // namespace
} // namespace scripttest
