/*
 * Exposes key events to scripts on top of the base event's properties. Scripts can construct one
 * from a type and two codes; the constructor itself fixes it as bubbling and not cancelable.
 */
#include "flixel/openfl/events/KeyboardEvent.hpp"

#include "core/Reflect.hpp"

using openfl::events::Event;
using openfl::events::KeyboardEvent;

REFLECT(KeyboardEvent, "openfl.events.KeyboardEvent", Event)
    .ctor<std::string, int, int>(1)
    .field("keyCode", &KeyboardEvent::keyCode)
    .field("charCode", &KeyboardEvent::charCode)
    .field("altKey", &KeyboardEvent::altKey)
    .field("ctrlKey", &KeyboardEvent::ctrlKey)
    .field("shiftKey", &KeyboardEvent::shiftKey)
    .field("timestamp", &KeyboardEvent::timestamp)
    .constant("KEY_DOWN", KeyboardEvent::KEY_DOWN)
    .constant("KEY_UP", KeyboardEvent::KEY_UP);

