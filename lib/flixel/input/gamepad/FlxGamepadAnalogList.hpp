#pragma once
#include "core/Object.hpp"

namespace flixel::input::gamepad {

class FlxGamepad;

// gamepad.analog.value.LEFT_STICK_X and friends: the raw axis values, dead zone applied.
class FlxGamepadAnalogValueList : public core::Object {
  public:
    explicit FlxGamepadAnalogValueList(FlxGamepad* pad);
    double LEFT_STICK_X() const;
    double LEFT_STICK_Y() const;
    double RIGHT_STICK_X() const;
    double RIGHT_STICK_Y() const;
    double LEFT_TRIGGER() const;
    double RIGHT_TRIGGER() const;

  private:
    core::WeakRef<FlxGamepad> pad_;
};

// gamepad.analog: the axis values, and whether each stick moved this frame.
class FlxGamepadAnalogList : public core::Object {
  public:
    explicit FlxGamepadAnalogList(FlxGamepad* pad);
    core::Ref<FlxGamepadAnalogValueList> value;
    bool justMovedLeftStick() const;
    bool justMovedRightStick() const;

  private:
    core::WeakRef<FlxGamepad> pad_;
};

} // namespace flixel::input::gamepad
