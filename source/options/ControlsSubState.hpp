#pragma once

#include "backend/MusicBeatSubstate.hpp"

namespace options {

// A placeholder page for the key and button bindings: it shows its name and closes on back.
class ControlsSubState : public backend::MusicBeatSubstate {
  public:
    ControlsSubState();
    ~ControlsSubState() override;

    void update(float elapsed) override;
};

} // namespace options
