/*
 * Declares the input queries the game and its scripts use, most of them one-line shortcuts that
 * pass a fixed action name to justPressed, pressed or justReleased. Those names must match the
 * keys of the binding maps, since a name found in neither map simply reads as not pressed.
 */
#pragma once

#include "backend/ClientPrefs.hpp"
#include "core/Object.hpp"

#include <string_view>
#include <vector>

namespace flixel::input {
// The stated underlying type lets the enum be passed by value here without its full header; it has
// to agree with the real definition.
enum class FlxInputState : int;
}

namespace backend {

// The named input actions ("note_left", "ui_up", "accept", ...) answered for this frame over the
// keyboard and gamepad bindings. The keyboard is asked first; controllerMode remembers whether the
// last successful check came from a gamepad.
class Controls : public core::Object {
  public:
    // Points both maps at the ClientPrefs statics, which outlive any Controls.
    Controls();

    static core::Ref<Controls> instance;

    // The binding maps themselves, so changes apply at once.
    BindMap* keyboardBinds;
    // Neither pointer is owned, and a null one makes check skip that device.
    BindMap* gamepadBinds;
    // Changes only on a successful check, so it holds its value while nothing is pressed.
    bool controllerMode = false;

    bool justPressed(std::string_view key);
    bool pressed(std::string_view key);
    bool justReleased(std::string_view key);

    // The suffix picks the query: _P for just pressed, none for held, _R for just released.
    bool UI_UP_P() { return justPressed("ui_up"); }
    bool UI_DOWN_P() { return justPressed("ui_down"); }
    bool UI_LEFT_P() { return justPressed("ui_left"); }
    bool UI_RIGHT_P() { return justPressed("ui_right"); }
    bool NOTE_UP_P() { return justPressed("note_up"); }
    bool NOTE_DOWN_P() { return justPressed("note_down"); }
    bool NOTE_LEFT_P() { return justPressed("note_left"); }
    bool NOTE_RIGHT_P() { return justPressed("note_right"); }
    bool UI_UP() { return pressed("ui_up"); }
    bool UI_DOWN() { return pressed("ui_down"); }
    bool UI_LEFT() { return pressed("ui_left"); }
    bool UI_RIGHT() { return pressed("ui_right"); }
    bool NOTE_UP() { return pressed("note_up"); }
    bool NOTE_DOWN() { return pressed("note_down"); }
    bool NOTE_LEFT() { return pressed("note_left"); }
    bool NOTE_RIGHT() { return pressed("note_right"); }
    bool UI_UP_R() { return justReleased("ui_up"); }
    bool UI_DOWN_R() { return justReleased("ui_down"); }
    bool UI_LEFT_R() { return justReleased("ui_left"); }
    bool UI_RIGHT_R() { return justReleased("ui_right"); }
    bool NOTE_UP_R() { return justReleased("note_up"); }
    bool NOTE_DOWN_R() { return justReleased("note_down"); }
    bool NOTE_LEFT_R() { return justReleased("note_left"); }
    bool NOTE_RIGHT_R() { return justReleased("note_right"); }
    // From here on the names have no suffix but still mean just pressed, so holding the key does
    // not repeat the action.
    bool ACCEPT() { return justPressed("accept"); }
    bool BACK() { return justPressed("back"); }
    bool PAUSE() { return justPressed("pause"); }
    bool RESET() { return justPressed("reset"); }
    bool FREEPLAY() { return justPressed("freeplay"); }
    bool CREDITS() { return justPressed("credits"); }
    bool MODS() { return justPressed("mods"); }

    bool _myGamepadJustPressed(const std::vector<int>* keys);
    bool _myGamepadPressed(const std::vector<int>* keys);
    bool _myGamepadJustReleased(const std::vector<int>* keys);

  private:
    // Not const, nor are the queries above, because a hit writes controllerMode.
    bool check(std::string_view key, flixel::input::FlxInputState state);
    template <class Ids> bool gamepadCheck(const Ids& keys, flixel::input::FlxInputState state);
};

} // namespace backend
