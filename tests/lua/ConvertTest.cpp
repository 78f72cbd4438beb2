#include "lua/Convert.hpp"
#include "core/Json.hpp"
#include "lua/State.hpp"

#include <gtest/gtest.h>

namespace {

// Runs `return <expr>` and converts the result.
core::Value luaResult(llua::State& L, const std::string& expr) {
    EXPECT_TRUE(L.doString("__result = " + expr));
    return L.getGlobal("__result");
}

TEST(LuaConvert, LuaValuesBecomeHostValues) {
    llua::State L;
    struct Case {
        const char* lua;
        const char* json; // expected value, printed as JSON
        core::Value::Kind kind;
    };
    const Case cases[] = {
        {"nil", "null", core::Value::Kind::Null},
        {"true", "true", core::Value::Kind::Bool},
        // Every Lua number is a float to the host, whole or not.
        {"3", "3", core::Value::Kind::Float},
        {"-2147483648", "-2147483648", core::Value::Kind::Float},
        {"2147483648", "2147483648", core::Value::Kind::Float},
        {"1.5", "1.5", core::Value::Kind::Float},
        {"'text'", "\"text\"", core::Value::Kind::String},
        {"{1, 2, 3}", "[1,2,3]", core::Value::Kind::Array},
        {"{x = 1, y = 2}", "{\"x\":1,\"y\":2}", core::Value::Kind::Object},
        {"{}", "{}", core::Value::Kind::Object},
        {"{[2] = 5}", "[null,5]", core::Value::Kind::Array},
        {"{[0] = 1, [1] = 2}", "{\"0\":1,\"1\":2}", core::Value::Kind::Object},
        {"{[1.5] = 1}", "{\"1.5\":1}", core::Value::Kind::Object},
        {"{[1000000000] = 1}", "{\"1000000000\":1}", core::Value::Kind::Object},
        {"{{1}, {a = {true}}}", "[[1],{\"a\":[true]}]", core::Value::Kind::Array},
        {"coroutine.create(function() end)", "null", core::Value::Kind::Null},
    };
    for (const Case& c : cases) {
        core::Value v = luaResult(L, c.lua);
        EXPECT_EQ(v.kind(), c.kind) << c.lua;
        if (v.isObject()) {
            // Lua tables have no order: compare field by field.
            core::Value want = core::Json::parse(c.json);
            EXPECT_EQ(v.length(), want.length()) << c.lua;
            for (const std::string& k : want.keys())
                EXPECT_EQ(core::Json::stringify(v.get(k)), core::Json::stringify(want.get(k))) << c.lua << " " << k;
        } else {
            EXPECT_EQ(core::Json::stringify(v), c.json) << c.lua;
        }
    }
}

TEST(LuaConvert, HostValuesBecomeLuaValues) {
    llua::State L;
    core::Value map = core::Value::map(core::Value::MapKeys::Int);
    map.asMap().set(core::Value(7), core::Value("seven"));
    L.setGlobal("arr", core::Value::array({1, "two", core::Value::array({true})}));
    L.setGlobal("rec", core::Value::object({{"name", "bf"}, {"hp", 1.5}}));
    L.setGlobal("map", map);
    L.setGlobal("colour", core::Value(static_cast<std::int32_t>(0xFFFF0000u)));
    L.setGlobal("fn", core::Value::function([](core::Args) { return core::Value(); }));
    std::string error;
    ASSERT_TRUE(L.doString(R"(
        assert(#arr == 3 and arr[1] == 1 and arr[2] == "two" and arr[3][1] == true)
        assert(rec.name == "bf" and rec.hp == 1.5)
        assert(map["7"] == "seven")
        assert(colour == -65536)
        assert(fn == nil)
    )", &error)) << error;
}

TEST(LuaConvert, CyclesAreCutInsteadOfRecursingForever) {
    llua::State L;
    core::Value t = luaResult(L, "(function() local t = {1}; t[2] = t; return t end)()");
    ASSERT_TRUE(t.isArray());
    EXPECT_EQ(t.at(0), core::Value(1));
    EXPECT_TRUE(t.at(1).isNull());

    core::Value a = core::Value::array({1});
    a.push(a);
    L.setGlobal("a", a);
    EXPECT_TRUE(L.doString("assert(a[1] == 1 and a[2] == nil)"));
    a.asArray().items.clear(); // counted values never free a cycle by themselves
}

TEST(LuaConvert, LuaFunctionsAreCallableFromTheHostWhileTheStateLives) {
    core::Value fn;
    {
        llua::State L;
        fn = luaResult(L, "function(a, b) return a + b end");
        ASSERT_TRUE(fn.isFunction());
        EXPECT_EQ(fn({2, 3}), core::Value(5));
        core::Value failing = luaResult(L, "function() error('boom', 0) end");
        EXPECT_THROW(failing({}), core::Error);
    }
    EXPECT_THROW(fn({1, 2}), core::Error);
}

} // namespace
