#pragma once

#include "backend/MusicBeatState.hpp"
#include "core/Value.hpp"

namespace states {

// The story menu. An empty screen so far; the main menu already switches to it. It already keeps
// the completed weeks (week file name -> true), saved under "weekCompleted".
class StoryMenuState : public backend::MusicBeatState {
  public:
    static core::Value weekCompleted;

    StoryMenuState();
    ~StoryMenuState() override;

    static void resetForTests();
};

} // namespace states
