#include "states/FreeplayState.hpp"

#include "flixel/sound/FlxSound.hpp"

#include "core/Reflect.hpp"

namespace states {

core::Ref<flixel::sound::FlxSound> FreeplayState::vocals;

FreeplayState::FreeplayState() = default;
FreeplayState::~FreeplayState() = default;

void FreeplayState::destroyFreeplayVocals() {
    if (!vocals) return;
    vocals->stop();
    vocals->destroy();
    vocals = nullptr;
}

} // namespace states

REFLECT(states::FreeplayState, "states.FreeplayState", backend::MusicBeatState)
    .ctor<>()
    .staticField("vocals", &states::FreeplayState::vocals)
    .staticMethod("destroyFreeplayVocals", &states::FreeplayState::destroyFreeplayVocals);
