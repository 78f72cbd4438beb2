#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include <optional>
#include <string>

namespace substates {

// The pause menu, opened over the play state with the player's screen position. So far it only
// closes again (accept or back), which resumes the song; the music it plays is chosen here too.
class PauseSubState : public backend::MusicBeatSubstate {
  public:
    PauseSubState(double x = 0, double y = 0);

    void update(float elapsed) override;

    // A music key, or none for the preference's track.
    static std::optional<std::string> songName;

    static void resetForTests();
};

} // namespace substates
