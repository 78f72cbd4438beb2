#pragma once
#include <string_view>

namespace flixel::input::gamepad {

enum class FlxGamepadModel {
    LOGITECH,
    OUYA,
    PS4,
    PSVITA,
    XINPUT,
    MAYFLASH_WII_REMOTE,
    WII_REMOTE,
    MFI,
    SWITCH_PRO,
    SWITCH_JOYCON_LEFT,
    SWITCH_JOYCON_RIGHT,
    UNKNOWN,
};

// The model a controller name suggests (SDL's controller names); UNKNOWN when none fits.
FlxGamepadModel modelFromName(std::string_view controllerName);

} // namespace flixel::input::gamepad
