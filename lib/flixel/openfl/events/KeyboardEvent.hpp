#pragma once

#include "flixel/openfl/events/Event.hpp"

namespace openfl::events {

// A key going down or up, as the stage's key listeners receive it.
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type = {}, int keyCode = 0, int charCode = 0)
        : Event(std::move(type), true, false), keyCode(keyCode), charCode(charCode) {}

    // The framework's key code (FlxKey numbering).
    int keyCode = 0;
    int charCode = 0;
    // Set for a key-down that the system repeats while the key is held.
    bool repeat = false;
    bool altKey = false;
    bool ctrlKey = false;
    bool shiftKey = false;
    // When the key moved, in ms on the platform clock (listeners run later, at the next frame).
    double timestamp = 0;

    core::Ref<Event> clone() const override { return core::make<KeyboardEvent>(*this); }
};

} // namespace openfl::events
