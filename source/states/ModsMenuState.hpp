#pragma once

#include "backend/MusicBeatState.hpp"

namespace states {

// The mods menu. An empty screen so far; the main menu already switches to it.
class ModsMenuState : public backend::MusicBeatState {
  public:
    ModsMenuState();
    ~ModsMenuState() override;
};

} // namespace states
