#include "states/StoryMenuState.hpp"

#include "core/Reflect.hpp"

namespace states {

StoryMenuState::StoryMenuState() = default;
StoryMenuState::~StoryMenuState() = default;

} // namespace states

REFLECT(states::StoryMenuState, "states.StoryMenuState", backend::MusicBeatState).ctor<>();
