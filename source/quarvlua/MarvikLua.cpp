#include "quarvlua/MarvikLua.hpp"

#include "backend/Achievements.hpp"
#include "backend/DiscordClient.hpp"
#include "core/FileSystem.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "lua/Lua_helper.hpp"
#include "quarvlua/CallbackHandler.hpp"

namespace quarvlua {

core::WeakRef<MarvikLua> MarvikLua::lastCalledScript;
std::function<void(const std::string&, std::int32_t)> MarvikLua::debugTextHook;
std::vector<MarvikLua::TraceLine> MarvikLua::traceLines;

namespace {
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);

std::string typeNameForMessage(int type) {
    switch (type) {
    case llua::State::Boolean: return "boolean";
    case llua::State::Number: return "number";
    case llua::State::String: return "string";
    case llua::State::Table: return "table";
    default: return "unknown";
    }
}
} // namespace

MarvikLua::MarvikLua(const std::string& name) : reportedName_(name) {
    // Start-up installs the dispatcher; a script made before that (tools, tests) still needs it.
    if (llua::Lua_helper::callbackDispatcher == &llua::Lua_helper::defaultDispatch) CallbackHandler::install();
    lua = std::make_unique<llua::State>();
    lua->owner = this;
    scriptName = core::StringTools::trim(name);
    set("Function_StopLua", Function_StopLua);
    set("Function_StopHScript", Function_StopHScript);
    set("Function_StopAll", Function_StopAll);
    set("Function_Stop", Function_Stop);
    set("Function_Continue", Function_Continue);
    set("luaDebugMode", false);
    set("luaDeprecatedWarnings", true);
    backend::DiscordClient::addLuaCallbacks(*lua);
    backend::Achievements::addLuaCallbacks(*lua);
    start(name);
}

MarvikLua::~MarvikLua() {
    // A state cannot be freed under its own running code; that would be a host bug, and leaking
    // it is the safe way out.
    if (lua && lua->callDepth() > 0) (void)lua.release();
}

void MarvikLua::start(const std::string& source) {
    try {
        bool isFile = core::FileSystem::exists(source) && !core::FileSystem::isDirectory(source);
        std::string error;
        bool ok = isFile ? lua->doFile(source, &error) : lua->doString(source, &error);
        if (!ok) {
            core::println(error);
            lua.reset();
            return;
        }
        if (!isFile) reportedName_ = "unknown";
    } catch (const std::exception& e) {
        core::println(e.what());
        return;
    }
    core::trace("lua file loaded succesfully:" + reportedName_);
    call("onCreate");
}

core::Value MarvikLua::call(const std::string& func, core::Args args) {
    if (closed) return Function_Continue;
    lastCalledFunction = func;
    lastCalledScript = this;
    if (!lua || !lua->isOpen()) return Function_Continue;
    core::Value result = Function_Continue;
    try {
        llua::State::CallResult r = lua->callGlobal(func, args);
        if (r.status == -1) {
            if (r.type != llua::State::Nil && r.type != llua::State::None)
                luaTrace("ERROR (" + func + "): attempt to call a " + typeNameForMessage(r.type) + " value", false,
                         false, red);
        } else if (!r.ok()) {
            std::string message = core::StringTools::trim(r.error);
            luaTrace("ERROR (" + func + "): " + (message.empty() ? llua::State::statusText(r.status) : message),
                     false, false, red);
        } else if (!r.value.isNull()) {
            result = r.value;
        }
    } catch (const std::exception& e) {
        core::println(e.what());
    }
    if (closed || (lua && !lua->raw())) stop();
    return result;
}

void MarvikLua::set(const std::string& variable, const core::Value& value) {
    if (lua && lua->isOpen()) lua->setGlobal(variable, value);
}

void MarvikLua::stop() {
    closed = true;
    if (!lua) return;
    lua->close();
    // Still running (stopped from inside its own call): the state closes when that call
    // returns and `call` drops it then.
    if (lua->callDepth() == 0) lua.reset();
}

void MarvikLua::addLocalCallback(const std::string& name, core::NativeFunction fn) {
    callbacks_[name] = std::make_shared<const core::NativeFunction>(std::move(fn));
    llua::Lua_helper::callbacks()[name] = nullptr;
    if (lua) llua::Lua_helper::link(*lua, name);
}

std::shared_ptr<const core::NativeFunction> MarvikLua::findLocalCallback(std::string_view name) const {
    auto it = callbacks_.find(std::string(name));
    return it == callbacks_.end() ? nullptr : it->second;
}

bool MarvikLua::getBool(const std::string& variable) {
    MarvikLua* script = lastCalledScript.get();
    if (!script || !script->lua || !script->lua->isOpen()) return false;
    return script->lua->getGlobal(variable).toString() == "true";
}

void MarvikLua::luaTrace(const std::string& text, bool ignoreCheck, bool deprecated, std::int32_t color) {
    if (!ignoreCheck && !getBool("luaDebugMode")) return;
    if (deprecated && !getBool("luaDeprecatedWarnings")) return;
    if (debugTextHook) {
        debugTextHook(text, color);
        return;
    }
    traceLines.push_back({text, color});
    core::println(text);
}

void MarvikLua::resetForTests() {
    lastCalledScript.reset();
    debugTextHook = nullptr;
    traceLines.clear();
}

} // namespace quarvlua
