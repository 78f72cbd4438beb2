/*
 * Answers whether a named action is pressed, held or released by looking its name up in the two
 * binding maps and asking the devices about the codes found. The public queries end in check or
 * gamepadCheck, and a hit there also records in controllerMode which kind of device answered.
 * Nothing is cached, so a changed binding counts from the next call.
 */
#include "backend/Controls.hpp"

#include "backend/FrameworkAccess.hpp"
#include "core/Reflect.hpp"
#include "flixel/input/FlxInputState.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"

namespace backend {

using flixel::input::FlxInputState;

// Starts null; constructing a Controls does not fill it.
core::Ref<Controls> Controls::instance;

Controls::Controls() : keyboardBinds(&ClientPrefs::keyBinds), gamepadBinds(&ClientPrefs::gamepadBinds) {}

// An action without a key list, or with none of its keys in the state, goes on to the gamepad.
// When both devices match, the keyboard wins and controllerMode becomes false.
bool Controls::check(std::string_view key, FlxInputState state) {
    auto* keyboard = FrameworkAccess::keys();
    // With no keyboard present the gamepads are still asked.
    if (keyboardBinds && keyboard) {
        std::optional<core::SharedList<int>> codes = keyboardBinds->get(key);
        if (codes && keyboard->checkKeyArrayState(*codes, state)) {
            controllerMode = false;
            return true;
        }
    }
    if (!gamepadBinds) return false;
    std::optional<core::SharedList<int>> buttons = gamepadBinds->get(key);
    return buttons && gamepadCheck(*buttons, state);
}

// A template because bindings arrive as a SharedList and the _myGamepad methods pass a
// std::vector. The first id that matches ends the search; a miss leaves controllerMode as it was.
template <class Ids> bool Controls::gamepadCheck(const Ids& keys, FlxInputState state) {
    auto* pads = FrameworkAccess::gamepads();
    if (!pads) return false;
    for (int id : keys) {
        if (pads->anyHasState(id, state)) {
            controllerMode = true;
            return true;
        }
    }
    return false;
}

bool Controls::justPressed(std::string_view key) {
    return check(key, FlxInputState::JUST_PRESSED);
}
bool Controls::pressed(std::string_view key) {
    return check(key, FlxInputState::PRESSED);
}
bool Controls::justReleased(std::string_view key) {
    return check(key, FlxInputState::JUST_RELEASED);
}

// These three test the ids given instead of a named binding and skip the keyboard, yet a hit still
// sets controllerMode. A null list counts as not pressed.
bool Controls::_myGamepadJustPressed(const std::vector<int>* keys) {
    return keys && gamepadCheck(*keys, FlxInputState::JUST_PRESSED);
}
bool Controls::_myGamepadPressed(const std::vector<int>* keys) {
    return keys && gamepadCheck(*keys, FlxInputState::PRESSED);
}
bool Controls::_myGamepadJustReleased(const std::vector<int>* keys) {
    return keys && gamepadCheck(*keys, FlxInputState::JUST_RELEASED);
}

} // namespace backend

// The method name doubles as the script property name. Reading such a property runs the check, so
// a mere read can change controllerMode.
#define CONTROLS_PROP(name) .property(#name, [](backend::Controls& c) { return c.name(); })

// Scripts can write controllerMode, while instance, the binding maps and the actions have getters
// only. A null binding pointer reads as an empty value.
REFLECT(backend::Controls, "backend.Controls")
    .ctor<>()
    .staticProperty("instance", [] { return backend::Controls::instance; })
    .field("controllerMode", &backend::Controls::controllerMode)
    .property("keyboardBinds",
              [](backend::Controls& c) { return c.keyboardBinds ? c.keyboardBinds->value() : core::Value(); })
    .property("gamepadBinds",
              [](backend::Controls& c) { return c.gamepadBinds ? c.gamepadBinds->value() : core::Value(); })
    .method("justPressed", [](backend::Controls& c, std::string key) { return c.justPressed(key); })
    .method("pressed", [](backend::Controls& c, std::string key) { return c.pressed(key); })
    .method("justReleased", [](backend::Controls& c, std::string key) { return c.justReleased(key); })
        CONTROLS_PROP(UI_UP_P) CONTROLS_PROP(UI_DOWN_P) CONTROLS_PROP(UI_LEFT_P) CONTROLS_PROP(UI_RIGHT_P)
            CONTROLS_PROP(NOTE_UP_P) CONTROLS_PROP(NOTE_DOWN_P) CONTROLS_PROP(NOTE_LEFT_P)
                CONTROLS_PROP(NOTE_RIGHT_P) CONTROLS_PROP(UI_UP) CONTROLS_PROP(UI_DOWN) CONTROLS_PROP(UI_LEFT)
                    CONTROLS_PROP(UI_RIGHT) CONTROLS_PROP(NOTE_UP) CONTROLS_PROP(NOTE_DOWN)
                        CONTROLS_PROP(NOTE_LEFT) CONTROLS_PROP(NOTE_RIGHT) CONTROLS_PROP(UI_UP_R)
                            CONTROLS_PROP(UI_DOWN_R) CONTROLS_PROP(UI_LEFT_R) CONTROLS_PROP(UI_RIGHT_R)
                                CONTROLS_PROP(NOTE_UP_R) CONTROLS_PROP(NOTE_DOWN_R) CONTROLS_PROP(NOTE_LEFT_R)
                                    CONTROLS_PROP(NOTE_RIGHT_R) CONTROLS_PROP(ACCEPT) CONTROLS_PROP(BACK)
                                        CONTROLS_PROP(PAUSE) CONTROLS_PROP(RESET) CONTROLS_PROP(FREEPLAY)
                                            CONTROLS_PROP(CREDITS) CONTROLS_PROP(MODS);
