// A script that gives its globals a metatable: the game's hook lookups and its stores into the
// script's globals run the script's __index and __newindex as the script's own code. One that
// raises is a script error shown as the hook's (the song and the script's other hooks go on), and
// one that allocates without end is stopped at the script's memory budget. Each case plays in a
// child process with a time limit: on failure it ends the process.

#include "ScriptFixture.hpp"

#include "backend/Conductor.hpp"
#include "lua/State.hpp"
#include "support/Apart.hpp"
#include "support/Sanitizers.hpp"

namespace scripttest {
namespace {

class ScriptGlobalsMetatableTest : public ScriptFixture {};

TEST_F(ScriptGlobalsMetatableTest, TheScriptsOwnLookupsAreItsErrorsAndTheSongGoesOn) {
    struct Case {
        const char* name;
        const char* script;
        const char* shown; // how the hook's error line ends
    };
    const char* hooks = "luaDebugMode = true\n"
                        "updates = 0\nfunction onUpdate() updates = updates + 1 if updates == 3 then "
                        "record('updates', updates) end end\n";
    const Case cases[] = {
        {"__index raising for a hook the script lacks",
         "setmetatable(_G, {__index = function(t, k) if k == 'onUpdatePost' then error('no ' .. k) end end})",
         "meta.lua:4: no onUpdatePost"},
        {"__index keeping 2 GiB for it",
         "setmetatable(_G, {__index = function(t, k) if k ~= 'onUpdatePost' then return end "
         "local kept = {} for i = 1, 2048 do kept[i] = string.rep('x', 2^20) .. i end return kept end})",
         "): not enough memory"},
        {"__newindex raising for a name another script sets on every Lua script",
         "setmetatable(_G, {__newindex = function(t, k) error('no ' .. k) end})", nullptr},
    };
    content.write("mods/scripts/other.lua", "function onCreatePost() setOnLuas('fresh', 1) end");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content.write("mods/scripts/meta.lua", std::string(hooks) + c.script);
        const test::ChildOutcome outcome = test::runInChild(
            [&] {
                const std::uint64_t before = test::peakResident();
                boot();
                const double start = backend::Conductor::songPosition;
                game.frames(6);
                std::string out;
                for (const std::string& line : lines())
                    out += "line " + line + "\n";
                for (const std::string& call : calls)
                    out += "call " + call + "\n";
                if (backend::Conductor::songPosition > start) out += "song goes on\n";
                const std::uint64_t grown = test::peakResident() - before;
                if (grown > llua::State::heapBudget + (std::uint64_t{256} << 20) + test::sanitizerMemorySlack)
                    out += "grew " + std::to_string(grown >> 20) + " MiB\n";
                return out;
            },
            60);
        EXPECT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal << "\n" << outcome.text;
        if (c.shown) {
            const std::size_t line = outcome.text.find("line ERROR (onUpdatePost): ");
            ASSERT_NE(line, std::string::npos) << outcome.text;
            EXPECT_EQ(outcome.text.substr(line, outcome.text.find('\n', line) - line).ends_with(c.shown),
                      true)
                << outcome.text;
        }
        EXPECT_NE(outcome.text.find("call updates,3\n"), std::string::npos);
        EXPECT_NE(outcome.text.find("song goes on\n"), std::string::npos);
        EXPECT_EQ(outcome.text.find("grew"), std::string::npos);
        EXPECT_EQ(outcome.text.find("PANIC"), std::string::npos);
        if (HasFailure()) std::cout << outcome.text;
    }
}

} // namespace
} // namespace scripttest
