#include "states/FreeplayState.hpp"

#include "core/Reflect.hpp"

namespace states {

FreeplayState::FreeplayState() = default;
FreeplayState::~FreeplayState() = default;

} // namespace states

REFLECT(states::FreeplayState, "states.FreeplayState", backend::MusicBeatState).ctor<>();
