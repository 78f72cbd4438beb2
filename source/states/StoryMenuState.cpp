#include "states/StoryMenuState.hpp"

#include "core/Reflect.hpp"

namespace states {

core::Value StoryMenuState::weekCompleted = core::Value::map(core::Value::MapKeys::String);

StoryMenuState::StoryMenuState() = default;
StoryMenuState::~StoryMenuState() = default;

void StoryMenuState::resetForTests() {
    weekCompleted = core::Value::map(core::Value::MapKeys::String);
}

} // namespace states

REFLECT(states::StoryMenuState, "states.StoryMenuState", backend::MusicBeatState)
    .ctor<>()
    .staticField("weekCompleted", &states::StoryMenuState::weekCompleted);
