/*
 * Translates between SDL input numbers, the framework's own codes and their names, for keys and
 * for gamepad buttons. Constant tables hold the pairs; scancodes go through an array built from
 * them on first use, while the other lookups scan a table from the top and take the first match.
 * Letter keys have no rows in the scancode table and are handled by arithmetic in both directions.
 * Input without a match gives NONE, -1 or an empty optional.
 */
#include "platform/KeyCodes.hpp"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace platform {

namespace {

// One row of a name table, used for keys and for gamepad ids alike. The name is a string literal,
// so a view of it stays valid for the whole run.
struct Named {
    int code;
    const char* name;
};

// Every key name the framework knows, with its code. Saved bindings use these numbers.
constexpr Named kKeyNames[] = {
    {Key::ANY, "ANY"}, {Key::NONE, "NONE"},
    {Key::BACKSPACE, "BACKSPACE"}, {Key::TAB, "TAB"}, {Key::ENTER, "ENTER"}, {Key::WINDOWS, "WINDOWS"},
    {Key::SHIFT, "SHIFT"}, {Key::CONTROL, "CONTROL"}, {Key::ALT, "ALT"}, {Key::BREAK, "BREAK"},
    {Key::CAPSLOCK, "CAPSLOCK"}, {Key::ESCAPE, "ESCAPE"}, {Key::SPACE, "SPACE"}, {Key::PAGEUP, "PAGEUP"},
    {Key::PAGEDOWN, "PAGEDOWN"}, {Key::END, "END"}, {Key::HOME, "HOME"}, {Key::LEFT, "LEFT"}, {Key::UP, "UP"},
    {Key::RIGHT, "RIGHT"}, {Key::DOWN, "DOWN"}, {Key::INSERT, "INSERT"}, {Key::DELETE, "DELETE"},
    {Key::ZERO, "ZERO"}, {Key::ONE, "ONE"}, {Key::TWO, "TWO"}, {Key::THREE, "THREE"}, {Key::FOUR, "FOUR"},
    {Key::FIVE, "FIVE"}, {Key::SIX, "SIX"}, {Key::SEVEN, "SEVEN"}, {Key::EIGHT, "EIGHT"}, {Key::NINE, "NINE"},
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
    {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
    {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
    {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::NUMPADZERO, "NUMPADZERO"}, {Key::NUMPADONE, "NUMPADONE"}, {Key::NUMPADTWO, "NUMPADTWO"},
    {Key::NUMPADTHREE, "NUMPADTHREE"}, {Key::NUMPADFOUR, "NUMPADFOUR"}, {Key::NUMPADFIVE, "NUMPADFIVE"},
    {Key::NUMPADSIX, "NUMPADSIX"}, {Key::NUMPADSEVEN, "NUMPADSEVEN"}, {Key::NUMPADEIGHT, "NUMPADEIGHT"},
    {Key::NUMPADNINE, "NUMPADNINE"}, {Key::NUMPADMULTIPLY, "NUMPADMULTIPLY"}, {Key::NUMPADPLUS, "NUMPADPLUS"},
    {Key::NUMPADMINUS, "NUMPADMINUS"}, {Key::NUMPADPERIOD, "NUMPADPERIOD"}, {Key::NUMPADSLASH, "NUMPADSLASH"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
    {Key::NUMLOCK, "NUMLOCK"}, {Key::SCROLL_LOCK, "SCROLL_LOCK"}, {Key::SEMICOLON, "SEMICOLON"},
    {Key::PLUS, "PLUS"}, {Key::COMMA, "COMMA"}, {Key::MINUS, "MINUS"}, {Key::PERIOD, "PERIOD"},
    {Key::SLASH, "SLASH"}, {Key::GRAVEACCENT, "GRAVEACCENT"}, {Key::LBRACKET, "LBRACKET"},
    {Key::BACKSLASH, "BACKSLASH"}, {Key::RBRACKET, "RBRACKET"}, {Key::QUOTE, "QUOTE"},
    {Key::PRINTSCREEN, "PRINTSCREEN"}, {Key::MENU, "MENU"},
};

// One row from an SDL number to a framework code. The gamepad table reuses it, with an SDL
// controller button in `scancode`. Where several rows share a code, their order matters:
// scancodeFromKeyCode returns the first.
struct ScanMap {
    int scancode;
    int code;
};

// SDL scancodes (physical keys) onto framework codes. Both sides of SHIFT, CONTROL,
// ALT and the OS key give one code each.
constexpr ScanMap kScanMap[] = {
    {SDL_SCANCODE_BACKSPACE, Key::BACKSPACE}, {SDL_SCANCODE_TAB, Key::TAB}, {SDL_SCANCODE_RETURN, Key::ENTER},
    {SDL_SCANCODE_RETURN2, Key::ENTER}, {SDL_SCANCODE_KP_ENTER, Key::ENTER},
    {SDL_SCANCODE_LSHIFT, Key::SHIFT}, {SDL_SCANCODE_RSHIFT, Key::SHIFT},
    {SDL_SCANCODE_LCTRL, Key::CONTROL}, {SDL_SCANCODE_RCTRL, Key::CONTROL},
    {SDL_SCANCODE_LALT, Key::ALT}, {SDL_SCANCODE_RALT, Key::ALT},
    {SDL_SCANCODE_LGUI, Key::WINDOWS}, {SDL_SCANCODE_RGUI, Key::WINDOWS},
    {SDL_SCANCODE_PAUSE, Key::BREAK}, {SDL_SCANCODE_CAPSLOCK, Key::CAPSLOCK}, {SDL_SCANCODE_ESCAPE, Key::ESCAPE},
    {SDL_SCANCODE_SPACE, Key::SPACE}, {SDL_SCANCODE_PAGEUP, Key::PAGEUP}, {SDL_SCANCODE_PAGEDOWN, Key::PAGEDOWN},
    {SDL_SCANCODE_END, Key::END}, {SDL_SCANCODE_HOME, Key::HOME}, {SDL_SCANCODE_LEFT, Key::LEFT},
    {SDL_SCANCODE_UP, Key::UP}, {SDL_SCANCODE_RIGHT, Key::RIGHT}, {SDL_SCANCODE_DOWN, Key::DOWN},
    {SDL_SCANCODE_INSERT, Key::INSERT}, {SDL_SCANCODE_DELETE, Key::DELETE},
    {SDL_SCANCODE_0, Key::ZERO}, {SDL_SCANCODE_1, Key::ONE}, {SDL_SCANCODE_2, Key::TWO},
    {SDL_SCANCODE_3, Key::THREE}, {SDL_SCANCODE_4, Key::FOUR}, {SDL_SCANCODE_5, Key::FIVE},
    {SDL_SCANCODE_6, Key::SIX}, {SDL_SCANCODE_7, Key::SEVEN}, {SDL_SCANCODE_8, Key::EIGHT},
    {SDL_SCANCODE_9, Key::NINE},
    {SDL_SCANCODE_KP_0, Key::NUMPADZERO}, {SDL_SCANCODE_KP_1, Key::NUMPADONE}, {SDL_SCANCODE_KP_2, Key::NUMPADTWO},
    {SDL_SCANCODE_KP_3, Key::NUMPADTHREE}, {SDL_SCANCODE_KP_4, Key::NUMPADFOUR},
    {SDL_SCANCODE_KP_5, Key::NUMPADFIVE}, {SDL_SCANCODE_KP_6, Key::NUMPADSIX},
    {SDL_SCANCODE_KP_7, Key::NUMPADSEVEN}, {SDL_SCANCODE_KP_8, Key::NUMPADEIGHT},
    {SDL_SCANCODE_KP_9, Key::NUMPADNINE}, {SDL_SCANCODE_KP_MULTIPLY, Key::NUMPADMULTIPLY},
    {SDL_SCANCODE_KP_PLUS, Key::NUMPADPLUS}, {SDL_SCANCODE_KP_MINUS, Key::NUMPADMINUS},
    {SDL_SCANCODE_KP_PERIOD, Key::NUMPADPERIOD}, {SDL_SCANCODE_KP_DIVIDE, Key::NUMPADSLASH},
    {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2}, {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4},
    {SDL_SCANCODE_F5, Key::F5}, {SDL_SCANCODE_F6, Key::F6}, {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8},
    {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10}, {SDL_SCANCODE_F11, Key::F11},
    {SDL_SCANCODE_F12, Key::F12},
    {SDL_SCANCODE_NUMLOCKCLEAR, Key::NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, Key::SCROLL_LOCK},
    {SDL_SCANCODE_SEMICOLON, Key::SEMICOLON}, {SDL_SCANCODE_EQUALS, Key::PLUS}, {SDL_SCANCODE_COMMA, Key::COMMA},
    {SDL_SCANCODE_MINUS, Key::MINUS}, {SDL_SCANCODE_PERIOD, Key::PERIOD}, {SDL_SCANCODE_SLASH, Key::SLASH},
    {SDL_SCANCODE_GRAVE, Key::GRAVEACCENT}, {SDL_SCANCODE_LEFTBRACKET, Key::LBRACKET},
    {SDL_SCANCODE_BACKSLASH, Key::BACKSLASH}, {SDL_SCANCODE_NONUSBACKSLASH, Key::BACKSLASH},
    {SDL_SCANCODE_RIGHTBRACKET, Key::RBRACKET}, {SDL_SCANCODE_APOSTROPHE, Key::QUOTE},
    {SDL_SCANCODE_PRINTSCREEN, Key::PRINTSCREEN}, {SDL_SCANCODE_APPLICATION, Key::MENU},
    {SDL_SCANCODE_MENU, Key::MENU},
};

// Kept apart from the key names because the same text means different numbers: "A" is 0 here and
// 65 among the keys. It also names ids that no SDL button maps to, such as LEFT_TRIGGER and DPAD,
// so that they can still be looked up.
constexpr Named kPadNames[] = {
    {PadButton::ANY, "ANY"}, {PadButton::NONE, "NONE"}, {PadButton::A, "A"}, {PadButton::B, "B"},
    {PadButton::X, "X"}, {PadButton::Y, "Y"}, {PadButton::LEFT_SHOULDER, "LEFT_SHOULDER"},
    {PadButton::RIGHT_SHOULDER, "RIGHT_SHOULDER"}, {PadButton::BACK, "BACK"}, {PadButton::START, "START"},
    {PadButton::LEFT_STICK_CLICK, "LEFT_STICK_CLICK"}, {PadButton::RIGHT_STICK_CLICK, "RIGHT_STICK_CLICK"},
    {PadButton::GUIDE, "GUIDE"}, {PadButton::DPAD_UP, "DPAD_UP"}, {PadButton::DPAD_DOWN, "DPAD_DOWN"},
    {PadButton::DPAD_LEFT, "DPAD_LEFT"}, {PadButton::DPAD_RIGHT, "DPAD_RIGHT"},
    {PadButton::LEFT_TRIGGER_BUTTON, "LEFT_TRIGGER_BUTTON"}, {PadButton::RIGHT_TRIGGER_BUTTON, "RIGHT_TRIGGER_BUTTON"},
    {PadButton::LEFT_TRIGGER, "LEFT_TRIGGER"}, {PadButton::RIGHT_TRIGGER, "RIGHT_TRIGGER"},
    {PadButton::LEFT_ANALOG_STICK, "LEFT_ANALOG_STICK"}, {PadButton::RIGHT_ANALOG_STICK, "RIGHT_ANALOG_STICK"},
    {PadButton::DPAD, "DPAD"}, {PadButton::TILT_PITCH, "TILT_PITCH"}, {PadButton::TILT_ROLL, "TILT_ROLL"},
    {PadButton::POINTER_X, "POINTER_X"}, {PadButton::POINTER_Y, "POINTER_Y"}, {PadButton::EXTRA_0, "EXTRA_0"},
    {PadButton::EXTRA_1, "EXTRA_1"}, {PadButton::EXTRA_2, "EXTRA_2"}, {PadButton::EXTRA_3, "EXTRA_3"},
    {PadButton::LEFT_STICK_DIGITAL_UP, "LEFT_STICK_DIGITAL_UP"},
    {PadButton::LEFT_STICK_DIGITAL_RIGHT, "LEFT_STICK_DIGITAL_RIGHT"},
    {PadButton::LEFT_STICK_DIGITAL_DOWN, "LEFT_STICK_DIGITAL_DOWN"},
    {PadButton::LEFT_STICK_DIGITAL_LEFT, "LEFT_STICK_DIGITAL_LEFT"},
    {PadButton::RIGHT_STICK_DIGITAL_UP, "RIGHT_STICK_DIGITAL_UP"},
    {PadButton::RIGHT_STICK_DIGITAL_RIGHT, "RIGHT_STICK_DIGITAL_RIGHT"},
    {PadButton::RIGHT_STICK_DIGITAL_DOWN, "RIGHT_STICK_DIGITAL_DOWN"},
    {PadButton::RIGHT_STICK_DIGITAL_LEFT, "RIGHT_STICK_DIGITAL_LEFT"},
};

// The two numberings agree for A, B, X and Y but then part: SDL's BACK is 4, which is
// LEFT_SHOULDER here, so a button number must not be used as an id directly. Only buttons have
// rows; the stick, trigger and tilt ids never come out of padButtonFromSdl.
constexpr ScanMap kPadMap[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A}, {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X}, {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::BACK}, {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::GUIDE},
    {SDL_CONTROLLER_BUTTON_START, PadButton::START}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LEFT_STICK_CLICK},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RIGHT_STICK_CLICK},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPAD_UP}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPAD_LEFT}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_MISC1, PadButton::EXTRA_0}, {SDL_CONTROLLER_BUTTON_PADDLE1, PadButton::EXTRA_1},
    {SDL_CONTROLLER_BUTTON_PADDLE2, PadButton::EXTRA_2}, {SDL_CONTROLLER_BUTTON_PADDLE3, PadButton::EXTRA_3},
};

// Linear search by code. `n` must be the row count of `table`, which the callers take with
// std::size. The result points at the table's literal, so nothing is allocated or owned by the
// caller.
std::optional<std::string_view> findName(const Named* table, std::size_t n, int code) {
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].code == code) return std::string_view(table[i].name);
    // An empty optional keeps "no such code" apart from the code NONE, which has the name "NONE".
    return std::nullopt;
}

// The reverse search. The comparison covers the full length and is case-sensitive, so "ESCAPE"
// gives 27 while "escape" and "ESC" give nothing.
std::optional<int> findCode(const Named* table, std::size_t n, std::string_view name) {
    for (std::size_t i = 0; i < n; ++i)
        if (name == table[i].name) return table[i].code;
    return std::nullopt;
}

} // namespace

int keyCodeFromScancode(int sdlScancode) {
    // Built by the first call and constant afterwards; the language makes this initialisation
    // happen once even if threads race to it. Later calls cost one range check and one array read.
    static const std::array<int, SDL_NUM_SCANCODES> table = [] {
        std::array<int, SDL_NUM_SCANCODES> t{};
        // The braces above only zero the array, and 0 is not NONE (-1). Without the fill, a key
        // with no mapping would come back as code 0.
        t.fill(Key::NONE);
        // Letters run without gaps on both sides, so one offset serves all 26: SDL_SCANCODE_A is 4
        // and Key::A is 65, so scancode 6 becomes 67, Key::C.
        for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = Key::A + i;
        // Each row fills one slot, and several slots may hold the same code, as both SHIFT keys
        // do.
        for (const auto& m : kScanMap) t[m.scancode] = m.code;
        return t;
    }();
    // SDL_NUM_SCANCODES is one past the last slot, so it is refused along with negative numbers
    // before the array is indexed.
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return Key::NONE;
    return table[sdlScancode];
}

int scancodeFromKeyCode(int keyCode) {
    // The inverse of the letter loop above. Without it letters would fall through to -1, as
    // kScanMap has no rows for them. Key::C, 67, gives 4 + 2 = 6.
    if (keyCode >= Key::A && keyCode <= Key::Z) return SDL_SCANCODE_A + (keyCode - Key::A);
    // The first row wins, so ENTER gives the main Return key rather than the keypad one, and SHIFT
    // gives the left one. Going from code to scancode and back keeps the code, but starting from
    // the right Shift's scancode ends at the left's.
    for (const auto& m : kScanMap)
        if (m.code == keyCode) return m.scancode;
    // ANY and NONE end here too. Feeding the -1 to keyCodeFromScancode gives NONE, not a wrong
    // key.
    return -1;
}

// ANY and NONE are negative codes but have rows as well, so they return their names rather than
// nothing.
std::optional<std::string_view> keyName(int keyCode) {
    return findName(kKeyNames, std::size(kKeyNames), keyCode);
}

std::optional<int> keyCodeFromName(std::string_view name) {
    return findCode(kKeyNames, std::size(kKeyNames), name);
}

const std::vector<int>& allKeyCodes() {
    // Built once and returned by reference, so callers may keep the reference but share a single
    // list.
    static const std::vector<int> codes = [] {
        std::vector<int> v;
        // The two negative codes are left out, because they stand for a match on anything or
        // nothing and not for one key.
        for (const auto& k : kKeyNames)
            if (k.code >= 0) v.push_back(k.code);
        // The rows already stand in ascending order; the sort keeps the header's promise if a row
        // is later added out of place.
        std::sort(v.begin(), v.end());
        return v;
    }();
    return codes;
}

// Scans kPadMap directly, as the table is short. SDL's invalid button, -1, matches no row and
// comes back as NONE, like any button without a row.
int padButtonFromSdl(int sdlControllerButton) {
    for (const auto& m : kPadMap)
        if (m.scancode == sdlControllerButton) return m.code;
    return PadButton::NONE;
}

std::optional<std::string_view> padButtonName(int id) { return findName(kPadNames, std::size(kPadNames), id); }

// Test the optional itself, not the number in it: "A" yields id 0, which is a valid button but
// false as a condition.
std::optional<int> padButtonFromName(std::string_view name) {
    return findCode(kPadNames, std::size(kPadNames), name);
}

} // namespace platform
