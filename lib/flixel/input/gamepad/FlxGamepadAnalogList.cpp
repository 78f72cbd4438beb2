/*
 * Serves stick and trigger readings by asking the owning pad at each call, so no reading is stored
 * here. Both list types hold only a weak reference to the pad and answer 0 or false once it is
 * gone. Axis getters share one helper that calls getAxis, stick movement goes to justMovedStick,
 * and the tables at the end publish both to scripts.
 */
#include "flixel/input/gamepad/FlxGamepadAnalogList.hpp"

#include "core/Reflect.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"
#include "platform/window/Event.hpp"

namespace flixel::input::gamepad {

using platform::GamepadAxis;

FlxGamepadAnalogValueList::FlxGamepadAnalogValueList(FlxGamepad* pad) : pad_(pad) {}

namespace {
// A pad that is gone reads 0.0, the same as a stick at rest, so callers can't tell the two apart
// from the value.
double axisOf(const core::WeakRef<FlxGamepad>& pad, GamepadAxis a) {
    const FlxGamepad* p = pad.get();
    return p ? p->getAxis(a) : 0.0;
}
} // namespace

double FlxGamepadAnalogValueList::LEFT_STICK_X() const { return axisOf(pad_, GamepadAxis::LeftX); }
double FlxGamepadAnalogValueList::LEFT_STICK_Y() const { return axisOf(pad_, GamepadAxis::LeftY); }
double FlxGamepadAnalogValueList::RIGHT_STICK_X() const { return axisOf(pad_, GamepadAxis::RightX); }
double FlxGamepadAnalogValueList::RIGHT_STICK_Y() const { return axisOf(pad_, GamepadAxis::RightY); }
double FlxGamepadAnalogValueList::LEFT_TRIGGER() const { return axisOf(pad_, GamepadAxis::TriggerLeft); }
double FlxGamepadAnalogValueList::RIGHT_TRIGGER() const { return axisOf(pad_, GamepadAxis::TriggerRight); }

// The pad holds this list through a Ref, so the link back is weak. The value list gets its own
// link to the pad and doesn't depend on this object staying alive.
FlxGamepadAnalogList::FlxGamepadAnalogList(FlxGamepad* pad)
    : value(core::make<FlxGamepadAnalogValueList>(pad)), pad_(pad) {}

bool FlxGamepadAnalogList::justMovedLeftStick() const {
    const FlxGamepad* p = pad_.get();
    return p && p->justMovedStick(FlxGamepadInputID::LEFT_ANALOG_STICK);
}
bool FlxGamepadAnalogList::justMovedRightStick() const {
    const FlxGamepad* p = pad_.get();
    return p && p->justMovedStick(FlxGamepadInputID::RIGHT_ANALOG_STICK);
}

} // namespace flixel::input::gamepad

using flixel::input::gamepad::FlxGamepadAnalogList;
using flixel::input::gamepad::FlxGamepadAnalogValueList;
REFLECT(FlxGamepadAnalogValueList, "flixel.input.gamepad.lists.FlxGamepadAnalogValueList")
    .property("LEFT_STICK_X", &FlxGamepadAnalogValueList::LEFT_STICK_X)
    .property("LEFT_STICK_Y", &FlxGamepadAnalogValueList::LEFT_STICK_Y)
    .property("RIGHT_STICK_X", &FlxGamepadAnalogValueList::RIGHT_STICK_X)
    .property("RIGHT_STICK_Y", &FlxGamepadAnalogValueList::RIGHT_STICK_Y)
    .property("LEFT_TRIGGER", &FlxGamepadAnalogValueList::LEFT_TRIGGER)
    .property("RIGHT_TRIGGER", &FlxGamepadAnalogValueList::RIGHT_TRIGGER);
// Read-only, so scripts can't put another object in place of the value list.
REFLECT(FlxGamepadAnalogList, "flixel.input.gamepad.lists.FlxGamepadAnalogList")
    .field("value", &FlxGamepadAnalogList::value, core::ReadOnly)
    .property("justMovedLeftStick", &FlxGamepadAnalogList::justMovedLeftStick)
    .property("justMovedRightStick", &FlxGamepadAnalogList::justMovedRightStick);
