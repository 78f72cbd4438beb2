#pragma once

#include "backend/MusicBeatState.hpp"

namespace states {

// A plain screen that shows its name until the real menu is built.
class MainMenuState : public backend::MusicBeatState {
  public:
    void create() override;
};

} // namespace states
