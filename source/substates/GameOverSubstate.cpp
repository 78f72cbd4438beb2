#include "substates/GameOverSubstate.hpp"

#include "states/PlayState.hpp"

#include "core/Reflect.hpp"

namespace substates {

std::string GameOverSubstate::characterName = "bf-dead";
std::string GameOverSubstate::deathSoundName = "qvx_loss_sfx";
std::string GameOverSubstate::loopSoundName = "gameOver";
std::string GameOverSubstate::endSoundName = "gameOverEnd";

GameOverSubstate::GameOverSubstate(double x, double y, double camX, double camY)
    : playerX(x), playerY(y), camX(camX), camY(camY) {}

void GameOverSubstate::resetVariables() {
    characterName = "bf-dead";
    deathSoundName = "qvx_loss_sfx";
    loopSoundName = "gameOver";
    endSoundName = "gameOverEnd";
    const backend::ChartSong& song = states::PlayState::SONG;
    if (!song) return;
    auto take = [&](const char* key, std::string& into) {
        std::optional<std::string> named = song.text(key);
        if (named && !named->empty()) into = *named;
    };
    take("gameOverChar", characterName);
    take("gameOverSound", deathSoundName);
    take("gameOverLoop", loopSoundName);
    take("gameOverEnd", endSoundName);
}

void GameOverSubstate::resetForTests() {
    characterName = "bf-dead";
    deathSoundName = "qvx_loss_sfx";
    loopSoundName = "gameOver";
    endSoundName = "gameOverEnd";
}

REFLECT(substates::GameOverSubstate, "substates.GameOverSubstate", backend::MusicBeatSubstate)
    .ctor<double, double, double, double>()
    .staticField("characterName", &GameOverSubstate::characterName)
    .staticField("deathSoundName", &GameOverSubstate::deathSoundName)
    .staticField("loopSoundName", &GameOverSubstate::loopSoundName)
    .staticField("endSoundName", &GameOverSubstate::endSoundName)
    .staticMethod("resetVariables", &GameOverSubstate::resetVariables);

} // namespace substates
