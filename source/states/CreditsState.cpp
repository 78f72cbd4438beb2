#include "states/CreditsState.hpp"

#include "core/Reflect.hpp"

namespace states {

CreditsState::CreditsState() = default;
CreditsState::~CreditsState() = default;

} // namespace states

REFLECT(states::CreditsState, "states.CreditsState", backend::MusicBeatState).ctor<>();
