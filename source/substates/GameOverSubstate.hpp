#pragma once

#include <string>

namespace substates {

// The game-over screen; for now the character and sounds it will use, which every song resets.
class GameOverSubstate {
  public:
    static std::string characterName;
    static std::string deathSoundName;
    static std::string loopSoundName;
    static std::string endSoundName;

    // The defaults, then whatever the current chart names instead.
    static void resetVariables();

    static void resetForTests();
};

} // namespace substates
