#pragma once

#include "backend/MusicBeatState.hpp"

namespace states {

// The freeplay menu. An empty screen so far; the menus already switch to it.
class FreeplayState : public backend::MusicBeatState {
  public:
    FreeplayState();
    ~FreeplayState() override;
};

} // namespace states
