#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include <string>

namespace substates {

// The game-over screen; for now the character and sounds it will use, which every song resets,
// and where the player died (the screen itself shows nothing of its own yet).
class GameOverSubstate : public backend::MusicBeatSubstate {
  public:
    // The player's screen position less its file offset, and the camera target.
    GameOverSubstate(double x, double y, double camX, double camY);

    double playerX = 0, playerY = 0;
    double camX = 0, camY = 0;

    static std::string characterName;
    static std::string deathSoundName;
    static std::string loopSoundName;
    static std::string endSoundName;

    // The defaults, then whatever the current chart names instead.
    static void resetVariables();

    static void resetForTests();
};

} // namespace substates
