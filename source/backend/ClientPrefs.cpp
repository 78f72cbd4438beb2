/*
 * Holds the settings and input bindings as static state and moves them between memory, two saves
 * and the running engine. Preferences go to the main save, keyboard and gamepad lists to a
 * separate one. Loading lays stored values over those in memory, then applies frame rates, volume,
 * mute and volume keys; saving reports success only when both saves were flushed. resetKeys()
 * returns to a snapshot of the bindings that loadDefaultKeys() takes, so that call belongs before
 * loadPrefs(). The block at the end exposes the same state and calls to scripts.
 */
#include "backend/ClientPrefs.hpp"

#include "Main.hpp"
#include "backend/Achievements.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/FrameworkAccess.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "debug/FPSCounter.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/KeyCodes.hpp"

#include "states/TitleState.hpp"
#include <algorithm>

namespace backend {

namespace Key = platform::Key;
namespace Pad = platform::PadButton;

// A function-local static is built on the first call, so it is ready whenever a static initialiser
// such as that of keyBinds asks for it. Its action names also decide which stored keyboard
// bindings are accepted, since mergeBinds() skips actions the map does not hold.
const BindMap& ClientPrefs::defaultKeyTable() {
    static const BindMap table = {
        {"note_up", {Key::W, Key::UP}},
        {"note_left", {Key::A, Key::LEFT}},
        {"note_down", {Key::S, Key::DOWN}},
        {"note_right", {Key::D, Key::RIGHT}},
        {"ui_up", {Key::W, Key::UP}},
        {"ui_left", {Key::A, Key::LEFT}},
        {"ui_down", {Key::S, Key::DOWN}},
        {"ui_right", {Key::D, Key::RIGHT}},
        {"accept", {Key::SPACE, Key::ENTER}},
        {"back", {Key::BACKSPACE, Key::ESCAPE}},
        {"pause", {Key::ENTER, Key::ESCAPE}},
        {"reset", {Key::R}},
        {"freeplay", {Key::F}},
        {"credits", {Key::C}},
        {"mods", {Key::M}},
        {"volume_mute", {Key::ZERO}},
        {"volume_up", {Key::NUMPADPLUS, Key::PLUS}},
        {"volume_down", {Key::NUMPADMINUS, Key::MINUS}},
        {"debug_1", {Key::SEVEN}},
        {"debug_2", {Key::EIGHT}},
    };
    return table;
}

// Has no volume or debug actions, so stored gamepad lists for those are dropped unless something
// has added the action to gamepadBinds.
const BindMap& ClientPrefs::defaultButtonTable() {
    static const BindMap table = {
        {"note_up", {Pad::DPAD_UP, Pad::Y}},
        {"note_left", {Pad::DPAD_LEFT, Pad::X}},
        {"note_down", {Pad::DPAD_DOWN, Pad::A}},
        {"note_right", {Pad::DPAD_RIGHT, Pad::B}},
        {"ui_up", {Pad::DPAD_UP, Pad::LEFT_STICK_DIGITAL_UP}},
        {"ui_left", {Pad::DPAD_LEFT, Pad::LEFT_STICK_DIGITAL_LEFT}},
        {"ui_down", {Pad::DPAD_DOWN, Pad::LEFT_STICK_DIGITAL_DOWN}},
        {"ui_right", {Pad::DPAD_RIGHT, Pad::LEFT_STICK_DIGITAL_RIGHT}},
        {"accept", {Pad::A, Pad::START}},
        {"back", {Pad::B}},
        {"pause", {Pad::START}},
        {"reset", {Pad::BACK}},
    };
    return table;
}

core::Ref<SaveVariables> ClientPrefs::data = core::make<SaveVariables>();
core::Ref<SaveVariables> ClientPrefs::defaultData = core::make<SaveVariables>();
// Copies, because removeAll() edits lists in place and would otherwise change the built-in tables.
BindMap ClientPrefs::keyBinds = copyBinds(ClientPrefs::defaultKeyTable());
BindMap ClientPrefs::gamepadBinds = copyBinds(ClientPrefs::defaultButtonTable());
// Empty until loadDefaultKeys() runs; resetKeys() leaves a device's bindings alone while its
// snapshot is empty.
std::optional<BindMap> ClientPrefs::defaultKeys;
std::optional<BindMap> ClientPrefs::defaultButtons;

namespace {

core::Value bindsToValue(const BindMap& binds) {
    core::Value out = core::Value::object();
    binds.forEach([&out](const std::string& action, const core::SharedList<int>& list) {
        // Deep copies keep the save's lists apart from the live ones, which can be edited in
        // place.
        out.set(action, list.value().deepCopy());
    });
    return out;
}

// Both forms can be walked by name: bindsToValue() writes an object, while a stored map qualifies
// only if its keys are strings.
bool isTextKeyed(const core::Value& v) {
    return v.isObject() || (v.isMap() && v.asMap().keyKind() == core::Value::MapKeys::String);
}

// Stored lists replace the bindings of actions the built-in table knows; anything else is
// dropped, and what is not a list of numbers is ignored with a trace line.
void mergeBinds(BindMap& binds, const core::Value& stored, const char* what) {
    if (!isTextKeyed(stored)) {
        core::trace(std::string("Ignoring the saved ") + what + " bindings: not a map");
        return;
    }
    for (const std::string& action : stored.keys()) {
        if (!binds.exists(action)) continue;
        core::Value list = stored.get(action);
        // Codes are gathered in full before anything is set, so one bad item leaves the action's
        // current binding whole: [65, "x"] changes nothing. An empty list is valid and leaves the
        // action with no keys.
        std::vector<int> codes;
        bool ok = list.isArray();
        if (ok) {
            for (const core::Value& item : list.asArray().items) {
                if (!item.isWholeNumber()) {
                    ok = false;
                    break;
                }
                codes.push_back(item.toInt());
            }
        }
        if (!ok) {
            core::trace(std::string("Ignoring the saved ") + what + " binding of \"" + action +
                        "\": not a list of numbers");
            continue;
        }
        binds.set(action, core::SharedList<int>(codes));
    }
}

// In place, so whoever holds the list sees it shortened.
void removeAll(const BindMap& binds, const std::string& action, int value) {
    std::optional<core::SharedList<int>> list = binds.get(action);
    if (!list) return;
    std::vector<int> codes = list->toVector();
    // std::remove moves the kept values to the front and erase cuts off the tail, so taking -1
    // from [-1, 87, -1] leaves [87].
    codes.erase(std::remove(codes.begin(), codes.end(), value), codes.end());
    list->assign(codes);
}

// An action without an entry gives an empty list.
std::vector<int> bindingOf(const std::string& action) {
    return ClientPrefs::keyBinds.getOr(action, {}).toVector();
}

// Each action the defaults know gets a new copy of its default list.
void resetFrom(BindMap& binds, const BindMap& defaults) {
    // Goes by the actions present in binds: one without a default keeps its list, and one that has
    // gone from binds is not brought back. The new list per action keeps later in-place edits out
    // of the defaults.
    for (const std::string& action : binds.keys()) {
        if (auto list = defaults.get(action)) binds.set(action, core::SharedList<int>(list->toVector()));
    }
}

} // namespace

// The deep copy comes first, so the new map shares no list with its source.
BindMap copyBinds(const BindMap& binds) {
    return BindMap::adopt(binds.value().deepCopy());
}

// Takes the bindings as they are now, not the built-in tables. Called after loadPrefs(), it would
// make the player's own bindings the ones resetKeys() returns to.
void ClientPrefs::loadDefaultKeys() {
    defaultKeys = copyBinds(keyBinds);
    defaultButtons = copyBinds(gamepadBinds);
}

void ClientPrefs::loadPrefs() {
    Achievements::load();

    const core::Value saved = FrameworkAccess::mainSave().data; // null while the main save is not bound
    for (const std::string& name : SaveVariables::fieldNames()) {
        // Merged key by key further down, so that settings the save does not know keep their
        // current values; setting the whole field here would lose them.
        if (name == "gameplaySettings") continue;
        if (saved.has(name)) data->setField(name, saved.get(name));
    }
    if (Main::fpsVar) Main::fpsVar->visible = data->showFPS;
    FrameworkAccess::setAutoPause(data->autoPause);

    if (saved.get("framerate").isNull()) {
        // Without a stored rate the display decides, within limits: 144 stays 144, 30 becomes 60
        // and 360 becomes 240. A stored rate does not pass through this clamp.
        int rate = FrameworkAccess::displayRefreshRate();
        data->framerate = std::clamp(rate, 60, 240);
    }
    // The drawing rate may never pass the update rate, even between the two calls.
    if (data->framerate > FrameworkAccess::drawFramerate()) {
        // Going from 60 to 120, the update rate has to rise first; going from 120 to 60 in the
        // other branch, the drawing rate has to fall first.
        FrameworkAccess::setUpdateFramerate(data->framerate);
        FrameworkAccess::setDrawFramerate(data->framerate);
    } else {
        FrameworkAccess::setDrawFramerate(data->framerate);
        FrameworkAccess::setUpdateFramerate(data->framerate);
    }

    if (saved.has("gameplaySettings")) {
        core::Value stored = saved.get("gameplaySettings");
        if (isTextKeyed(stored)) {
            for (const std::string& key : stored.keys())
                data->gameplaySettings.set(key, stored.get(key));
        } else {
            core::trace("Ignoring the saved gameplaySettings: not a map");
        }
    }
    if (saved.has("volume")) {
        core::Value v = saved.get("volume");
        // A number is passed on as it is, true counts as 1 and false as 0. With other types the
        // current volume stays.
        if (v.isNumber())
            FrameworkAccess::setSoundVolume(v.asFloat());
        else if (v.isBool())
            FrameworkAccess::setSoundVolume(v.asBool() ? 1.0 : 0.0);
        else
            core::trace("Ignoring the saved volume " + v.toString());
    }
    if (saved.has("mute")) {
        core::Value v = saved.get("mute");
        if (v.isBool())
            FrameworkAccess::setSoundMuted(v.asBool());
        else if (v.isNumber())
            FrameworkAccess::setSoundMuted(v.asFloat() != 0);
        else
            core::trace("Ignoring the saved mute flag " + v.toString());
    }
    DiscordClient::check();

    // The game's own file, also when a script asked for the load.
    core::ScriptSandbox::GameAccess own;
    // Needed only for this read: mergeBinds() puts the codes into new lists, so the bindings do
    // not depend on this object after destroy().
    auto controls = core::make<flixel::util::FlxSave>();
    controls->bind("controls_v3", CoolUtil::getSavePath());
    if (controls->data.has("keyboard")) mergeBinds(keyBinds, controls->data.get("keyboard"), "keyboard");
    if (controls->data.has("gamepad")) mergeBinds(gamepadBinds, controls->data.get("gamepad"), "gamepad");
    controls->destroy();
    // Has to follow the merge, because it copies the volume bindings out of keyBinds; earlier it
    // would pick up the keys from before the load.
    reloadVolumeKeys();
}

bool ClientPrefs::saveSettings() {
    flixel::util::FlxSave& main = FrameworkAccess::mainSave();
    for (const std::string& name : SaveVariables::fieldNames()) {
        // The play state writes these two straight to the save at the story's end and the record
        // only learns them on the next load: its stale false must not undo what was earned.
        if ((name == "showedENDDEMO" || name == "toskPass") && main.data.isObject() &&
            main.data.get(name).truthy())
            continue;
        core::Value v = data->getField(name);
        // The gameplay settings are a container that goes on changing in memory, so the save gets
        // its own copy and later changes reach it only through another saveSettings().
        main.data.set(name, name == "gameplaySettings" ? v.deepCopy() : v);
    }
    Achievements::save();
    bool mainOk = main.flush();

    core::ScriptSandbox::GameAccess own;
    auto controls = core::make<flixel::util::FlxSave>();
    controls->bind("controls_v3", CoolUtil::getSavePath());
    controls->data.set("keyboard", bindsToValue(keyBinds));
    controls->data.set("gamepad", bindsToValue(gamepadBinds));
    // Flushed even when the main save failed, so that one failure does not cost the other half.
    bool controlsOk = controls->flush();
    controls->destroy();

    if (mainOk && controlsOk) {
        FrameworkAccess::logAdd("Settings saved!");
        return true;
    }
    // At least one flush failed here, so the brackets are not empty: "(preferences)", "(controls)"
    // or "(preferences, controls)".
    FrameworkAccess::logAdd(std::string("Settings could not be saved (") + (mainOk ? "" : "preferences") +
                            (!mainOk && !controlsOk ? ", " : "") + (controlsOk ? "" : "controls") + ")");
    return false;
}

// The argument has three states: true resets the gamepad only, false the keyboard only, and none
// resets both, since an empty optional is unequal to true and to false alike.
void ClientPrefs::resetKeys(std::optional<bool> controller) {
    if (controller != true && defaultKeys) resetFrom(keyBinds, *defaultKeys);
    if (controller != false && defaultButtons) resetFrom(gamepadBinds, *defaultButtons);
}

// Takes each -1 out of the action's keyboard and gamepad lists, in place; a device that does not
// know the action is skipped.
void ClientPrefs::clearInvalidKeys(const std::string& key) {
    removeAll(keyBinds, key, -1);
    removeAll(gamepadBinds, key, -1);
}

// The title state receives copies, so a changed volume binding takes effect only after another
// call. The call also switches the volume keys on, even if they had been turned off before.
void ClientPrefs::reloadVolumeKeys() {
    states::TitleState::muteKeys = bindingOf("volume_mute");
    states::TitleState::volumeDownKeys = bindingOf("volume_down");
    states::TitleState::volumeUpKeys = bindingOf("volume_up");
    toggleVolumeKeys(true);
}

// Turning off hands the engine empty lists but leaves those in the title state alone, which is how
// turning on again can restore them.
void ClientPrefs::toggleVolumeKeys(bool turnOn) {
    if (turnOn)
        FrameworkAccess::setVolumeKeys(states::TitleState::muteKeys, states::TitleState::volumeDownKeys,
                                       states::TitleState::volumeUpKeys);
    else
        FrameworkAccess::setVolumeKeys({}, {}, {});
}

// A value in the current settings wins in either case. The flag only picks the fallback: the
// caller's defaultValue when true, otherwise the entry in defaultData, which replaces whatever was
// passed.
core::Value ClientPrefs::getGameplaySetting(const std::string& name, core::Value defaultValue,
                                            bool customDefaultValue) {
    if (!customDefaultValue) defaultValue = defaultData->gameplaySettings.get(name);
    if (data->gameplaySettings.has(name)) return data->gameplaySettings.get(name);
    return defaultValue;
}

// Puts new objects in place rather than clearing the old ones, so a reference taken earlier still
// points at the old settings. The snapshots are emptied too, and resetKeys() does nothing until
// loadDefaultKeys() runs again.
void ClientPrefs::resetForTests() {
    data = core::make<SaveVariables>();
    defaultData = core::make<SaveVariables>();
    keyBinds = copyBinds(defaultKeyTable());
    gamepadBinds = copyBinds(defaultButtonTable());
    defaultKeys.reset();
    defaultButtons.reset();
}

} // namespace backend

namespace {
// Null until loadDefaultKeys has taken them.
core::Value defaultsValue(const std::optional<backend::BindMap>& binds) {
    return binds ? binds->value() : core::Value();
}
// Null empties the snapshot, which turns resetKeys() off for that device; other values are adopted
// as the new defaults.
void setDefaults(std::optional<backend::BindMap>& binds, const core::Value& v) {
    if (v.isNull())
        binds.reset();
    else
        binds = backend::BindMap::adopt(v);
}
} // namespace

// The settings records are exposed through getters without setters, evaluated at each access, so
// scripts get the current object and cannot swap it. saveSettings drops its result here, so a
// script learns of a failed save only from the log.
REFLECT(backend::ClientPrefs, "backend.ClientPrefs")
    .staticProperty("data", [] { return backend::ClientPrefs::data; })
    .staticProperty("defaultData", [] { return backend::ClientPrefs::defaultData; })
    // The maps themselves: a binding a script changes is the one the input actions read.
    .staticField("keyBinds", &backend::ClientPrefs::keyBinds)
    .staticField("gamepadBinds", &backend::ClientPrefs::gamepadBinds)
    .staticProperty(
        "defaultKeys", [] { return defaultsValue(backend::ClientPrefs::defaultKeys); },
        [](const core::Value& v) { setDefaults(backend::ClientPrefs::defaultKeys, v); })
    .staticProperty(
        "defaultButtons", [] { return defaultsValue(backend::ClientPrefs::defaultButtons); },
        [](const core::Value& v) { setDefaults(backend::ClientPrefs::defaultButtons, v); })
    .staticMethod("loadDefaultKeys", &backend::ClientPrefs::loadDefaultKeys)
    .staticMethod("loadPrefs", &backend::ClientPrefs::loadPrefs)
    .staticMethod("saveSettings", [] { backend::ClientPrefs::saveSettings(); })
    .staticMethod("resetKeys",
                  [](core::Value controller) {
                      // Whatever is not a bool, null included, becomes the empty state and resets
                      // both devices.
                      backend::ClientPrefs::resetKeys(
                          controller.isBool() ? std::optional<bool>(controller.asBool()) : std::nullopt);
                  })
    .staticMethod("clearInvalidKeys", &backend::ClientPrefs::clearInvalidKeys)
    .staticMethod("reloadVolumeKeys", &backend::ClientPrefs::reloadVolumeKeys)
    .staticMethod("toggleVolumeKeys",
                  [](core::Value on) { backend::ClientPrefs::toggleVolumeKeys(on.isNull() || on.truthy()); })
    .staticMethod("getGameplaySetting", [](std::string name, core::Value def, bool custom) {
        return backend::ClientPrefs::getGameplaySetting(name, def, custom);
    });
