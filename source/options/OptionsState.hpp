#pragma once

#include "backend/MusicBeatState.hpp"

namespace options {

// The options hub. So far only its way out: back to the song it was opened from, or to the
// main menu.
class OptionsState : public backend::MusicBeatState {
  public:
    // Set by whoever opens the hub: true returns to a new play state of the current chart.
    static bool onPlayState;

    OptionsState();
    ~OptionsState() override;

    void update(float elapsed) override;

    static void resetForTests();

  private:
    bool leaving_ = false;
};

} // namespace options
