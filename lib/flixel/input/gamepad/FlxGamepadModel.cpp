/*
 * Guesses a controller's model by searching its lower-cased name for known fragments, where the
 * first match wins, and registers the model names for scripts.
 */
#include "flixel/input/gamepad/FlxGamepadModel.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/Reflect.hpp"

namespace flixel::input::gamepad {

FlxGamepadModel modelFromName(std::string_view controllerName) {
    std::string n(controllerName);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
    // Order matters: the more specific names first.
    if (has("joy-con (l)") || has("joycon (l)") || has("joy-con l")) return FlxGamepadModel::SWITCH_JOYCON_LEFT;
    if (has("joy-con (r)") || has("joycon (r)") || has("joy-con r")) return FlxGamepadModel::SWITCH_JOYCON_RIGHT;
    // "Nintendo Switch Joy-Con (L)" also contains "switch", so the Joy-Con tests have to run
    // before this one.
    if (has("pro controller") || has("switch")) return FlxGamepadModel::SWITCH_PRO;
    // Has to precede the "wii" test: a name with both words would otherwise end as WII_REMOTE.
    if (has("mayflash")) return FlxGamepadModel::MAYFLASH_WII_REMOTE;
    if (has("wii")) return FlxGamepadModel::WII_REMOTE;
    if (has("xbox") || has("xinput") || has("x360") || has("x-box")) return FlxGamepadModel::XINPUT;
    if (has("vita")) return FlxGamepadModel::PSVITA;
    // "wireless controller" is a broad fragment. "Xbox Wireless Controller" contains it too and
    // gets XINPUT only because the "xbox" test comes earlier.
    if (has("ps4") || has("ps5") || has("ps3") || has("playstation") || has("dualshock") || has("dualsense") ||
        has("wireless controller") || has("sony"))
        return FlxGamepadModel::PS4;
    if (has("ouya")) return FlxGamepadModel::OUYA;
    if (has("logitech")) return FlxGamepadModel::LOGITECH;
    if (has("mfi")) return FlxGamepadModel::MFI;
    // An empty name contains none of the fragments and ends here as well.
    return FlxGamepadModel::UNKNOWN;
}

} // namespace flixel::input::gamepad

using flixel::input::gamepad::FlxGamepadModel;
REFLECT_ENUM(FlxGamepadModel, "flixel.input.gamepad.FlxGamepadModel")
    .value("LOGITECH", FlxGamepadModel::LOGITECH)
    .value("OUYA", FlxGamepadModel::OUYA)
    .value("PS4", FlxGamepadModel::PS4)
    .value("PSVITA", FlxGamepadModel::PSVITA)
    .value("XINPUT", FlxGamepadModel::XINPUT)
    .value("MAYFLASH_WII_REMOTE", FlxGamepadModel::MAYFLASH_WII_REMOTE)
    .value("WII_REMOTE", FlxGamepadModel::WII_REMOTE)
    .value("MFI", FlxGamepadModel::MFI)
    .value("SWITCH_PRO", FlxGamepadModel::SWITCH_PRO)
    .value("SWITCH_JOYCON_LEFT", FlxGamepadModel::SWITCH_JOYCON_LEFT)
    .value("SWITCH_JOYCON_RIGHT", FlxGamepadModel::SWITCH_JOYCON_RIGHT)
    .value("UNKNOWN", FlxGamepadModel::UNKNOWN);
