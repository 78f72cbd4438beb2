#include "lua/Convert.hpp"

#include "lua/LuaFunction.hpp"
#include "lua/State.hpp"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace llua {

namespace {

// Nesting beyond this is cut off (as null / nil) rather than risking the C stack.
constexpr int maxDepth = 200;

// A Lua number is always a float to the host; a host function that wants an integer cuts it
// with the usual conversion, and a whole float counts as an integer where one is asked for.
core::Value numberValue(double d) { return core::Value(d); }

// A sparse table with a huge whole-number key would make a huge array; such tables stay
// records.
bool arrayFits(double maxKey, int count) { return maxKey <= 2.0 * count + 1024.0; }

struct FromLua {
    lua_State* L;
    std::vector<const void*> open; // tables being converted, to cut cycles

    core::Value value(int index, int depth) {
        switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return core::Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: return numberValue(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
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
        const void* id = lua_topointer(L, index);
        if (depth >= maxDepth || !lua_checkstack(L, 4)) return {};
        for (const void* p : open)
            if (p == id) return {};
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
        open.push_back(id);
        core::Value out;
        if (count > 0 && sequence && arrayFits(maxKey, count)) {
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
        open.pop_back();
        return out;
    }
};

struct ToLua {
    lua_State* L;
    std::vector<const void*> open;

    void push(const core::Value& v, int depth) {
        using K = core::Value::Kind;
        if (!lua_checkstack(L, 4)) return; // nothing sensible left to do; Lua raises on overflow
        switch (v.kind()) {
        case K::Bool: lua_pushboolean(L, v.asBool()); return;
        case K::Int: lua_pushnumber(L, v.asInt()); return;
        case K::Float: lua_pushnumber(L, v.asFloat()); return;
        case K::String: {
            const std::string& s = v.asString();
            lua_pushlstring(L, s.data(), s.size());
            return;
        }
        case K::Array:
        case K::Object:
        case K::Map: container(v, depth); return;
        default: lua_pushnil(L); return;
        }
    }

    void container(const core::Value& v, int depth) {
        const void* id = v.payload();
        bool cycle = depth >= maxDepth;
        for (const void* p : open) cycle = cycle || p == id;
        if (cycle) {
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
    }
};

} // namespace

core::Value Convert::fromLua(lua_State* L, int index) {
    FromLua c{L, {}};
    return c.value(index, 0);
}

void Convert::toLua(lua_State* L, const core::Value& v) {
    ToLua c{L, {}};
    c.push(v, 0);
}

} // namespace llua
