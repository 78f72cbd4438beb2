/*
 * Gives events their text form and exposes them to scripts. The type and flags are read-only
 * there, while the two targets are locked from weak references on each read, so they do not keep
 * the sender alive.
 */
#include "flixel/openfl/events/Event.hpp"

#include "core/Reflect.hpp"

namespace openfl::events {

// A resize event reads [Event type="resize"]; the flags and targets are left out.
std::string Event::toString() const { return "[Event type=\"" + type + "\"]"; }

} // namespace openfl::events

using openfl::events::Event;

REFLECT(Event, "openfl.events.Event")
    .ctor<std::string, bool, bool>(1)
    .field("type", &Event::type, core::ReadOnly)
    .field("bubbles", &Event::bubbles, core::ReadOnly)
    .field("cancelable", &Event::cancelable, core::ReadOnly)
    .property("target", [](Event& e) { return e.target.lock(); })
    .property("currentTarget", [](Event& e) { return e.currentTarget.lock(); })
    .method("stopPropagation", &Event::stopPropagation)
    .method("stopImmediatePropagation", &Event::stopImmediatePropagation)
    .constant("ADDED_TO_STAGE", Event::ADDED_TO_STAGE)
    .constant("REMOVED_FROM_STAGE", Event::REMOVED_FROM_STAGE)
    .constant("ENTER_FRAME", Event::ENTER_FRAME)
    .constant("RESIZE", Event::RESIZE)
    .constant("ACTIVATE", Event::ACTIVATE)
    .constant("DEACTIVATE", Event::DEACTIVATE);

