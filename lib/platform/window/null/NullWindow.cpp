/*
 * Simulates a window with an event queue and plain state. The helpers build an event and pass it
 * through inject(), which fills in a missing time and scancode; pollEvents() later drains the
 * queue into the caller's list. Size and focus change when their events are polled, while the
 * gamepad list changes at once on connect and disconnect.
 */
#include "platform/window/null/NullWindow.hpp"

#include <algorithm>

#include "platform/KeyCodes.hpp"
#include "platform/time/Clock.hpp"

namespace platform {

NullWindow::NullWindow(const WindowConfig& config)
    : width_(config.width), height_(config.height), title_(config.title), fullscreen_(config.fullscreen) {}

void NullWindow::inject(Event e) {
    // Stamped when injected, not when polled, so advancing the clock in between does not alter it.
    if (e.timestampMs == 0.0) e.timestampMs = currentClock().nowMs();
    if ((e.type == EventType::KeyDown || e.type == EventType::KeyUp) && e.scancode == 0) {
        int sc = scancodeFromKeyCode(e.keyCode);
        // A negative lookup result is stored as 0, the field's default.
        e.scancode = sc < 0 ? 0 : sc;
    }
    queue_.push_back(std::move(e));
}

void NullWindow::injectKeyDown(int keyCode, bool repeat) { inject(Event::keyDown(keyCode, repeat)); }

void NullWindow::injectKeyUp(int keyCode) { inject(Event::keyUp(keyCode)); }

void NullWindow::injectText(const std::string& utf8) { inject(Event::textInput(utf8)); }

int NullWindow::connectGamepad(const std::string& name) {
    // Ids count up and are not reused: after pad 0 disconnects, the next one is 1.
    int id = nextPad_++;
    pads_.emplace_back(id, name);
    Event e = Event::simple(EventType::GamepadAdded);
    e.gamepad = id;
    e.padName = name;
    inject(std::move(e));
    return id;
}

void NullWindow::disconnectGamepad(int gamepad) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](auto& p) { return p.first == gamepad; });
    // An unknown id queues nothing, so disconnecting twice reports one removal.
    if (it == pads_.end()) return;
    pads_.erase(it);
    Event e = Event::simple(EventType::GamepadRemoved);
    e.gamepad = gamepad;
    inject(std::move(e));
}

void NullWindow::injectPadButton(int gamepad, int padButton, bool down) {
    Event e = Event::simple(down ? EventType::GamepadButtonDown : EventType::GamepadButtonUp);
    e.gamepad = gamepad;
    e.padButton = padButton;
    inject(std::move(e));
}

void NullWindow::injectPadAxis(int gamepad, GamepadAxis axis, float value) {
    Event e = Event::simple(EventType::GamepadAxis);
    e.gamepad = gamepad;
    e.axis = axis;
    e.axisValue = value;
    inject(std::move(e));
}

void NullWindow::resize(int w, int h) {
    // width() and height() keep the old size until pollEvents() reaches this event.
    Event e = Event::simple(EventType::Resize);
    e.width = w;
    e.height = h;
    inject(std::move(e));
}

void NullWindow::pollEvents(std::vector<Event>& out) {
    while (!queue_.empty()) {
        Event& e = queue_.front();
        // The window's own state follows its events, as a real one would.
        if (e.type == EventType::Resize) {
            width_ = e.width;
            height_ = e.height;
        } else if (e.type == EventType::FocusGained) {
            focused_ = true;
        } else if (e.type == EventType::FocusLost) {
            focused_ = false;
        }
        // e refers to the front of the queue: the state above must be read before this move, and e
        // is gone after pop_front().
        out.push_back(std::move(e));
        queue_.pop_front();
    }
}

std::string NullWindow::gamepadName(int gamepad) const {
    for (auto& p : pads_)
        if (p.first == gamepad) return p.second;
    return {};
}

std::vector<int> NullWindow::connectedGamepads() const {
    std::vector<int> ids;
    for (auto& p : pads_) ids.push_back(p.first);
    return ids;
}

} // namespace platform
