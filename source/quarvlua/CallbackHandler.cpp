#include "quarvlua/CallbackHandler.hpp"

#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "lua/Lua_helper.hpp"
#include "lua/ScriptError.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"

namespace quarvlua {

namespace {

// The calling script's own function: the script called last when it owns this state, else the
// first other script of the play state's list that does. A script no longer in the list finds
// nothing. Scripts made while no play state runs (tools, tests) are found by their state.
std::shared_ptr<const core::NativeFunction> localFunction(llua::State& state, std::string_view name) {
    MarvikLua* last = MarvikLua::lastCalledScript.get();
    if (last && last->lua.get() == &state) return last->findLocalCallback(name);
    if (states::PlayState* game = states::PlayState::instance) {
        for (std::size_t i = 0; i < game->luaArray.size(); ++i) {
            MarvikLua* script = game->luaArray[i].get();
            if (!script || script == last || script->lua.get() != &state) continue;
            return script->findLocalCallback(name);
        }
        return nullptr;
    }
    auto* owner = static_cast<MarvikLua*>(state.owner);
    return owner && !owner->closed ? owner->findLocalCallback(name) : nullptr;
}

std::string messageOf(const std::exception& e) {
    if (auto* err = dynamic_cast<const core::Error*>(&e)) return err->message();
    return e.what();
}

} // namespace

int CallbackHandler::call(llua::State& state, std::string_view name) {
    // The table's functions stay valid through the call without a share; a script's own ones
    // are held here.
    std::shared_ptr<const core::NativeFunction> local;
    const core::NativeFunction* fn = llua::Lua_helper::findRunning(name);
    if (!fn) {
        local = localFunction(state, name);
        fn = local.get();
    }
    if (!fn) return 0;
    // Files the call names are held to the script sandbox; a refused one acted as a missing file.
    core::ScriptSandbox::ScriptCall confined;
    auto reportRefusal = [name] {
        if (std::optional<std::string> path = core::ScriptSandbox::takeRefusal())
            MarvikLua::luaTrace(std::string(name) + ": " + core::ScriptSandbox::deniedMessage(*path), false,
                                false, static_cast<std::int32_t>(0xFFFF0000u));
    };
    try {
        const int results = llua::Lua_helper::callHost(state, *fn);
        reportRefusal();
        return results;
    } catch (const llua::ScriptError&) {
        reportRefusal();
        throw;
    } catch (const std::exception& e) {
        reportRefusal();
        if (llua::Lua_helper::sendErrorsToLua) throw llua::ScriptError("CALLBACK ERROR! " + messageOf(e));
        // The binding traces it and hands it on to the code that ran the script.
        throw;
    }
}

void CallbackHandler::install() {
    llua::Lua_helper::callbackDispatcher = &CallbackHandler::call;
}

} // namespace quarvlua
