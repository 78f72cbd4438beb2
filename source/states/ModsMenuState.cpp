#include "states/ModsMenuState.hpp"

#include "core/Reflect.hpp"

namespace states {

ModsMenuState::ModsMenuState() = default;
ModsMenuState::~ModsMenuState() = default;

} // namespace states

REFLECT(states::ModsMenuState, "states.ModsMenuState", backend::MusicBeatState).ctor<>();
