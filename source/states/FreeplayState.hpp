#pragma once

#include "backend/MusicBeatState.hpp"

namespace flixel::sound {
class FlxSound;
}

namespace states {

// The freeplay menu. An empty screen so far; the menus already switch to it.
class FreeplayState : public backend::MusicBeatState {
  public:
    FreeplayState();
    ~FreeplayState() override;

    // The song's voices while the menu's player previews it; outlives the menu.
    static core::Ref<flixel::sound::FlxSound> vocals;
    // Stops and drops the preview's voices, when there are any.
    static void destroyFreeplayVocals();
};

} // namespace states
