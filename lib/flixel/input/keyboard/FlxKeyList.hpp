#pragma once
#include <string_view>

#include "core/Object.hpp"
#include "flixel/input/FlxInputState.hpp"

namespace flixel::input::keyboard {

class FlxKeyboard;

// One boolean per key name for one state: FlxG.keys.justPressed.ENTER. Scripts reach
// the names (ANY and NONE included) through reflection; C++ calls check(code).
class FlxKeyList : public core::Object {
  public:
    FlxKeyList(FlxInputState status, FlxKeyboard* keyboard);

    // A named code, FlxKey::ANY (some key is in the state) or FlxKey::NONE (no key is).
    bool check(int code) const;
    bool operator[](int code) const { return check(code); }
    // By exact upper-case name; false for an unknown name.
    bool byName(std::string_view name) const;
    bool ANY() const;
    bool NONE() const;

    FlxInputState status() const { return status_; }

  private:
    FlxInputState status_;
    core::WeakRef<FlxKeyboard> keyboard_;
};

} // namespace flixel::input::keyboard
