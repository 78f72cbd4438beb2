#pragma once

#include "backend/MusicBeatState.hpp"

namespace states {

// A plain screen that shows its name until the real menu is built.
class FreeplayState : public backend::MusicBeatState {
  public:
    void create() override;
};

} // namespace states
