#pragma once
#include <string_view>

#include "core/Object.hpp"
#include "flixel/input/FlxInputState.hpp"

namespace flixel::input::gamepad {

class FlxGamepad;

// One boolean per input id name for one state: gamepad.justPressed.START. Scripts
// reach the names through reflection; C++ calls check(id).
class FlxGamepadButtonList : public core::Object {
  public:
    FlxGamepadButtonList(FlxInputState status, FlxGamepad* pad);

    // An input id, or FlxGamepadInputID::ANY for any button of this pad.
    bool check(int id) const;
    bool operator[](int id) const { return check(id); }
    bool ANY() const;
    FlxInputState status() const { return status_; }

  private:
    FlxInputState status_;
    core::WeakRef<FlxGamepad> pad_;
};

} // namespace flixel::input::gamepad
