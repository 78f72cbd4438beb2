#pragma once

#include "backend/SaveVariables.hpp"
#include "core/SharedMap.hpp"
#include "core/Value.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// Action name -> key codes (FlxKey) or gamepad button ids (FlxGamepadInputID); -1 is an empty slot.
// Shared with scripts: a list or key they change is the binding in force.
using BindMap = core::SharedMap<core::SharedList<int>>;

// A new map with new lists, sharing nothing with the one given.
BindMap copyBinds(const BindMap& binds);

// The player's preferences and input bindings for the whole run, with their persistence in the
// main save ("marvik") and the "controls_v3" save at CoolUtil.getSavePath().
class ClientPrefs {
  public:
    static core::Ref<SaveVariables> data;
    static core::Ref<SaveVariables> defaultData;
    // The input actions read these maps directly (Controls holds them by reference).
    static BindMap keyBinds;
    static BindMap gamepadBinds;
    // Snapshots taken by loadDefaultKeys (copies, so editing a binding leaves them); resetKeys
    // copies from them.
    static std::optional<BindMap> defaultKeys;
    static std::optional<BindMap> defaultButtons;

    static const BindMap& defaultKeyTable();
    static const BindMap& defaultButtonTable();

    static void loadDefaultKeys();
    static void loadPrefs();
    // True when both saves reached the disk ("Settings saved!" is logged only then).
    static bool saveSettings();
    // Keyboard unless controller is true, gamepad unless it is false.
    static void resetKeys(std::optional<bool> controller = std::nullopt);
    static void clearInvalidKeys(const std::string& key);
    static void reloadVolumeKeys();
    static void toggleVolumeKeys(bool turnOn = true);
    static core::Value getGameplaySetting(const std::string& name, core::Value defaultValue = {},
                                          bool customDefaultValue = false);

    static void resetForTests();
};

} // namespace backend
