#include "lua/Lua_helper.hpp"

#include <new>

#include "lua/Convert.hpp"
#include "lua/ScriptError.hpp"
#include "core/Trace.hpp"

#include <lua.hpp>

#include <array>
#include <cstring>
#include <vector>

namespace llua {

Lua_helper::Dispatcher Lua_helper::callbackDispatcher = &Lua_helper::defaultDispatch;
bool Lua_helper::sendErrorsToLua = true;
thread_local Lua_helper::CallHint Lua_helper::hint_;
std::uint64_t Lua_helper::generation_ = 0;

namespace {

std::string describe(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const core::Error& err) {
        return err.message();
    } catch (const std::exception& err) {
        return err.what();
    } catch (...) {
        return "unknown error";
    }
}

// Pushes the error value, with the caller's position in front as luaL_error would.
void pushError(lua_State* L, const std::string& message) {
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
}

} // namespace

// Everything C++ happens in here, so that every C++ object is gone before hostEntry raises the
// Lua error (which unwinds past this frame). Returns the result count, or -1 with the error
// value pushed.
int Lua_helper::runHost(lua_State* L) noexcept {
    size_t len = 0;
    const char* name = lua_tolstring(L, lua_upvalueindex(1), &len);
    // The state travels with the closure; the registry lookup is only for older closures.
    auto* state = static_cast<State*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (!state) state = State::from(L);
    if (!state || !name) {
        lua_pushstring(L, "host function called outside its state");
        return -1;
    }
    // Upvalue 3 is the entry's slot, valid while upvalue 4 holds the table's generation.
    hint_ = {};
    if (lua_tonumber(L, lua_upvalueindex(4)) == double(generation_))
        if (auto* slot = static_cast<const Entry*>(lua_touserdata(L, lua_upvalueindex(3)))) hint_ = {name, slot};
    try {
        State::ActiveScope scope(*state, L);
        return callbackDispatcher(*state, std::string_view(name, len));
    } catch (const ScriptError& e) {
        pushError(L, e.message());
        return -1;
    } catch (...) {
        std::string message = describe(std::current_exception());
        if (sendErrorsToLua) {
            pushError(L, "CALLBACK ERROR! " + message);
        } else {
            // Hand the exception to the host code that started this Lua call; it is rethrown
            // from State::pcall once the Lua frames are unwound.
            core::trace("Lua host function " + std::string(name, len) + " failed: " + message);
            state->pending_ = std::current_exception();
            lua_pushlstring(L, message.data(), message.size());
        }
        return -1;
    }
}

int Lua_helper::hostEntry(lua_State* L) {
    int results = runHost(L);
    if (results < 0) return lua_error(L);
    return results;
}

Lua_helper::CallbackTable& Lua_helper::callbacks() {
    static CallbackTable table;
    return table;
}

void Lua_helper::add_callback(State& state, const std::string& name, core::NativeFunction fn) {
    callbacks()[name] = std::make_shared<const core::NativeFunction>(std::move(fn));
    link(state, name);
}

void Lua_helper::link(State& state, const std::string& name) {
    lua_State* L = state.raw();
    if (!L) return;
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlightuserdata(L, &state);
    auto& table = callbacks();
    auto it = table.find(std::string_view(name));
    if (it != table.end()) lua_pushlightuserdata(L, &it->second);
    else lua_pushnil(L);
    lua_pushnumber(L, double(generation_));
    lua_pushcclosure(L, hostEntry, 4);
    lua_settable(L, LUA_GLOBALSINDEX);
}

Lua_helper::Entry Lua_helper::find(std::string_view name) {
    if (hint_.name == name.data() && hint_.slot) {
        const Entry& fn = *hint_.slot;
        hint_ = {};
        return fn && *fn ? fn : nullptr;
    }
    auto& table = callbacks();
    auto it = table.find(name);
    if (it == table.end() || !it->second || !*it->second) return nullptr;
    return it->second;
}

int Lua_helper::callHost(State& state, const core::NativeFunction& fn) {
    lua_State* L = state.raw();
    int argc = lua_gettop(L);
    // Most host functions take a handful of arguments: keep those off the heap, and make
    // only as many values as there are arguments.
    constexpr int inlineArgs = 8;
    struct InlineArgs {
        alignas(core::Value) unsigned char bytes[inlineArgs * sizeof(core::Value)];
        int made = 0;
        core::Value* at(int i) { return std::launder(reinterpret_cast<core::Value*>(bytes)) + i; }
        ~InlineArgs() {
            for (int i = 0; i < made; ++i) at(i)->~Value();
        }
    } small;
    std::vector<core::Value> large;
    core::Value* args = nullptr;
    if (argc > inlineArgs) {
        large.reserve(static_cast<std::size_t>(argc));
        for (int i = 0; i < argc; ++i) large.push_back(Convert::fromLua(L, i + 1));
        args = large.data();
    } else {
        for (; small.made < argc; ++small.made) new (small.at(small.made)) core::Value(Convert::fromLua(L, small.made + 1));
        args = small.at(0);
    }
    core::Value result = fn(core::Args(args, static_cast<std::size_t>(argc)));
    if (result.isNull()) return 0;
    Convert::toLua(L, result);
    return 1;
}

int Lua_helper::defaultDispatch(State& state, std::string_view name) {
    Entry fn = find(name);
    return fn ? callHost(state, *fn) : 0;
}

void Lua_helper::resetForTests() {
    callbacks().clear();
    ++generation_;
    hint_ = {};
    callbackDispatcher = &defaultDispatch;
    sendErrorsToLua = true;
}

} // namespace llua
