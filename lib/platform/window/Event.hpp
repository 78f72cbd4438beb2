#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class EventType {
    KeyDown,
    KeyUp,
    TextInput,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    GamepadAdded,
    GamepadRemoved,
    GamepadButtonDown,
    GamepadButtonUp,
    GamepadAxis,
    FocusGained,
    FocusLost,
    Resize,
    Close,
};

enum class MouseButton { Left = 1, Middle = 2, Right = 3, Other = 4 };

// SDL game-controller axes; sticks read -1..1 (down and right positive), triggers 0..1.
enum class GamepadAxis { LeftX = 0, LeftY = 1, RightX = 2, RightY = 3, TriggerLeft = 4, TriggerRight = 5 };

// One input or window event. A flat record: only the fields of its type are meaningful.
struct Event {
    EventType type = EventType::Close;
    double timestampMs = 0.0; // on the platform clock

    // KeyDown / KeyUp
    int keyCode = -1;  // framework code (platform::Key), -1 when unmapped
    int scancode = 0;  // SDL scancode
    bool repeat = false;

    // TextInput: UTF-8
    std::string text;

    // Mouse: window pixels; wheel in notches, positive = up / right
    int x = 0, y = 0;
    int dx = 0, dy = 0;
    MouseButton button = MouseButton::Left;
    float wheelX = 0.0f, wheelY = 0.0f;

    // Gamepad: the pad's instance id (stable while connected)
    int gamepad = -1;
    int padButton = -1;  // framework id (platform::PadButton)
    int sdlButton = -1;  // SDL_GameControllerButton
    GamepadAxis axis = GamepadAxis::LeftX;
    float axisValue = 0.0f;
    std::string padName; // GamepadAdded: controller name

    // Resize: new window size in pixels
    int width = 0, height = 0;

    static Event keyDown(int keyCode, bool repeat = false, double t = 0.0);
    static Event keyUp(int keyCode, double t = 0.0);
    static Event textInput(std::string utf8, double t = 0.0);
    static Event mouseMove(int x, int y, int dx = 0, int dy = 0, double t = 0.0);
    static Event mouseDown(MouseButton b, int x, int y, double t = 0.0);
    static Event mouseUp(MouseButton b, int x, int y, double t = 0.0);
    static Event mouseWheel(float notchesY, double t = 0.0);
    static Event simple(EventType type, double t = 0.0);
};

} // namespace platform
