#pragma once
#include <deque>

#include "platform/window/Window.hpp"

namespace platform {

// A window that does not exist: tests push events into it and read back what the game asked of it.
class NullWindow : public Window {
  public:
    explicit NullWindow(const WindowConfig& config = {});

    // Queues an event; its timestamp is taken from the current clock when left at 0.
    void inject(Event e);
    void injectKeyDown(int keyCode, bool repeat = false);
    void injectKeyUp(int keyCode);
    void injectText(const std::string& utf8);
    // Adds a virtual gamepad and returns its instance id.
    int connectGamepad(const std::string& name = "Xbox 360 Controller");
    void disconnectGamepad(int gamepad);
    void injectPadButton(int gamepad, int padButton, bool down);
    void injectPadAxis(int gamepad, GamepadAxis axis, float value);
    void resize(int w, int h);

    void pollEvents(std::vector<Event>& out) override;
    void swap() override { ++swaps_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void setTitle(const std::string& title) override { title_ = title; }
    void setFullscreen(bool on) override { fullscreen_ = on; }
    bool fullscreen() const override { return fullscreen_; }
    void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
    void setTextInput(bool on) override { textInput_ = on; }
    bool hasFocus() const override { return focused_; }
    std::string gamepadName(int gamepad) const override;
    std::vector<int> connectedGamepads() const override;
    bool hasGL() const override { return false; }

    const std::string& title() const { return title_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool textInputOn() const { return textInput_; }
    int swaps() const { return swaps_; }

  private:
    std::deque<Event> queue_;
    std::vector<std::pair<int, std::string>> pads_;
    int nextPad_ = 0;
    int width_, height_;
    std::string title_;
    bool fullscreen_;
    bool cursorVisible_ = true;
    bool textInput_ = false;
    bool focused_ = true;
    int swaps_ = 0;
};

} // namespace platform
