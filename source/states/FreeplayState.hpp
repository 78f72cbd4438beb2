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

    // The song preview's voices, kept across screens; null when none plays.
    static core::Ref<flixel::sound::FlxSound> vocals;
};

} // namespace states
