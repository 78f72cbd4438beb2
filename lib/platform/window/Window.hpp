#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/window/Event.hpp"

namespace platform {

struct WindowConfig {
    std::string title = "ZELQ Brimvale";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool allowHighDPI = false;
    bool alwaysOnTop = false;
    bool borderless = false;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    std::optional<int> x, y; // unset: the desktop places the window
    bool vsync = false;
    int colorDepth = 32;
    bool depth = true;
    bool stencil = true;
    int antialiasing = 0;
};

// The game window and its native event loop.
class Window {
  public:
    virtual ~Window() = default;

    // Appends every event that arrived since the last call, in arrival order.
    virtual void pollEvents(std::vector<Event>& out) = 0;
    // Presents the frame drawn since the last swap.
    virtual void swap() = 0;

    virtual int width() const = 0;  // drawable size in pixels
    virtual int height() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool fullscreen() const = 0;
    virtual void setCursorVisible(bool visible) = 0;
    virtual void setTextInput(bool on) = 0;
    virtual bool hasFocus() const = 0;
    // Gamepad queries by instance id (from the GamepadAdded event).
    virtual std::string gamepadName(int gamepad) const = 0;
    virtual std::vector<int> connectedGamepads() const = 0;
    // True when this window has a real GL context.
    virtual bool hasGL() const = 0;
};

} // namespace platform
