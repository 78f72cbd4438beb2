#include "substates/PauseSubState.hpp"

#include "backend/Controls.hpp"

#include "core/Reflect.hpp"

namespace substates {

std::optional<std::string> PauseSubState::songName;

PauseSubState::PauseSubState(double, double) {}

void PauseSubState::update(float elapsed) {
    backend::MusicBeatSubstate::update(elapsed);
    backend::Controls* controls = get_controls();
    if (controls && (controls->ACCEPT() || controls->BACK())) close();
}

void PauseSubState::resetForTests() {
    songName.reset();
}

REFLECT(substates::PauseSubState, "substates.PauseSubState", backend::MusicBeatSubstate)
    .ctor<double, double>()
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
