/*
 * Tracks one button through four states: press and release enter an edge state, and update settles
 * it into the held or resting one. The last field is what tells a fresh edge from one that an
 * update has already seen.
 */
#include "flixel/input/FlxInput.hpp"

#include "core/Reflect.hpp"

namespace flixel::input {

void FlxInput::press() {
    last = current;
    current = pressed() ? FlxInputState::PRESSED : FlxInputState::JUST_PRESSED;
}

void FlxInput::release() {
    last = current;
    current = pressed() ? FlxInputState::JUST_RELEASED : FlxInputState::RELEASED;
}

void FlxInput::update() {
    // After a press from rest, last is RELEASED and current JUST_PRESSED, so the first update only
    // copies current into last. The second finds both equal and moves on to PRESSED.
    if (last == FlxInputState::JUST_RELEASED && current == FlxInputState::JUST_RELEASED)
        current = FlxInputState::RELEASED;
    else if (last == FlxInputState::JUST_PRESSED && current == FlxInputState::JUST_PRESSED)
        current = FlxInputState::PRESSED;
    last = current;
}

void FlxInput::reset() {
    current = FlxInputState::RELEASED;
    last = FlxInputState::RELEASED;
}

bool FlxInput::hasState(FlxInputState state) const {
    switch (state) {
    case FlxInputState::JUST_RELEASED: return justReleased();
    case FlxInputState::RELEASED: return released();
    case FlxInputState::PRESSED: return pressed();
    case FlxInputState::JUST_PRESSED: return justPressed();
    }
    return false;
}

namespace {
// Scripts read the states as numbers (FlxInputState.JUST_PRESSED == 2).
struct FlxInputStateClass : core::Object {};
} // namespace

} // namespace flixel::input

REFLECT(flixel::input::FlxInputStateClass, "flixel.input.FlxInputState")
    .constant("JUST_RELEASED", -1)
    .constant("RELEASED", 0)
    .constant("PRESSED", 1)
    .constant("JUST_PRESSED", 2);
