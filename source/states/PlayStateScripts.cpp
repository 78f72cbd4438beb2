#include "states/PlayState.hpp"

#include "quarvlua/MarvikLua.hpp"

// The play state's side of its scripts: hook calls and variable pushes. Until the Lua and
// HScript hosts start scripts here, nobody answers, so every hook continues.

namespace states {

namespace {
const core::Value& continueMarker() {
    static const core::Value marker(quarvlua::MarvikLua::Function_Continue);
    return marker;
}
} // namespace

core::Value PlayState::callOnLuas(const std::string&, core::Args, bool, const core::Value&,
                                  const core::Value&) {
    return continueMarker();
}

core::Value PlayState::callOnHScript(const std::string&, core::Args, bool, const core::Value&,
                                     const core::Value&) {
    return continueMarker();
}

core::Value PlayState::callOnScripts(const std::string& funcToCall, core::Args args, bool ignoreStops,
                                     const core::Value& exclusions, const core::Value& excludeValues) {
    core::Value result = callOnLuas(funcToCall, args, ignoreStops, exclusions, excludeValues);
    if (!result.isNull() && result != continueMarker()) return result;
    return callOnHScript(funcToCall, args, ignoreStops, exclusions, excludeValues);
}

void PlayState::setOnLuas(const std::string&, const core::Value&, const core::Value&) {}

void PlayState::setOnHScript(const std::string&, const core::Value&, const core::Value&) {}

void PlayState::setOnScripts(const std::string& variable, const core::Value& value,
                             const core::Value& exclusions) {
    setOnLuas(variable, value, exclusions);
    setOnHScript(variable, value, exclusions);
}

void PlayState::startLuasNamed(const std::string&) {}

void PlayState::startHScriptsNamed(const std::string&) {}

void PlayState::startCharacterScripts(const std::string&) {}

} // namespace states
