/*
 * Gives the backend one place to reach the framework's globals. Most calls forward to FlxG, and
 * those that go through a pointer to its log, sound, save or random object cope with it being
 * null. Sound settings and frame rate calls are also kept in statics here, which can be read
 * without a running game.
 */
#include "backend/StandIns.hpp"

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

std::vector<std::string> StandIns::framerateCalls;
int StandIns::fallbackRefreshRate = 60;
double StandIns::soundVolume = 1.0;
bool StandIns::soundMuted = false;
std::vector<int> StandIns::soundMuteKeys, StandIns::soundVolumeDownKeys, StandIns::soundVolumeUpKeys;
platform::Launcher* StandIns::launcher = nullptr;

flixel::input::keyboard::FlxKeyboard* StandIns::keys() {
    return FlxG::keys;
}
flixel::input::gamepad::FlxGamepadManager* StandIns::gamepads() {
    return FlxG::gamepads;
}

flixel::util::FlxSave& StandIns::mainSave() {
    return FlxG::save ? *FlxG::save : *flixel::util::FlxSave::mainSave();
}

void StandIns::logAdd(std::string_view text) {
    if (FlxG::log) FlxG::log->add(text);
}

void StandIns::setAutoPause(bool on) {
    FlxG::autoPause = on;
}

int StandIns::drawFramerate() {
    return FlxG::drawFramerate();
}

// Forwards first, then logs the call, so 120 adds "update 120". Update and draw share one list,
// which preserves their order relative to each other.
void StandIns::setUpdateFramerate(int fps) {
    FlxG::setUpdateFramerate(fps);
    framerateCalls.push_back("update " + std::to_string(fps));
}

void StandIns::setDrawFramerate(int fps) {
    FlxG::setDrawFramerate(fps);
    framerateCalls.push_back("draw " + std::to_string(fps));
}

int StandIns::displayRefreshRate() {
    if (platform::App* app = platform::App::current()) return app->displayInfo().refreshRate();
    return fallbackRefreshRate;
}

// The static is set even when FlxG has no sound object, so the value is not lost.
void StandIns::setSoundVolume(double volume) {
    soundVolume = volume;
    if (FlxG::sound) FlxG::sound->set_volume(volume);
}

void StandIns::setSoundMuted(bool muted) {
    soundMuted = muted;
    if (FlxG::sound) FlxG::sound->set_muted(muted);
}

void StandIns::setVolumeKeys(std::vector<int> mute, std::vector<int> down, std::vector<int> up) {
    // The lists must be copied to FlxG before the moves below, which leave the parameters without
    // their contents.
    if (FlxG::sound) {
        FlxG::sound->muteKeys = mute;
        FlxG::sound->volumeDownKeys = down;
        FlxG::sound->volumeUpKeys = up;
    }
    soundMuteKeys = std::move(mute);
    soundVolumeDownKeys = std::move(down);
    soundVolumeUpKeys = std::move(up);
}

// The fallback generator is static so that successive calls continue one sequence instead of
// restarting it.
flixel::math::FlxRandom& StandIns::random() {
    static flixel::math::FlxRandom own;
    return FlxG::random ? *FlxG::random : own;
}

// An explicitly set launcher takes priority over the running App's. The result can be null, so
// callers must test it.
platform::Launcher* StandIns::currentLauncher() {
    if (launcher) return launcher;
    if (platform::App* app = platform::App::current()) return &app->launcher();
    return nullptr;
}

// Restores only the statics held here; values already forwarded to FlxG stay as they are.
void StandIns::resetForTests() {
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
