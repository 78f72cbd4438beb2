#pragma once
#include <memory>
#include <string>

#include "platform/window/DisplayInfo.hpp"
#include "platform/window/Window.hpp"

namespace platform {

// An SDL2 window with an OpenGL 2.1-compatible context (through libepoxy).
class SDLWindow : public Window {
  public:
    // Opens the window and makes its GL context current; nullptr with `error` set on failure.
    static std::unique_ptr<SDLWindow> create(const WindowConfig& config, std::string* error = nullptr);
    ~SDLWindow() override;

    void pollEvents(std::vector<Event>& out) override;
    void swap() override;
    int width() const override;
    int height() const override;
    void setTitle(const std::string& title) override;
    void setFullscreen(bool on) override;
    bool fullscreen() const override;
    void setCursorVisible(bool visible) override;
    void setTextInput(bool on) override;
    bool hasFocus() const override { return focused_; }
    std::string gamepadName(int gamepad) const override;
    std::vector<int> connectedGamepads() const override;
    bool hasGL() const override { return true; }

    void* sdlWindow() const { return window_; }

  private:
    SDLWindow() = default;
    void openController(int deviceIndex, std::vector<Event>& out);
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool focused_ = true;
    struct Pads;
    std::unique_ptr<Pads> pads_;
};

// The refresh rate of the display under an SDL window (0 when unknown).
class SDLDisplayInfo : public DisplayInfo {
  public:
    explicit SDLDisplayInfo(const SDLWindow* window) : window_(window) {}
    int refreshRate() const override;

  private:
    const SDLWindow* window_;
};

} // namespace platform
