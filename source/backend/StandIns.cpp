#include "backend/StandIns.hpp"

#include "flixel/math/FlxRandom.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "platform/App.hpp"
#include "platform/window/DisplayInfo.hpp"

#include <string>

namespace backend {

flixel::input::keyboard::FlxKeyboard* StandIns::keys = nullptr;
flixel::input::gamepad::FlxGamepadManager* StandIns::gamepads = nullptr;
bool StandIns::autoPause = true;
int StandIns::updateFramerate = 60;
int StandIns::drawFramerate = 60;
std::vector<std::string> StandIns::framerateCalls;
int StandIns::fallbackRefreshRate = 60;
double StandIns::soundVolume = 1.0;
bool StandIns::soundMuted = false;
std::vector<int> StandIns::soundMuteKeys, StandIns::soundVolumeDownKeys, StandIns::soundVolumeUpKeys;
platform::Launcher* StandIns::launcher = nullptr;
std::vector<int> StandIns::titleMuteKeys, StandIns::titleVolumeDownKeys, StandIns::titleVolumeUpKeys;
bool StandIns::isStoryMode = false;
int StandIns::storyWeek = 0;
int StandIns::storyDifficulty = 1;
std::function<void()> StandIns::achievementsLoad;
std::function<void()> StandIns::achievementsSave;
std::function<void()> StandIns::discordCheck;
std::function<void(bool)> StandIns::showFPS;

StandInSave& StandIns::mainSave() {
    static StandInSave save;
    return save;
}

void StandIns::logAdd(std::string_view text) {
    static flixel::system::frontEnds::LogFrontEnd log;
    log.add(text);
}

void StandIns::setUpdateFramerate(int fps) {
    updateFramerate = fps;
    framerateCalls.push_back("update " + std::to_string(fps));
}

void StandIns::setDrawFramerate(int fps) {
    drawFramerate = fps;
    framerateCalls.push_back("draw " + std::to_string(fps));
}

int StandIns::displayRefreshRate() {
    if (platform::App* app = platform::App::current()) return app->displayInfo().refreshRate();
    return fallbackRefreshRate;
}

flixel::math::FlxRandom& StandIns::random() {
    static flixel::math::FlxRandom rng;
    return rng;
}

platform::Launcher* StandIns::currentLauncher() {
    if (launcher) return launcher;
    if (platform::App* app = platform::App::current()) return &app->launcher();
    return nullptr;
}

void StandIns::resetForTests() {
    keys = nullptr;
    gamepads = nullptr;
    mainSave() = StandInSave();
    autoPause = true;
    updateFramerate = drawFramerate = 60;
    framerateCalls.clear();
    fallbackRefreshRate = 60;
    soundVolume = 1.0;
    soundMuted = false;
    soundMuteKeys.clear();
    soundVolumeDownKeys.clear();
    soundVolumeUpKeys.clear();
    launcher = nullptr;
    titleMuteKeys.clear();
    titleVolumeDownKeys.clear();
    titleVolumeUpKeys.clear();
    isStoryMode = false;
    storyWeek = 0;
    storyDifficulty = 1;
    achievementsLoad = achievementsSave = discordCheck = nullptr;
    showFPS = nullptr;
}

} // namespace backend
