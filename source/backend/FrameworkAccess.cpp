/*
 * Passes settings calls through to the flixel globals and the running App, and falls back to
 * stored values or objects where those are absent. The sound setters keep a copy here as well as
 * updating the front end, so the last values set can be read without one. The frame rate setters
 * also append to a shared list that grows until resetForTests clears it.
 */
#include "backend/FrameworkAccess.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/App.hpp"
#include "platform/window/DisplayInfo.hpp"

#include <string>

namespace backend {

using flixel::FlxG;

std::vector<std::string> FrameworkAccess::framerateCalls;
int FrameworkAccess::fallbackRefreshRate = 60;
double FrameworkAccess::soundVolume = 1.0;
bool FrameworkAccess::soundMuted = false;
std::vector<int> FrameworkAccess::soundMuteKeys, FrameworkAccess::soundVolumeDownKeys,
    FrameworkAccess::soundVolumeUpKeys;
platform::Launcher* FrameworkAccess::launcher = nullptr;

flixel::input::keyboard::FlxKeyboard* FrameworkAccess::keys() {
    return FlxG::keys;
}
flixel::input::gamepad::FlxGamepadManager* FrameworkAccess::gamepads() {
    return FlxG::gamepads;
}

// Returns a reference to the live save, so what a caller changes and flushes is the save the game
// holds, not a copy.
flixel::util::FlxSave& FrameworkAccess::mainSave() {
    return FlxG::save ? *FlxG::save : *flixel::util::FlxSave::mainSave();
}

void FrameworkAccess::logAdd(std::string_view text) {
    if (FlxG::log) FlxG::log->add(text);
}

void FrameworkAccess::setAutoPause(bool on) {
    FlxG::autoPause = on;
}

int FrameworkAccess::drawFramerate() {
    return FlxG::drawFramerate();
}

void FrameworkAccess::setUpdateFramerate(int fps) {
    FlxG::setUpdateFramerate(fps);
    framerateCalls.push_back("update " + std::to_string(fps));
}

void FrameworkAccess::setDrawFramerate(int fps) {
    FlxG::setDrawFramerate(fps);
    framerateCalls.push_back("draw " + std::to_string(fps));
}

int FrameworkAccess::displayRefreshRate() {
    // With an App running, fallbackRefreshRate is not consulted, whatever it was set to.
    if (platform::App* app = platform::App::current()) return app->displayInfo().refreshRate();
    return fallbackRefreshRate;
}

void FrameworkAccess::setSoundVolume(double volume) {
    soundVolume = volume;
    if (FlxG::sound) FlxG::sound->set_volume(volume);
}

void FrameworkAccess::setSoundMuted(bool muted) {
    soundMuted = muted;
    if (FlxG::sound) FlxG::sound->set_muted(muted);
}

void FrameworkAccess::setVolumeKeys(std::vector<int> mute, std::vector<int> down, std::vector<int> up) {
    // The front end gets copies first. The moves below give the parameters' lists away, so this
    // order must stay.
    if (FlxG::sound) {
        FlxG::sound->muteKeys = mute;
        FlxG::sound->volumeDownKeys = down;
        FlxG::sound->volumeUpKeys = up;
    }
    soundMuteKeys = std::move(mute);
    soundVolumeDownKeys = std::move(down);
    soundVolumeUpKeys = std::move(up);
}

flixel::math::FlxRandom& FrameworkAccess::random() {
    // Built on the first call and shared by later ones, so successive draws continue one sequence.
    static flixel::math::FlxRandom own;
    return FlxG::random ? *FlxG::random : own;
}

platform::Launcher* FrameworkAccess::currentLauncher() {
    // An assigned launcher wins over the App's, even while an App runs. Callers must handle the
    // null result.
    if (launcher) return launcher;
    if (platform::App* app = platform::App::current()) return &app->launcher();
    return nullptr;
}

void FrameworkAccess::resetForTests() {
    framerateCalls.clear();
    fallbackRefreshRate = 60;
    soundVolume = 1.0;
    soundMuted = false;
    soundMuteKeys.clear();
    soundVolumeDownKeys.clear();
    soundVolumeUpKeys.clear();
    launcher = nullptr;
}

} // namespace backend
