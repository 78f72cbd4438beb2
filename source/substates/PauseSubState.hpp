#pragma once

#include <optional>
#include <string>

namespace substates {

// The pause menu; for now only the music it plays, which the play state clears and preloads.
class PauseSubState {
  public:
    // A music key, or none for the preference's track.
    static std::optional<std::string> songName;

    static void resetForTests();
};

} // namespace substates
