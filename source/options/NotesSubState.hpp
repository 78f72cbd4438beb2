#pragma once

#include "backend/MusicBeatSubstate.hpp"

namespace options {

// A placeholder page for the note colour editor: it shows its name and closes on back.
class NotesSubState : public backend::MusicBeatSubstate {
  public:
    NotesSubState();
    ~NotesSubState() override;

    void update(float elapsed) override;
};

} // namespace options
