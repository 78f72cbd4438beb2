#pragma once

#include "backend/MusicBeatState.hpp"

namespace options {

// A placeholder for the delay and combo calibration screen: it shows its name and goes back to
// the options hub on back.
class NoteOffsetState : public backend::MusicBeatState {
  public:
    NoteOffsetState();
    ~NoteOffsetState() override;

    void create() override;
    void update(float elapsed) override;

  private:
    bool leaving_ = false;
};

} // namespace options
