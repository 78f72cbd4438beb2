/*
 * Keeps a Lua function alive through a registry reference and reaches its state through a shared
 * cell, which the call and the destructor both check before touching Lua.
 */
#include "lua/LuaFunction.hpp"

#include "lua/Convert.hpp"
#include "core/Error.hpp"
#include "lua/State.hpp"

#include <lua.hpp>

namespace llua {

LuaFunction::LuaFunction(std::shared_ptr<State*> state, int ref) : state_(std::move(state)), ref_(ref) {}

LuaFunction::~LuaFunction() {
    State* st = *state_;
    if (st && st->raw()) luaL_unref(st->raw(), LUA_REGISTRYINDEX, ref_);
}

core::Value LuaFunction::call(core::Args args) {
    State* st = *state_;
    if (!st || !st->isOpen()) throw core::Error("Lua function called after its script was closed");
    lua_State* L = st->raw();
    if (!lua_checkstack(L, static_cast<int>(args.size()) + 8)) throw core::Error("stack overflow");
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    for (const core::Value& a : args) Convert::toLua(L, a);
    int status = st->pcall(static_cast<int>(args.size()), 1);
    // The script may have closed its state during the call; no stack is then left to pop from, so
    // the message comes from the status alone.
    if (!st->raw()) throw core::Error(State::statusText(status));
    if (status != State::Ok) throw core::Error(st->popError());
    // Converted before the pop, while the stack still keeps the result from being collected.
    core::Value result = Convert::fromLua(L, -1);
    lua_pop(L, 1);
    return result;
}

} // namespace llua
