#include "lua/Lua_helper.hpp"
#include "lua/ScriptError.hpp"
#include "core/Trace.hpp"

#include <gtest/gtest.h>

namespace {

class LuaHelper : public ::testing::Test {
protected:
    void SetUp() override { llua::Lua_helper::resetForTests(); }
    void TearDown() override { llua::Lua_helper::resetForTests(); }
};

TEST_F(LuaHelper, HostFunctionRegisteredByNameIsCalledWithConvertedArguments) {
    llua::State L;
    std::vector<core::Value> seen;
    llua::Lua_helper::add_callback(L, "probe", [&](core::Args args) {
        seen.assign(args.begin(), args.end());
        return core::Value::array({"ok", static_cast<int>(args.size())});
    });
    std::string error;
    ASSERT_TRUE(L.doString("r = probe(1, 2.5, 'x', {1, 2}, nil, true)", &error)) << error;
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_TRUE(seen[0].isFloat() && seen[0].isWholeNumber());
    EXPECT_EQ(seen[1], core::Value(2.5));
    EXPECT_EQ(seen[2], core::Value("x"));
    EXPECT_EQ(seen[3].length(), 2);
    EXPECT_TRUE(seen[4].isNull());
    EXPECT_EQ(seen[5], core::Value(true));
    EXPECT_TRUE(L.doString("assert(r[1] == 'ok' and r[2] == 6)"));

    // Left-out arguments are simply absent; argAt reads them as null.
    ASSERT_TRUE(L.doString("probe()"));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(llua::argAt(core::Args(seen), 3).isNull());
}

TEST_F(LuaHelper, NullResultGivesNoValueAndFalseGivesFalse) {
    llua::State L;
    llua::Lua_helper::add_callback(L, "nothing", [](core::Args) { return core::Value(); });
    llua::Lua_helper::add_callback(L, "no", [](core::Args) { return core::Value(false); });
    EXPECT_TRUE(L.doString("assert(select('#', nothing()) == 0); assert(no() == false)"));
}

TEST_F(LuaHelper, LaterRegistrationReplacesTheFunctionForEveryState) {
    llua::State first, second;
    llua::Lua_helper::add_callback(first, "which", [](core::Args) { return core::Value("old"); });
    llua::Lua_helper::add_callback(second, "which", [](core::Args) { return core::Value("new"); });
    EXPECT_TRUE(first.doString("assert(which() == 'new')"));
    EXPECT_TRUE(second.doString("assert(which() == 'new')"));
}

TEST_F(LuaHelper, HostErrorReachesTheScriptAsCallbackError) {
    llua::State L;
    llua::Lua_helper::add_callback(L, "fails", [](core::Args) -> core::Value { throw core::Error("bad 100%"); });
    std::string error;
    EXPECT_FALSE(L.doString("fails()", &error));
    EXPECT_NE(error.find("CALLBACK ERROR! bad 100%"), std::string::npos) << error;
    // The script can catch it like any Lua error, and the state stays usable.
    ASSERT_TRUE(L.doString("ok, msg = pcall(fails)", &error)) << error;
    EXPECT_EQ(L.getGlobal("ok"), core::Value(false));
    EXPECT_TRUE(L.getGlobal("msg").asString().ends_with("CALLBACK ERROR! bad 100%"));
}

TEST_F(LuaHelper, ScriptErrorKeepsItsTextWithoutPrefix) {
    llua::State L;
    llua::Lua_helper::add_callback(L, "raw", [](core::Args) -> core::Value { throw llua::ScriptError("plain"); });
    std::string error;
    EXPECT_FALSE(L.doString("raw()", &error));
    EXPECT_TRUE(error.ends_with(": plain")) << error;
}

TEST_F(LuaHelper, WithErrorsKeptFromScriptsTheHostExceptionReachesTheHostCaller) {
    llua::State L;
    llua::Lua_helper::sendErrorsToLua = false;
    llua::Lua_helper::add_callback(L, "fails", [](core::Args) -> core::Value { throw core::Error("kept"); });
    core::LogCapture log;
    try {
        L.doString("fails()");
        FAIL() << "no exception";
    } catch (const core::Error& e) {
        EXPECT_EQ(e.message(), "kept");
    }
    EXPECT_TRUE(log.contains("kept"));
    EXPECT_TRUE(L.doString("x = 1")); // still usable
}

TEST_F(LuaHelper, InstalledDispatcherReceivesStateAndName) {
    static std::string lastName;
    static llua::State* lastState;
    llua::Lua_helper::callbackDispatcher = [](llua::State& state, std::string_view name) {
        lastName = name;
        lastState = &state;
        state.push(core::Value(42));
        return 1;
    };
    llua::State L;
    llua::Lua_helper::link(L, "anything");
    EXPECT_TRUE(L.doString("assert(anything() == 42)"));
    EXPECT_EQ(lastName, "anything");
    EXPECT_EQ(lastState, &L);
}

TEST_F(LuaHelper, UnknownOrPerScriptNameYieldsNothingSilently) {
    llua::State L;
    llua::Lua_helper::add_callback(L, "perScript", nullptr);
    EXPECT_TRUE(L.doString("assert(select('#', perScript()) == 0)"));
}

TEST_F(LuaHelper, HostFunctionsWorkFromCoroutines) {
    llua::State L;
    llua::Lua_helper::add_callback(L, "twice", [](core::Args a) { return core::Value(a[0].toInt() * 2); });
    llua::Lua_helper::add_callback(L, "fails", [](core::Args) -> core::Value { throw core::Error("inner"); });
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        local co = coroutine.wrap(function(x) coroutine.yield(twice(x)); return twice(x + 1) end)
        assert(co(4) == 8 and co() == 10)
        local ok, msg = coroutine.resume(coroutine.create(function() fails() end))
        assert(not ok and msg:find("CALLBACK ERROR! inner", 1, true))
    )", &error)) << error;
}

TEST_F(LuaHelper, StateClosedInsideItsOwnCallClosesWhenTheCallReturns) {
    auto L = std::make_unique<llua::State>();
    llua::Lua_helper::add_callback(*L, "closeMe", [&](core::Args) {
        L->close();
        EXPECT_TRUE(L->raw() != nullptr); // still running: not freed yet
        return core::Value();
    });
    ASSERT_TRUE(L->doString("function hook() closeMe(); return 1 end"));
    llua::State::CallResult r = L->callGlobal("hook", {});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(L->raw(), nullptr);
    EXPECT_FALSE(L->isOpen());
}

} // namespace

namespace {

TEST_F(LuaHelper, FunctionThatRegistersItsOwnNameAgainKeepsRunning) {
    llua::State L;
    std::string captured = "still alive";
    llua::Lua_helper::add_callback(L, "again", [&L, captured](core::Args) {
        llua::Lua_helper::add_callback(L, "again", [](core::Args) { return core::Value(2); });
        return core::Value(captured); // reads its own capture after being replaced
    });
    EXPECT_TRUE(L.doString("assert(again() == 'still alive' and again() == 2)"));
}

TEST_F(LuaHelper, FunctionReplacedByANestedCallLivesUntilTheOutermostCallReturns) {
    llua::State L;
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> watch = token;
    bool aliveAfterInner = false;
    llua::Lua_helper::add_callback(L, "outer", [&L, &aliveAfterInner, token](core::Args) {
        EXPECT_TRUE(L.doString("inner()"));
        aliveAfterInner = *token == 7; // its own capture, after the nested call dropped the name
        return core::Value(*token);
    });
    llua::Lua_helper::add_callback(L, "inner", [](core::Args) {
        llua::Lua_helper::setEntry("outer", nullptr);
        return core::Value();
    });
    token.reset();
    EXPECT_TRUE(L.doString("assert(outer() == 7 and outer() == nil)"));
    EXPECT_TRUE(aliveAfterInner);
    EXPECT_TRUE(watch.expired()); // freed once no host call runs, not kept for good
}

} // namespace
