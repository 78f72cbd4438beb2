#include "lua/Convert.hpp"

#include "lua/LuaFunction.hpp"
#include "lua/State.hpp"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace llua {

namespace {

using core::ScriptMemory;

// Nesting beyond the one depth every walk over values keeps is cut off (as null / nil) rather
// than risking the C stack.
constexpr int maxDepth = core::Value::maxDepth;

// About what a value takes on the host side, checked against the scripts' budget before it is
// made: an array slot, a record entry with its key and index node, a string.
constexpr std::size_t hostSlotBytes = sizeof(core::Value);
constexpr std::size_t hostEntryBytes = 96;
std::size_t hostStringBytes(std::size_t length) {
    return ScriptMemory::block(sizeof(core::StringData)) +
           (length > 15 ? ScriptMemory::block(length + 1) : 0);
}
// And on the Lua side: a table's array part, its hash part, a string.
constexpr std::size_t luaTableBytes(std::size_t slots, std::size_t entries) {
    return 64 + slots * 8 + entries * 40;
}
constexpr std::size_t luaStringBytes(std::size_t length) { return 32 + length; }

// A Lua number is always a float to the host; a host function that wants an integer cuts it
// with the usual conversion, and a whole float counts as an integer where one is asked for.
core::Value numberValue(double d) { return core::Value(d); }

// A sparse table with a huge whole-number key would make a huge array; such tables stay
// records.
bool arrayFits(double maxKey, int count) { return maxKey <= 2.0 * count + 1024.0; }

// A table met at several places of the value becomes one host value, shared the same way; a table
// met again inside itself becomes null, so a cycle ends and the host value owns no loop.
struct FromLua {
    explicit FromLua(lua_State* state) : L(state) {}
    lua_State* L;
    bool whole = true;
    struct Seen {
        core::Value value;
        bool open = true; // still being converted: met again, it is a cycle
    };
    std::unordered_map<const void*, Seen> seen;

    bool room(std::size_t bytes) {
        if (ScriptMemory::fits(bytes)) return true;
        whole = false;
        return false;
    }

    core::Value value(int index, int depth) {
        switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return core::Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: return numberValue(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            if (!room(hostStringBytes(len))) return {};
            return core::Value(std::string_view(s, len));
        }
        case LUA_TTABLE: return table(index, depth);
        case LUA_TFUNCTION: return function(index);
        default: return {};
        }
    }

    core::Value function(int index) {
        State* st = State::from(L);
        if (!st) return {};
        lua_pushvalue(L, index);
        int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        return core::Value(core::make<LuaFunction>(st->handle(), ref));
    }

    core::Value table(int index, int depth) {
        if (depth >= maxDepth || !lua_checkstack(L, 4)) return {};
        const void* id = lua_topointer(L, index);
        auto [at, fresh] = seen.try_emplace(id);
        if (!fresh) return at->second.open ? core::Value() : at->second.value;
        Seen& slot = at->second;
        if (index < 0) index = lua_gettop(L) + index + 1;

        int count = 0;
        bool sequence = true;
        double maxKey = 0;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            ++count;
            if (lua_type(L, -2) == LUA_TNUMBER) {
                double k = lua_tonumber(L, -2);
                if (k < 1 || k != std::floor(k)) sequence = false;
                else if (k > maxKey) maxKey = k;
            } else {
                sequence = false;
            }
            lua_pop(L, 1);
        }
        core::Value out;
        const bool array = count > 0 && sequence && arrayFits(maxKey, count);
        if (!room(array ? static_cast<std::size_t>(maxKey) * hostSlotBytes
                        : static_cast<std::size_t>(count) * hostEntryBytes)) {
            slot.open = false;
            return {};
        }
        if (array) {
            std::vector<core::Value> items(static_cast<std::size_t>(maxKey));
            lua_pushnil(L);
            while (lua_next(L, index) != 0) {
                auto k = static_cast<std::size_t>(lua_tonumber(L, -2));
                items[k - 1] = value(-1, depth + 1);
                lua_pop(L, 1);
            }
            out = core::Value::array(std::move(items));
        } else {
            out = core::Value::object();
            lua_pushnil(L);
            while (lua_next(L, index) != 0) {
                int kt = lua_type(L, -2);
                if (kt == LUA_TSTRING) {
                    size_t len = 0;
                    const char* s = lua_tolstring(L, -2, &len);
                    out.set(std::string_view(s, len), value(-1, depth + 1));
                } else if (kt == LUA_TNUMBER) {
                    // Never lua_tolstring a number key: it would change the key under lua_next.
                    out.set(numberValue(lua_tonumber(L, -2)).toString(), value(-1, depth + 1));
                }
                lua_pop(L, 1);
            }
        }
        slot.value = out;
        slot.open = false;
        return out;
    }
};

// A host container met at several places becomes one Lua table, shared the same way (the tables
// made so far are kept by identity in a table below the result, made once one is needed); one
// met again inside itself becomes nil.
struct ToLua {
    ToLua(lua_State* state, int at) : L(state), base(at) {}
    lua_State* L;
    int base;       // where the result goes
    int made = 0;   // the stack index of the table of tables made, 0 before there is one
    bool whole = true;
    std::vector<const void*> open;

    bool room(std::size_t bytes) {
        if (ScriptMemory::fits(bytes)) return true;
        whole = false;
        return false;
    }

    void push(const core::Value& v, int depth) {
        using K = core::Value::Kind;
        if (!lua_checkstack(L, 6)) return; // nothing sensible left to do; Lua raises on overflow
        switch (v.kind()) {
        case K::Bool: lua_pushboolean(L, v.asBool()); return;
        case K::Int: lua_pushnumber(L, v.asInt()); return;
        case K::Float: lua_pushnumber(L, v.asFloat()); return;
        case K::String: {
            const std::string& s = v.asString();
            if (!room(luaStringBytes(s.size()))) break;
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case K::Array:
        case K::Object:
        case K::Map: container(v, depth); return;
        default: break;
        }
        lua_pushnil(L);
    }

    // Pushes the table made for `id` and gives true, or gives false when there is none.
    bool madeBefore(const void* id) {
        if (!made) return false;
        lua_pushlightuserdata(L, const_cast<void*>(id));
        lua_rawget(L, made);
        if (!lua_isnil(L, -1)) return true;
        lua_pop(L, 1);
        return false;
    }

    void remember(const void* id) {
        if (!made) {
            lua_newtable(L);
            lua_insert(L, base);
            made = base++;
        }
        lua_pushlightuserdata(L, const_cast<void*>(id));
        lua_pushvalue(L, -2);
        lua_rawset(L, made);
    }

    void container(const core::Value& v, int depth) {
        const void* id = v.payload();
        bool cycle = depth >= maxDepth;
        for (const void* p : open) cycle = cycle || p == id;
        if (cycle) {
            lua_pushnil(L);
            return;
        }
        if (depth > 0 && madeBefore(id)) return;
        std::size_t slots = 0, entries = 0;
        if (v.isArray()) slots = v.asArray().items.size();
        else entries = v.isObject() ? v.asObject().size() : v.asMap().size();
        if (!room(luaTableBytes(slots, entries))) {
            lua_pushnil(L);
            return;
        }
        open.push_back(id);
        if (v.isArray()) {
            const auto& items = v.asArray().items;
            lua_createtable(L, static_cast<int>(items.size()), 0);
            for (std::size_t i = 0; i < items.size(); ++i) {
                push(items[i], depth + 1);
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
        } else if (v.isObject()) {
            const auto& entries = v.asObject().entries();
            lua_createtable(L, 0, static_cast<int>(entries.size()));
            for (const auto& [key, item] : entries) {
                lua_pushlstring(L, key.data(), key.size());
                push(item, depth + 1);
                lua_rawset(L, -3);
            }
        } else {
            const auto& entries = v.asMap().entries();
            lua_createtable(L, 0, static_cast<int>(entries.size()));
            for (const auto& [key, item] : entries) {
                std::string k = key.isString() ? key.asString() : key.toString();
                lua_pushlstring(L, k.data(), k.size());
                push(item, depth + 1);
                lua_rawset(L, -3);
            }
        }
        open.pop_back();
        // The top one is never met again outside itself.
        if (depth > 0) remember(id);
    }
};

} // namespace

core::Value Convert::fromLua(lua_State* L, int index, bool* whole) {
    if (whole) *whole = true;
    // Plain values need none of the bookkeeping of tables.
    if (lua_type(L, index) == LUA_TSTRING) {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        if (ScriptMemory::fits(hostStringBytes(len))) return core::Value(std::string_view(s, len));
        if (whole) *whole = false;
        return {};
    }
    FromLua c{L};
    core::Value out = c.value(index, 0);
    if (whole) *whole = c.whole;
    return out;
}

bool Convert::toLua(lua_State* L, const core::Value& v) {
    if (v.isString()) {
        const std::string& s = v.asString();
        if (!ScriptMemory::fits(luaStringBytes(s.size()))) {
            lua_pushnil(L);
            return false;
        }
        lua_pushlstring(L, s.data(), s.size());
        return true;
    }
    ToLua c{L, lua_gettop(L) + 1};
    c.push(v, 0);
    if (c.made) lua_remove(L, c.made);
    return c.whole;
}

} // namespace llua
