#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The framework's key codes. Bindings are saved as these numbers, so they never change.
namespace Key {
enum : int {
    ANY = -2, NONE = -1,
    BACKSPACE = 8, TAB = 9, ENTER = 13, WINDOWS = 15, SHIFT = 16, CONTROL = 17, ALT = 18, BREAK = 19,
    CAPSLOCK = 20, ESCAPE = 27, SPACE = 32, PAGEUP = 33, PAGEDOWN = 34, END = 35, HOME = 36,
    LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, INSERT = 45, DELETE = 46,
    ZERO = 48, ONE, TWO, THREE, FOUR, FIVE, SIX, SEVEN, EIGHT, NINE,
    A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    NUMPADZERO = 96, NUMPADONE, NUMPADTWO, NUMPADTHREE, NUMPADFOUR, NUMPADFIVE, NUMPADSIX, NUMPADSEVEN,
    NUMPADEIGHT, NUMPADNINE,
    NUMPADMULTIPLY = 106, NUMPADPLUS = 107, NUMPADMINUS = 109, NUMPADPERIOD = 110, NUMPADSLASH = 111,
    F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    NUMLOCK = 144, SCROLL_LOCK = 145,
    SEMICOLON = 186, PLUS = 187, COMMA = 188, MINUS = 189, PERIOD = 190, SLASH = 191, GRAVEACCENT = 192,
    LBRACKET = 219, BACKSLASH = 220, RBRACKET = 221, QUOTE = 222,
    PRINTSCREEN = 301, MENU = 302,
};
}

// The framework's gamepad input ids (also saved in bindings).
namespace PadButton {
enum : int {
    ANY = -2, NONE = -1,
    A = 0, B = 1, X = 2, Y = 3, LEFT_SHOULDER = 4, RIGHT_SHOULDER = 5, BACK = 6, START = 7,
    LEFT_STICK_CLICK = 8, RIGHT_STICK_CLICK = 9, GUIDE = 10,
    DPAD_UP = 11, DPAD_DOWN = 12, DPAD_LEFT = 13, DPAD_RIGHT = 14,
    LEFT_TRIGGER_BUTTON = 15, RIGHT_TRIGGER_BUTTON = 16, LEFT_TRIGGER = 17, RIGHT_TRIGGER = 18,
    LEFT_ANALOG_STICK = 19, RIGHT_ANALOG_STICK = 20, DPAD = 21, TILT_PITCH = 22, TILT_ROLL = 23,
    POINTER_X = 24, POINTER_Y = 25, EXTRA_0 = 26, EXTRA_1 = 27, EXTRA_2 = 28, EXTRA_3 = 29,
    LEFT_STICK_DIGITAL_UP = 34, LEFT_STICK_DIGITAL_RIGHT = 35, LEFT_STICK_DIGITAL_DOWN = 36,
    LEFT_STICK_DIGITAL_LEFT = 37, RIGHT_STICK_DIGITAL_UP = 38, RIGHT_STICK_DIGITAL_RIGHT = 39,
    RIGHT_STICK_DIGITAL_DOWN = 40, RIGHT_STICK_DIGITAL_LEFT = 41,
};
}

// SDL scancode -> key code; Key::NONE for a key the framework has no code for.
int keyCodeFromScancode(int sdlScancode);
// Key code -> a representative SDL scancode (for injecting keys in tests); -1 if none.
int scancodeFromKeyCode(int keyCode);
// Key code -> upper-case name ("A", "NUMPADZERO", "ANY"); nullopt for a code without a name.
std::optional<std::string_view> keyName(int keyCode);
// Exact upper-case name -> key code; nullopt for an unknown name.
std::optional<int> keyCodeFromName(std::string_view name);
// Every named key code except ANY and NONE, in ascending order.
const std::vector<int>& allKeyCodes();

// SDL game-controller button -> framework gamepad id (PadButton::NONE if unmapped).
int padButtonFromSdl(int sdlControllerButton);
std::optional<std::string_view> padButtonName(int id);
std::optional<int> padButtonFromName(std::string_view name);

} // namespace platform
