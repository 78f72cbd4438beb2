// Values that share parts, or hold themselves, between Lua and the host: a part met at several
// places is converted once and stays shared, a part met again inside itself ends the cycle, and
// nothing of either is left behind once the value is freed.
#include "core/ScriptMemory.hpp"
#include "lua/Lua_helper.hpp"
#include "lua/State.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using core::Value;

// The distinct arrays, records and maps of a value.
std::size_t containers(const Value& v, std::unordered_set<const core::Object*>& seen) {
    if (!v.isArray() && !v.isObject() && !v.isMap()) return 0;
    if (!seen.insert(v.payload()).second) return 0;
    std::size_t n = 1;
    if (v.isArray())
        for (const Value& item : v.asArray().items)
            n += containers(item, seen);
    else if (v.isObject())
        for (const auto& [key, item] : v.asObject().entries())
            n += containers(item, seen);
    return n;
}
std::size_t containers(const Value& v) {
    std::unordered_set<const core::Object*> seen;
    return containers(v, seen);
}

// A state with keep(v), which holds a value for the test, and give(), which hands it back.
struct Keeper {
    Keeper() {
        llua::Lua_helper::resetForTests();
        llua::Lua_helper::add_callback(L, "keep", [this](core::Args a) {
            kept = a.empty() ? Value() : a[0];
            return Value();
        });
        llua::Lua_helper::add_callback(L, "give", [this](core::Args) { return kept; });
    }
    ~Keeper() { llua::Lua_helper::resetForTests(); }
    void run(const std::string& code) {
        std::string error;
        EXPECT_TRUE(L.doString(code, &error)) << error;
    }
    llua::State L;
    Value kept;
};

TEST(LuaConvertSharing, ATableDoubledIntoItselfStaysTwentyFiveTables) {
    const std::size_t start = core::ScriptMemory::usedBytes();
    {
        Keeper k;
        // 0.04 MiB of Lua; once converted at every reference it was 2^25 host arrays.
        k.run("local t = {1} for i = 1, 24 do t = {t, t} end keep(t)");
        ASSERT_TRUE(k.kept.isArray());
        EXPECT_EQ(containers(k.kept), 25u);
        Value level = k.kept;
        for (int i = 0; i < 24; ++i) {
            ASSERT_EQ(level.length(), 2) << i;
            EXPECT_EQ(level.at(0).payload(), level.at(1).payload()) << i;
            level = level.at(0);
        }
        EXPECT_EQ(level.toString(), "[1]");
        EXPECT_LT(core::ScriptMemory::usedBytes() - start, std::size_t{4} << 20);

        // Back to Lua, and a host value doubled the same way, stay shared too.
        k.run("local back = give() assert(rawequal(back[1], back[2]))"
              "for i = 1, 23 do back = back[1] end assert(rawequal(back[1], back[2]) and back[1][1] == 1)");
        Value a = Value::array({0});
        for (int i = 0; i < 24; ++i)
            a = Value::array({a, a});
        k.kept = a;
        k.run("local back = give() local seen = {} local function walk(t, d) if type(t) ~= 'table' or "
              "seen[t] then return end seen[t] = true walk(t[1], d + 1) walk(t[2], d + 1) end walk(back, 0) "
              "local n = 0 for _ in pairs(seen) do n = n + 1 end assert(n == 25, n)");
        // A shared part beside plain ones, in records and maps.
        k.run("local part = {x = 1} keep({a = part, b = part, c = {part}, d = {x = 1}})");
        EXPECT_EQ(k.kept.get("a").payload(), k.kept.get("b").payload());
        EXPECT_EQ(k.kept.get("a").payload(), k.kept.get("c").at(0).payload());
        EXPECT_NE(k.kept.get("a").payload(), k.kept.get("d").payload());
        EXPECT_LT(k.L.heapBytes(), std::size_t{16} << 20);
    }
    EXPECT_EQ(core::ScriptMemory::usedBytes(), start);
}

// A cycle becomes a value without one: the part met again inside itself is null (nil), so the
// host value owns no loop and is freed with its last holder.
TEST(LuaConvertSharing, ACycleEndsWhereThePartIsMetAgain) {
    Keeper k;
    k.run("local c = {n = 1} c.self = c c.list = {c, 2} c.inner = {up = c, same = {}} "
          "c.inner.same.again = c.inner keep(c)");
    const Value& c = k.kept;
    ASSERT_TRUE(c.isObject());
    EXPECT_EQ(c.get("n"), Value(1));
    EXPECT_TRUE(c.has("self"));
    EXPECT_TRUE(c.get("self").isNull());
    EXPECT_EQ(c.get("list").toString(), "[null,2]");
    EXPECT_TRUE(c.get("inner").get("up").isNull());
    EXPECT_TRUE(c.get("inner").get("same").get("again").isNull());
    // Nothing else holds the record: no loop keeps it alive.
    EXPECT_EQ(c.payload()->refCount(), 1);

    // A host array holding itself reaches Lua with nil where it is met again.
    Value a = Value::array({1});
    a.push(a);
    a.push(Value::array({a}));
    k.kept = a;
    k.run("local back = give() assert(back[1] == 1 and back[2] == nil and back[3][1] == nil)");
    a.asArray().items.clear(); // counted values never free a cycle by themselves
    k.kept = Value();
}

} // namespace
