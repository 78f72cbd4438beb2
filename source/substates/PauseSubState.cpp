#include "substates/PauseSubState.hpp"

#include "core/Reflect.hpp"

namespace substates {

std::optional<std::string> PauseSubState::songName;

void PauseSubState::resetForTests() {
    songName.reset();
}

REFLECT(substates::PauseSubState, "substates.PauseSubState")
    .staticProperty(
        "songName",
        [] { return PauseSubState::songName ? core::Value(*PauseSubState::songName) : core::Value(); },
        [](const core::Value& v) {
            if (v.isString())
                PauseSubState::songName = v.asString();
            else
                PauseSubState::songName.reset();
        });

} // namespace substates
