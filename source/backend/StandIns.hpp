#pragma once

// STAND-INS for framework globals (FlxG.keys, FlxG.gamepads, FlxG.save, FlxG.sound, FlxG.log,
// frame rates, auto-pause, FlxG.random) and for statics of neighbouring classes
// (states.PlayState, states.TitleState, Achievements, DiscordClient, Main.fpsVar) that have not
// landed yet. Every use in backend goes through here, so when the real ones exist this one file
// forwards to them and the callers stay as they are.

#include "backend/StandInSave.hpp"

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
namespace platform {
class Launcher;
}

namespace backend {

class StandIns {
public:
    // FlxG.keys / FlxG.gamepads (null: no input, every check answers false).
    static flixel::input::keyboard::FlxKeyboard* keys;
    static flixel::input::gamepad::FlxGamepadManager* gamepads;

    // FlxG.save, the main save ("marvik" once the title screen binds it).
    static StandInSave& mainSave();

    // FlxG.log.add
    static void logAdd(std::string_view text);

    // FlxG.autoPause, FlxG.updateFramerate / drawFramerate. Every set is recorded in
    // framerateCalls as "update N" / "draw N" so the order can be checked.
    static bool autoPause;
    static int updateFramerate;
    static int drawFramerate;
    static std::vector<std::string> framerateCalls;
    static void setUpdateFramerate(int fps);
    static void setDrawFramerate(int fps);
    // The refresh rate of the window's display mode (the platform's display info when an App
    // runs, else this value).
    static int fallbackRefreshRate;
    static int displayRefreshRate();

    // FlxG.sound.volume / muted / the volume hotkey lists.
    static double soundVolume;
    static bool soundMuted;
    static std::vector<int> soundMuteKeys, soundVolumeDownKeys, soundVolumeUpKeys;

    // FlxG.random
    static flixel::math::FlxRandom& random();

    // The launcher for links and folders: this one when set, else the running App's; none
    // (nothing is opened) without either.
    static platform::Launcher* launcher;
    static platform::Launcher* currentLauncher();

    // states.TitleState.muteKeys / volumeDownKeys / volumeUpKeys
    static std::vector<int> titleMuteKeys, titleVolumeDownKeys, titleVolumeUpKeys;

    // states.PlayState.isStoryMode / storyWeek / storyDifficulty
    static bool isStoryMode;
    static int storyWeek;
    static int storyDifficulty;

    // Achievements.load / Achievements.save / DiscordClient.check / Main.fpsVar.visible
    static std::function<void()> achievementsLoad;
    static std::function<void()> achievementsSave;
    static std::function<void()> discordCheck;
    static std::function<void(bool)> showFPS;

    static void resetForTests();
};

} // namespace backend
