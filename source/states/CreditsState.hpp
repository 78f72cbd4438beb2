#pragma once

#include "backend/MusicBeatState.hpp"

namespace states {

// The credits page. An empty screen so far; the main menu already switches to it.
class CreditsState : public backend::MusicBeatState {
  public:
    CreditsState();
    ~CreditsState() override;
};

} // namespace states
