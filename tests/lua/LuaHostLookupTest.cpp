// The host's lookups and stores of a script's globals run the script's own metamethods (a
// metatable on _G) as script code: an error there is the script's error, an allocation there is
// held to the script's budget, and the state goes on. Each case runs in a child process with a
// time limit, since on failure it ends the process or runs away with its memory.
//
// Also: a script that ends at its budget has room at its next call once its garbage is collected.

#include "lua/Lua_helper.hpp"
#include "lua/State.hpp"
#include "support/Apart.hpp"
#include "support/Sanitizers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* raising = "setmetatable(_G, {__index = function(t, k) error('lookup of ' .. k) end, "
                      "__newindex = function(t, k) error('store of ' .. k) end})";
// 2 GiB kept, a MiB at a time, on every lookup and store of a name the globals do not hold.
const char* allocating =
    "local function hog() local t = {} for i = 1, 2048 do t[i] = string.rep('x', 2^20) .. i end "
    "return t end setmetatable(_G, {__index = hog, __newindex = hog})";

struct Access {
    const char* name;
    // Runs the access on the state; what the host got, as text.
    std::string (*run)(llua::State& L);
};

const Access accesses[] = {
    {"a hook the script does not define",
     [](llua::State& L) {
         const llua::State::CallResult r = L.callGlobal("onUpdatePost", {});
         return "status " + std::to_string(r.status) + ": " + r.error;
     }},
    {"reading a global", [](llua::State& L) { return "value " + L.getGlobal("curBeat").toString(); }},
    {"a global's type", [](llua::State& L) { return "type " + std::to_string(L.globalType("curBeat")); }},
    {"storing a new global",
     [](llua::State& L) {
         L.setGlobal("curBeat", core::Value(4));
         return std::string("stored");
     }},
};

TEST(LuaHostLookup, AMetatableOnTheGlobalsRunsAsScriptCode) {
    struct Expect {
        const char* setup;
        const char* seen[4]; // what each access gives, in the order above
    };
    const Expect cases[] = {
        {raising, {"status 2: (string):1: lookup of onUpdatePost", "value null", "type 0", "stored"}},
        {allocating, {"status 4: not enough memory", "value null", "type 0", "stored"}},
    };
    for (const Expect& c : cases) {
        for (std::size_t i = 0; i < std::size(accesses); ++i) {
            SCOPED_TRACE(std::string(c.setup == raising ? "raising" : "allocating") + ", " +
                         accesses[i].name);
            const Access& access = accesses[i];
            const char* setup = c.setup;
            const test::ChildOutcome outcome = test::runInChild(
                [&] {
                    llua::State L;
                    std::string error;
                    if (!L.doString(setup, &error)) return "setup failed: " + error;
                    std::string seen = access.run(L).substr(0, 200);
                    // The script goes on, and the store did not happen behind its __newindex.
                    const bool goesOn =
                        L.doString("rawset(_G, 'f', function() return rawget(_G, 'curBeat') end)", &error);
                    const llua::State::CallResult after = L.callGlobal("f", {});
                    seen +=
                        goesOn && after.ok() && after.value.isNull() ? "; goes on" : "; stopped: " + error;
                    const std::uint64_t limit =
                        llua::State::heapBudget + (std::uint64_t{256} << 20) + test::sanitizerMemorySlack;
                    if (test::peakResident() > limit)
                        seen += "; resident " + std::to_string(test::peakResident() >> 20) + " MiB";
                    return seen;
                },
                60);
            EXPECT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal << ": " << outcome.text;
            EXPECT_EQ(outcome.text, std::string(c.seen[i]) + "; goes on");
        }
    }
}

// The heap left at the budget (within a few bytes), with a MiB of garbage in it: the next call
// collects first and runs, where it used to fail with "not enough memory" once.
TEST(LuaHostLookup, AScriptThatEndsAtItsBudgetHasRoomAtItsNextCall) {
    const test::ChildOutcome outcome = test::runInChild(
        [] {
            llua::Lua_helper::resetForTests();
            llua::State L;
            llua::Lua_helper::add_callback(L, "room", [&L](core::Args) {
                return core::Value(static_cast<double>(llua::State::heapBudget) -
                                   static_cast<double>(L.heapBytes()));
            });
            // Strings of a given size, each different (Lua keeps one copy of equal strings).
            llua::Lua_helper::add_callback(L, "text", [](core::Args a) {
                static int made = 0;
                std::string t(static_cast<std::size_t>(a[0].toFloat()), 'y');
                const std::string mark = std::to_string(++made);
                t.replace(0, std::min(mark.size(), t.size()), mark.substr(0, t.size()));
                return core::Value(t);
            });
            std::string error;
            const bool filled = L.doString(R"(
            function f() local t = {1, 2, 3} return #t end
            slots = {}
            for i = 1, 1024 do slots[i] = false end
            -- A string costs its length and a few dozen bytes: top up to within those of the budget.
            for i = 1, 1024 do
                local r = room()
                if r < 128 then break end
                slots[i] = text(math.min(2^20, r - 64))
            end
            -- Garbage, with nothing allocated after it that would let the collector see it.
            slots[1] = false
        )",
                                           &error);
            const std::size_t left =
                llua::State::heapBudget - std::min(L.heapBytes(), llua::State::heapBudget);
            std::string seen = filled ? "filled" : "not filled: " + error;
            if (left > 4096) seen += ", " + std::to_string(left) + " bytes left";
            for (int call = 0; call < 3; ++call) {
                const llua::State::CallResult r = L.callGlobal("f", {});
                seen += r.ok() ? " ok" : " " + r.error;
            }
            llua::Lua_helper::resetForTests();
            return seen;
        },
        30);
    EXPECT_TRUE(outcome.exitedNormally) << "signal " << outcome.signal;
    EXPECT_EQ(outcome.text, "filled ok ok ok");
}

} // namespace
