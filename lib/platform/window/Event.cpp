/*
 * Builds events by hand: a factory starts from a default Event and fills in the type, the time and
 * the fields it was given, leaving the rest at their defaults.
 */
#include "platform/window/Event.hpp"

namespace platform {

// The scancode stays 0, which NullWindow::inject() takes as a request to look it up.
Event Event::keyDown(int keyCode, bool repeat, double t) {
    Event e;
    e.type = EventType::KeyDown;
    e.keyCode = keyCode;
    e.repeat = repeat;
    e.timestampMs = t;
    return e;
}

Event Event::keyUp(int keyCode, double t) {
    Event e;
    e.type = EventType::KeyUp;
    e.keyCode = keyCode;
    e.timestampMs = t;
    return e;
}

Event Event::textInput(std::string utf8, double t) {
    Event e;
    e.type = EventType::TextInput;
    e.text = std::move(utf8);
    e.timestampMs = t;
    return e;
}

Event Event::mouseMove(int x, int y, int dx, int dy, double t) {
    Event e;
    e.type = EventType::MouseMove;
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    e.timestampMs = t;
    return e;
}

Event Event::mouseDown(MouseButton b, int x, int y, double t) {
    Event e;
    e.type = EventType::MouseDown;
    e.button = b;
    e.x = x;
    e.y = y;
    e.timestampMs = t;
    return e;
}

Event Event::mouseUp(MouseButton b, int x, int y, double t) {
    // A release carries the same fields as a press, so just the type is replaced.
    Event e = mouseDown(b, x, y, t);
    e.type = EventType::MouseUp;
    return e;
}

Event Event::mouseWheel(float notchesY, double t) {
    Event e;
    e.type = EventType::MouseWheel;
    e.wheelY = notchesY;
    e.timestampMs = t;
    return e;
}

// Also a base for events with more fields, which the caller then sets, as NullWindow does for
// gamepads and resizes.
Event Event::simple(EventType type, double t) {
    Event e;
    e.type = type;
    e.timestampMs = t;
    return e;
}

} // namespace platform
