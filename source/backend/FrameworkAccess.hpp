#pragma once

// The framework globals the settings code uses (input, the main save, the log, frame rates,
// sound, the random generator, the launcher), gathered in one place with the fallbacks the code
// needs when no game is running (tests, tools).

#include <functional>
#include <string_view>
#include <vector>

namespace flixel::input::keyboard {
class FlxKeyboard;
}
namespace flixel::input::gamepad {
class FlxGamepadManager;
}
namespace flixel::math {
class FlxRandom;
}
namespace flixel::util {
class FlxSave;
}
namespace platform {
class Launcher;
}

namespace backend {

class FrameworkAccess {
  public:
    // FlxG.keys / FlxG.gamepads (null: no input, every check answers false).
    static flixel::input::keyboard::FlxKeyboard* keys();
    static flixel::input::gamepad::FlxGamepadManager* gamepads();
    // FlxG.save, else the framework's process-wide main save.
    static flixel::util::FlxSave& mainSave();
    // FlxG.log.add
    static void logAdd(std::string_view text);
    static void setAutoPause(bool on);

    // FlxG's frame rates. Every set is also recorded as "update N" / "draw N", so the order the
    // preference loader uses can be checked.
    static std::vector<std::string> framerateCalls;
    static int drawFramerate();
    static void setUpdateFramerate(int fps);
    static void setDrawFramerate(int fps);
    // The refresh rate of the window's display mode (the platform's display info when an App
    // runs, else this value).
    static int fallbackRefreshRate;
    static int displayRefreshRate();

    // FlxG.sound volume / muted / hotkey lists; kept here too while no sound front end exists.
    static double soundVolume;
    static bool soundMuted;
    static std::vector<int> soundMuteKeys, soundVolumeDownKeys, soundVolumeUpKeys;
    static void setSoundVolume(double volume);
    static void setSoundMuted(bool muted);
    static void setVolumeKeys(std::vector<int> mute, std::vector<int> down, std::vector<int> up);

    // FlxG.random, else a generator of our own.
    static flixel::math::FlxRandom& random();

    // The launcher for links and folders: this one when set, else the running App's; none
    // (nothing is opened) without either.
    static platform::Launcher* launcher;
    static platform::Launcher* currentLauncher();

    static void resetForTests();
};

} // namespace backend
