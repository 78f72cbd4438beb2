#include "quarvlua/HScript.hpp"

#include "backend/Mods.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"

#include <algorithm>

namespace quarvlua {

namespace {
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);
} // namespace

std::optional<std::string> HScript::modFolderOf(const std::string& path) {
    std::vector<std::string> parts = core::StringTools::split(path, "/");
    if (parts.size() < 2 || parts[0] + "/" != "mods/") return std::nullopt;
    const std::string& folder = parts[1];
    const auto& globals = backend::Mods::getGlobalMods();
    if (folder == backend::Mods::currentModDirectory ||
        std::find(globals.begin(), globals.end(), folder) != globals.end())
        return folder;
    return std::nullopt;
}

HScript::HScript(MarvikLua* parent, const std::string& file, const core::Value& vars)
    : tea::SScript(file, false, false), varsToBring(vars) {
    parentLua = parent;
    if (parent) {
        origin = parent->scriptName;
        modFolder = parent->modFolder;
    }
    if (!scriptFile.empty()) {
        origin = scriptFile;
        if (auto folder = modFolderOf(scriptFile)) modFolder = folder;
    }
    preset();
    execute();
}

void HScript::preset() {
    tea::SScript::preset();
    if (varsToBring.isObject()) {
        for (const std::string& key : varsToBring.keys())
            set(key, varsToBring.get(key));
    }
    varsToBring = {};
}

void HScript::initHaxeModule(MarvikLua& parent) {
    if (parent.hscript) return;
    core::trace("initializing haxe interp for: " + parent.scriptName);
    parent.hscript = core::make<HScript>(&parent, "");
}

void HScript::initHaxeModuleCode(MarvikLua& parent, const std::string& code, const core::Value& vars) {
    if (!parent.hscript) {
        core::trace("initializing haxe interp for: " + parent.scriptName);
        parent.hscript = core::make<HScript>(&parent, code, vars);
        return;
    }
    core::Ref<HScript> hs = parent.hscript;
    hs->doString(code);
    if (hs->parsingException && states::PlayState::instance)
        states::PlayState::instance->addTextToDebug(
            "ERROR ON LOADING (" + hs->origin.value_or("") + "): " + hs->parsingException->message(), red);
}

std::optional<tea::SScript::Call> HScript::executeCode(const std::optional<std::string>& funcToRun,
                                                       core::Args funcArgs) {
    if (!funcToRun) return std::nullopt;
    const std::string name = origin.value_or("");
    if (!exists(*funcToRun)) {
        MarvikLua::luaTrace(name + " - No HScript function named: " + *funcToRun, false, false, red);
        return std::nullopt;
    }
    Call result = call(*funcToRun, funcArgs);
    if (result.succeeded) return result;
    if (!result.exceptions.empty()) {
        const std::string text = result.exceptions.front().message();
        if (parentLua)
            MarvikLua::luaTrace(name + ":" + parentLua->lastCalledFunction + " - " + text, false, false, red);
        else
            MarvikLua::luaTrace(name + " - " + text, true, false, red);
    }
    return std::nullopt;
}

std::optional<tea::SScript::Call> HScript::executeFunction(const std::optional<std::string>& funcToRun,
                                                           core::Args funcArgs) {
    if (!funcToRun) return std::nullopt;
    return call(*funcToRun, funcArgs);
}

void HScript::destroy() {
    origin.reset();
    parentLua = nullptr;
    tea::SScript::destroy();
}

} // namespace quarvlua

namespace {

core::Value textOrNull(const std::optional<std::string>& text) {
    return text ? core::Value(*text) : core::Value();
}

core::Value callRecord(const std::optional<tea::SScript::Call>& call) {
    if (!call) return {};
    core::Value errors = core::Value::array();
    for (const core::Error& e : call->exceptions)
        errors.push(e.message());
    return core::Value::object({{"succeeded", call->succeeded},
                                {"returnValue", call->returnValue},
                                {"exceptions", errors},
                                {"calledFunction", call->calledFunction}});
}

std::vector<core::Value> listOf(const core::Value& v) {
    return v.isArray() ? v.asArray().items : std::vector<core::Value>();
}

std::optional<std::string> nameOf(const core::Value& v) {
    return v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
}

} // namespace

// No constructor for scripts: a script must not open files by naming them as scripts.
REFLECT(quarvlua::HScript, "quarvlua.HScript", tea::SScript)
    .property("origin", [](quarvlua::HScript& s) { return textOrNull(s.origin); })
    .property("modFolder", [](quarvlua::HScript& s) { return textOrNull(s.modFolder); })
    .property("parentLua",
              [](quarvlua::HScript& s) {
                  return s.parentLua ? core::Value(core::refOf<core::Object>(s.parentLua)) : core::Value();
              })
    .method("executeCode",
            [](quarvlua::HScript& s, const core::Value& name, const core::Value& args) {
                const std::vector<core::Value> list = listOf(args);
                return callRecord(s.executeCode(nameOf(name), list));
            })
    .method("executeFunction", [](quarvlua::HScript& s, const core::Value& name, const core::Value& args) {
        const std::vector<core::Value> list = listOf(args);
        return callRecord(s.executeFunction(nameOf(name), list));
    });
