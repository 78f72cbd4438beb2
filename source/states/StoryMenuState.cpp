#include "states/StoryMenuState.hpp"

#include "core/Reflect.hpp"

namespace states {

core::Value StoryMenuState::weekCompleted = core::Value::map(core::Value::MapKeys::String);

void StoryMenuState::resetForTests() {
    weekCompleted = core::Value::map(core::Value::MapKeys::String);
}

REFLECT(states::StoryMenuState, "states.StoryMenuState")
    .staticField("weekCompleted", &StoryMenuState::weekCompleted);

} // namespace states
