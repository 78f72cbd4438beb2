#include "quarvlua/CallbackHandler.hpp"

#include "core/Trace.hpp"
#include "lua/Lua_helper.hpp"
#include "lua/ScriptError.hpp"
#include "quarvlua/MarvikLua.hpp"

namespace quarvlua {

namespace {

// The script whose own function answers `name` when the shared table has none: the script
// called last when it owns this state, else the script that owns the state, unless it closed.
std::shared_ptr<const core::NativeFunction> localFunction(llua::State& state, std::string_view name) {
    MarvikLua* script = nullptr;
    MarvikLua* last = MarvikLua::lastCalledScript.get();
    if (last && last->lua.get() == &state) script = last;
    else if (auto* owner = static_cast<MarvikLua*>(state.owner); owner && !owner->closed) script = owner;
    return script ? script->findLocalCallback(name) : nullptr;
}

std::string messageOf(const std::exception& e) {
    if (auto* err = dynamic_cast<const core::Error*>(&e)) return err->message();
    return e.what();
}

} // namespace

int CallbackHandler::call(llua::State& state, std::string_view name) {
    auto fn = llua::Lua_helper::find(name);
    if (!fn) fn = localFunction(state, name);
    if (!fn) return 0;
    try {
        return llua::Lua_helper::callHost(state, *fn);
    } catch (const llua::ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        if (llua::Lua_helper::sendErrorsToLua) throw llua::ScriptError("CALLBACK ERROR! " + messageOf(e));
        // The binding traces it and hands it on to the code that ran the script.
        throw;
    }
}

void CallbackHandler::install() { llua::Lua_helper::callbackDispatcher = &CallbackHandler::call; }

} // namespace quarvlua
