#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include <optional>
#include <string>

namespace flixel {
class FlxCamera;
class FlxObject;
} // namespace flixel
namespace objects {
class Character;
}

namespace substates {

// The screen after the player's health runs out: the death character falls, the camera
// drifts onto it, the game-over music loops; accept retries the song, back leaves it.
class GameOverSubstate : public backend::MusicBeatSubstate {
  public:
    // x, y: where the player character stood; the camera coordinates are not used.
    GameOverSubstate(double x = 0, double y = 0, double camX = 0, double camY = 0);
    ~GameOverSubstate() override;

    core::Ref<objects::Character> boyfriend;
    core::Ref<flixel::FlxObject> camFollow;
    bool moveCamera = false;
    bool playingDeathSound = false;
    std::string stageSuffix;
    bool startedDeath = false;
    bool isEnding = false;

    static std::string characterName;
    static std::string deathSoundName;
    static std::string loopSoundName;
    static std::string endSoundName;
    static GameOverSubstate* instance;

    // The defaults, then whatever the current chart names instead.
    static void resetVariables();

    void create() override;
    void update(float elapsed) override;
    void destroy() override;

    // Starts the loop music (volume 1 when none is given).
    void coolStartDeath(std::optional<double> volume = std::nullopt);
    // Confirm: the retry animation and music, then a fade and a new play state.
    void endBullshit();

    static void resetForTests();

  private:
    void leave();
    void afterFirstDeath();
    void voiceLineEnded();
    flixel::FlxCamera* gameCamera() const;
    void hook(const std::string& name, core::Args args = {});
};

} // namespace substates
