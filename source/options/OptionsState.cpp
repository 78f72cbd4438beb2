#include "options/OptionsState.hpp"

#include "backend/Controls.hpp"
#include "backend/StageData.hpp"
#include "states/LoadingState.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"

#include "core/Reflect.hpp"

namespace options {

bool OptionsState::onPlayState = false;

OptionsState::OptionsState() = default;
OptionsState::~OptionsState() = default;

void OptionsState::update(float elapsed) {
    backend::MusicBeatState::update(elapsed);
    if (leaving_ || !get_controls() || !get_controls()->BACK()) return;
    leaving_ = true;
    if (onPlayState) {
        backend::StageData::loadDirectory(states::PlayState::SONG);
        backend::MusicBeatState::switchState(
            states::LoadingState::getNextState(core::make<states::PlayState>()));
    } else {
        backend::MusicBeatState::switchState(core::make<states::MainMenuState>());
    }
}

void OptionsState::resetForTests() {
    onPlayState = false;
}

} // namespace options

REFLECT(options::OptionsState, "options.OptionsState", backend::MusicBeatState)
    .ctor<>()
    .staticField("onPlayState", &options::OptionsState::onPlayState);
