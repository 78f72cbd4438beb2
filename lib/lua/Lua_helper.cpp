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
int Lua_helper::running_ = 0;
std::vector<Lua_helper::Entry> Lua_helper::retired_;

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
int Lua_helper::runHost(lua_State* L, State*& state) noexcept {
    const auto* link = static_cast<const Link*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (!link || !link->state || !link->name) {
        lua_pushstring(L, "host function called outside its state");
        return -1;
    }
    state = link->state;
    const char* name = link->name;
    const std::size_t len = link->length;
    // The slot is valid while the table's generation is the one the global was linked in.
    hint_ = {};
    if (link->generation == generation_ && link->slot) hint_ = {name, link->slot};
    struct Running {
        Running() { ++running_; }
        ~Running() {
            if (--running_ == 0 && !retired_.empty()) dropRetired();
        }
    } running;
    try {
        State::ActiveScope scope(*state, L);
        State::Enforce enforce(false);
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

void Lua_helper::dropRetired() {
    // Their destructors may run host code that replaces more entries: free a private list.
    std::vector<Entry> gone;
    gone.swap(retired_);
}

int Lua_helper::hostEntry(lua_State* L) {
    State* state = nullptr;
    int results = runHost(L, state);
    if (results < 0) return lua_error(L);
    // What the host made for the script counts too, once the script has it.
    if (state && !state->withinBudget(L)) return luaL_error(L, "not enough memory");
    return results;
}

Lua_helper::CallbackTable& Lua_helper::callbacks() {
    static CallbackTable table;
    return table;
}

void Lua_helper::add_callback(State& state, const std::string& name, core::NativeFunction fn) {
    setEntry(name, std::make_shared<const core::NativeFunction>(std::move(fn)));
    link(state, name);
}

void Lua_helper::setEntry(const std::string& name, Entry fn) {
    Entry& slot = callbacks()[name];
    // A host call may be running the function being replaced (a script starting another
    // script registers the names again): it goes when the outermost host call returns.
    if (running_ > 0 && slot) retired_.push_back(std::move(slot));
    slot = std::move(fn);
}

void Lua_helper::link(State& state, const std::string& name) {
    lua_State* L = state.raw();
    if (!L) return;
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlstring(L, name.data(), name.size());
    size_t len = 0;
    const char* chars = lua_tolstring(L, -1, &len);
    auto& table = callbacks();
    auto it = table.find(std::string_view(name));
    // One block for everything but the name, so a call reads a single upvalue.
    auto* info = static_cast<Link*>(lua_newuserdata(L, sizeof(Link)));
    *info = {&state, it != table.end() ? &it->second : nullptr, generation_, chars, len};
    lua_pushcclosure(L, hostEntry, 2);
    // Raw: a script's __newindex on its globals does not run in the middle of host code.
    lua_rawset(L, LUA_GLOBALSINDEX);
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

const core::NativeFunction* Lua_helper::findRunning(std::string_view name) {
    if (hint_.name == name.data() && hint_.slot) {
        const Entry& fn = *hint_.slot;
        hint_ = {};
        return fn && *fn ? fn.get() : nullptr;
    }
    auto& table = callbacks();
    auto it = table.find(name);
    if (it == table.end() || !it->second || !*it->second) return nullptr;
    return it->second.get();
}

namespace {

// A value between Lua and the host did not fit in the scripts' budget: the script's error.
[[noreturn]] __attribute__((noinline, cold)) void cutShort() {
    throw ScriptError(core::ScriptMemory::luaMessage);
}

// One argument as a host value; numbers, booleans and nil without the converter's set-up.
core::Value argument(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return core::Value(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER: return core::Value(lua_tonumber(L, index));
    default: {
        bool whole = true;
        core::Value v = Convert::fromLua(L, index, &whole);
        if (!whole) [[unlikely]]
            cutShort();
        return v;
    }
    }
}

} // namespace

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
        for (int i = 0; i < argc; ++i) large.push_back(argument(L, i + 1));
        args = large.data();
    } else {
        for (; small.made < argc; ++small.made) new (small.at(small.made)) core::Value(argument(L, small.made + 1));
        args = small.at(0);
    }
    core::Value result = fn(core::Args(args, static_cast<std::size_t>(argc)));
    // A C function always has room for a few pushes: scalars need no stack check.
    switch (result.kind()) {
    case core::Value::Kind::Null: return 0;
    case core::Value::Kind::Float: lua_pushnumber(L, result.asFloat()); return 1;
    case core::Value::Kind::Int: lua_pushnumber(L, result.asInt()); return 1;
    case core::Value::Kind::Bool: lua_pushboolean(L, result.asBool()); return 1;
    default:
        if (!Convert::toLua(L, result)) [[unlikely]]
            cutShort();
        return 1;
    }
}

int Lua_helper::defaultDispatch(State& state, std::string_view name) {
    const core::NativeFunction* fn = findRunning(name);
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
