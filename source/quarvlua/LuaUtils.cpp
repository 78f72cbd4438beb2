#include "quarvlua/LuaUtils.hpp"

#include "states/PlayState.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Std.hpp"

namespace quarvlua {

namespace {

// A list index written as digits only.
std::optional<int> indexOf(std::string_view name) {
    if (name.empty() || name.size() > 9) return std::nullopt;
    for (char c : name)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(std::string(name));
}

states::PlayState* playStateOf(const core::Value& instance) {
    return instance.isInstance() ? dynamic_cast<states::PlayState*>(instance.asInstance()) : nullptr;
}

// The value a map keeps under a written key: text keys as they are, number keys parsed.
core::Value mapKey(const core::Value& map, std::string_view name) {
    if (map.asMap().keyKind() == core::Value::MapKeys::String) return core::Value(name);
    const std::optional<std::int32_t> number = core::Std::parseInt(name);
    return number ? core::Value(*number) : core::Value();
}

} // namespace

core::Value LuaUtils::getVarInArray(const core::Value& instance, std::string_view name) {
    if (states::PlayState* ps = playStateOf(instance))
        if (const core::Value* entry = ps->variables.find(name)) return *entry;
    switch (instance.kind()) {
    case core::Value::Kind::Array: {
        const std::optional<int> index = indexOf(name);
        return index && *index < instance.length() ? instance.at(*index) : core::Value();
    }
    case core::Value::Kind::Map: {
        const core::Value key = mapKey(instance, name);
        return key.isNull() ? core::Value() : instance.asMap().get(key);
    }
    default:
        return core::Reflect::getProperty(instance, name);
    }
}

core::Value LuaUtils::getPropertyLoop(const std::vector<std::string>& parts) {
    states::PlayState* ps = states::PlayState::instance;
    if (!ps || parts.empty()) return {};
    core::Value object = getVarInArray(core::Value(core::Ref<states::PlayState>(ps)), parts.front());
    for (std::size_t i = 1; i + 1 < parts.size() && !object.isNull(); ++i)
        object = getVarInArray(object, parts[i]);
    return object;
}

void LuaUtils::setVarInArray(const core::Value& instance, std::string_view name, const core::Value& value) {
    if (states::PlayState* ps = playStateOf(instance)) {
        if (ps->variables.has(name)) {
            ps->variables.set(name, value);
            return;
        }
    }
    switch (instance.kind()) {
    case core::Value::Kind::Null:
        throw core::Error(std::string(core::Error::NullObjectReference) + " (setting \"" + std::string(name) +
                          "\")");
    case core::Value::Kind::Array: {
        const std::optional<int> index = indexOf(name);
        if (!index) throw core::Error("Invalid list index: " + std::string(name));
        instance.setAt(*index, value);
        return;
    }
    case core::Value::Kind::Map: {
        const core::Value key = mapKey(instance, name);
        if (key.isNull()) throw core::Error("Invalid map key: " + std::string(name));
        instance.asMap().set(key, value);
        return;
    }
    default:
        core::Reflect::setProperty(instance, name, value);
    }
}

REFLECT(quarvlua::LuaUtils, "quarvlua.LuaUtils")
    .staticMethod("getPropertyLoop",
                  [](core::Value parts) {
                      std::vector<std::string> names;
                      for (int i = 0; parts.isArray() && i < parts.length(); ++i)
                          names.push_back(parts.at(i).toString());
                      return LuaUtils::getPropertyLoop(names);
                  })
    .staticMethod("setVarInArray", [](core::Value instance, std::string name, core::Value value) {
        LuaUtils::setVarInArray(instance, name, value);
    });

} // namespace quarvlua
