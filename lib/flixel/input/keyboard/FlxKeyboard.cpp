/*
 * Tracks the state of each named key and answers queries about it. Key events pass through the
 * down and up handlers into keys_, update() advances the states, and the four key lists come back
 * to checkStatus with their own state. named_ decides which codes count, for events and queries
 * alike. Typing focus is separate: it records who holds it and filters no keys here.
 */
#include "flixel/input/keyboard/FlxKeyboard.hpp"

#include "core/Reflect.hpp"
#include "platform/window/Event.hpp"

namespace flixel::input::keyboard {

FlxKeyboard::FlxKeyboard()
    : pressed(core::make<FlxKeyList>(FlxInputState::PRESSED, this)),
      justPressed(core::make<FlxKeyList>(FlxInputState::JUST_PRESSED, this)),
      justReleased(core::make<FlxKeyList>(FlxInputState::JUST_RELEASED, this)),
      released(core::make<FlxKeyList>(FlxInputState::RELEASED, this)) {
    // Codes outside 0..kMaxCode stay unmarked, so their events are dropped and lookups find
    // nothing.
    for (int code : platform::allKeyCodes())
        if (code >= 0 && code <= kMaxCode) named_[code] = true;
}

void FlxKeyboard::onKeyDown(int code, bool repeat) {
    // The range tests must come before named_[code], since ANY, NONE or an unknown platform code
    // may not be a valid index.
    if (!enabled || code < 0 || code > kMaxCode || !named_[code]) return;
    FlxInput& k = keys_[code];
    // Writing current and last together leaves no difference between them to be seen as a new
    // press.
    if (repeat) {
        // A held key repeating changes nothing; one that repeats after a reset counts as
        // held, never as a fresh press.
        if (!k.pressed()) k.current = k.last = FlxInputState::PRESSED;
        return;
    }
    if (k.pressed()) return; // a second key-down without a key-up (both SHIFT keys)
    k.press();
}

void FlxKeyboard::onKeyUp(int code) {
    if (!enabled || code < 0 || code > kMaxCode || !named_[code]) return;
    FlxInput& k = keys_[code];
    // A key-up for a key not held, such as one let go after reset(), is ignored and so makes no
    // release edge.
    if (!k.pressed()) return;
    k.release();
}

void FlxKeyboard::handleEvent(const platform::Event& e) {
    if (e.type == platform::EventType::KeyDown)
        onKeyDown(e.keyCode, e.repeat);
    else if (e.type == platform::EventType::KeyUp)
        onKeyUp(e.keyCode);
}

void FlxKeyboard::update() {
    for (FlxInput& k : keys_)
        k.update();
}

void FlxKeyboard::reset() {
    for (FlxInput& k : keys_)
        k.reset();
}

void FlxKeyboard::takeTypingFocus(core::Object* holder) {
    typingFocus_ = holder;
}

// Only the current holder can give focus up. If A takes it and then B does, a late release from A
// leaves B in place.
void FlxKeyboard::releaseTypingFocus(const core::Object* holder) {
    if (typingFocus_.get() == holder) typingFocus_.reset();
}

// A holder that is destroyed but still referenced elsewhere no longer counts as typing.
bool FlxKeyboard::typing() const {
    const core::Object* holder = typingFocus_.get();
    return holder && !holder->isDestroyed();
}

// Null means out of range or unnamed. Unlike checkStatus, this ignores enabled.
const FlxInput* FlxKeyboard::getKey(int code) const {
    if (code < 0 || code > kMaxCode || !named_[code]) return nullptr;
    return &keys_[code];
}

// Doesn't test enabled; its callers here do that first.
bool FlxKeyboard::anyWithState(FlxInputState state) const {
    for (int code = 0; code <= kMaxCode; ++code)
        if (named_[code] && keys_[code].hasState(state)) return true;
    return false;
}

int FlxKeyboard::firstWithState(FlxInputState state) const {
    if (!enabled) return FlxKey::NONE;
    for (int code = 0; code <= kMaxCode; ++code)
        if (named_[code] && keys_[code].hasState(state)) return code;
    return FlxKey::NONE;
}

// While enabled, ANY and NONE are exact opposites for a given state. While disabled both are
// false, so NONE can't be used to detect a disabled keyboard.
bool FlxKeyboard::checkStatus(int code, FlxInputState state) const {
    if (!enabled) return false;
    if (code == FlxKey::ANY) return anyWithState(state);
    if (code == FlxKey::NONE) return !anyWithState(state);
    const FlxInput* k = getKey(code);
    return k && k->hasState(state);
}

bool FlxKeyboard::checkListedKey(int code, FlxInputState state) const {
    // NONE in a list is an empty binding slot, not "no key is in this state".
    return code != FlxKey::NONE && checkStatus(code, state);
}

// True as soon as one key matches; an empty list, or one holding only NONE, is false.
bool FlxKeyboard::checkKeyArrayState(const std::vector<int>& keys, FlxInputState state) const {
    for (int code : keys)
        if (checkListedKey(code, state)) return true;
    return false;
}

// Codes come out in ascending order, not in the order pressed, and enabled isn't consulted.
std::vector<int> FlxKeyboard::getIsDown() const {
    std::vector<int> out;
    for (int code = 0; code <= kMaxCode; ++code)
        if (named_[code] && keys_[code].pressed()) out.push_back(code);
    return out;
}

} // namespace flixel::input::keyboard

using flixel::input::keyboard::FlxKeyboard;
REFLECT(FlxKeyboard, "flixel.input.keyboard.FlxKeyboard")
    .field("enabled", &FlxKeyboard::enabled)
    .field("preventDefaultKeys", &FlxKeyboard::preventDefaultKeys)
    .field("pressed", &FlxKeyboard::pressed, core::ReadOnly)
    .field("justPressed", &FlxKeyboard::justPressed, core::ReadOnly)
    .field("justReleased", &FlxKeyboard::justReleased, core::ReadOnly)
    .field("released", &FlxKeyboard::released, core::ReadOnly)
    .method("checkStatus",
            [](FlxKeyboard& k, int code, int state) {
                // Scripts pass the state as an integer, so it is converted before the call.
                return k.checkStatus(code, flixel::input::inputStateFromInt(state));
            })
    .method("checkKeyArrayState",
            [](FlxKeyboard& k, std::vector<int> keys, int state) {
                return k.checkKeyArrayState(keys, flixel::input::inputStateFromInt(state));
            })
    .method("anyPressed", [](FlxKeyboard& k, std::vector<int> keys) { return k.anyPressed(keys); })
    .method("anyJustPressed", [](FlxKeyboard& k, std::vector<int> keys) { return k.anyJustPressed(keys); })
    .method("anyJustReleased", [](FlxKeyboard& k, std::vector<int> keys) { return k.anyJustReleased(keys); })
    .method("firstPressed", &FlxKeyboard::firstPressed)
    .method("firstJustPressed", &FlxKeyboard::firstJustPressed)
    .method("firstJustReleased", &FlxKeyboard::firstJustReleased)
    .method("getIsDown", &FlxKeyboard::getIsDown)
    .method("reset", &FlxKeyboard::reset);
