#pragma once

#include "backend/MusicBeatState.hpp"

namespace states {

// The story menu. An empty screen so far; the main menu already switches to it.
class StoryMenuState : public backend::MusicBeatState {
  public:
    StoryMenuState();
    ~StoryMenuState() override;
};

} // namespace states
