/*
 * Turns key codes and gamepad button ids into short labels by trying fixed names first and then a
 * generic conversion of the framework's own name. Gamepad labels may also depend on the controller
 * model, which is taken from the first active pad or given by the caller. Nothing is stored
 * between calls, so a label follows a change of the active pad only when it is asked for again.
 */
#include "backend/InputFormatter.hpp"

#include "backend/FrameworkAccess.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/gamepad/FlxGamepadModel.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"

#include <optional>

namespace backend {

namespace Key = platform::Key;
namespace Pad = platform::PadButton;
using flixel::input::gamepad::FlxGamepadModel;

namespace {

// "SCROLL_LOCK" -> "Scroll Lock"; no name or "null" -> "---".
std::string fallbackName(const std::optional<std::string>& name) {
    // A missing name is treated like the text "null", and the comparison ignores case, so "NULL"
    // ends up as "---" too.
    std::string text = name.value_or("null");
    if (core::StringTools::toLowerCase(text) == "null") return "---";
    std::vector<std::string> parts = core::StringTools::split(text, "_");
    for (auto& part : parts) {
        // An empty part comes from a doubled or outer underscore. substr(1) on it would throw, so
        // it is left empty and shows as an additional space after the join.
        if (part.empty()) continue;
        part = core::StringTools::toUpperCase(part.substr(0, 1)) +
               core::StringTools::toLowerCase(part.substr(1));
    }
    return core::StringTools::join(parts, " ");
}

} // namespace

std::string InputFormatter::getKeyName(int key) {
    // These names must be tested before the fallback, which gives some label for whatever code
    // reaches it.
    switch (key) {
    case Key::NONE:
        return "---";
    case Key::BACKSPACE:
        return "BckSpc";
    case Key::CONTROL:
        return "Ctrl";
    case Key::ALT:
        return "Alt";
    case Key::CAPSLOCK:
        return "Caps";
    case Key::PAGEUP:
        return "PgUp";
    case Key::PAGEDOWN:
        return "PgDown";
    case Key::NUMPADMULTIPLY:
        return "#*";
    case Key::NUMPADPLUS:
        return "#+";
    case Key::NUMPADMINUS:
        return "#-";
    case Key::NUMPADPERIOD:
        return "#.";
    case Key::SEMICOLON:
        return ";";
    case Key::COMMA:
        return ",";
    case Key::PERIOD:
        return ".";
    case Key::GRAVEACCENT:
        return "`";
    case Key::LBRACKET:
        return "[";
    case Key::RBRACKET:
        return "]";
    case Key::QUOTE:
        return "'";
    case Key::PRINTSCREEN:
        return "PrtScrn";
    default:
        break;
    }
    // Relies on the digit codes being consecutive: ZERO + 7 gives "7" and NUMPADZERO + 7 gives
    // "#7", with # marking numpad keys as in the cases above.
    if (key >= Key::ZERO && key <= Key::NINE) return std::to_string(key - Key::ZERO);
    if (key >= Key::NUMPADZERO && key <= Key::NUMPADNINE) return "#" + std::to_string(key - Key::NUMPADZERO);
    return fallbackName(flixel::input::keyboard::FlxKey::toString(key));
}

std::string InputFormatter::getGamepadName(int id) {
    FlxGamepadModel model = FlxGamepadModel::UNKNOWN;
    // Without a manager or an active pad the model stays UNKNOWN, so the generic names are used,
    // such as "Action Down" for A.
    if (auto* pads = FrameworkAccess::gamepads(); pads && pads->firstActive) model = pads->firstActive->model;
    return getGamepadName(id, static_cast<int>(model));
}

std::string InputFormatter::getGamepadName(int id, int modelValue) {
    auto model = static_cast<FlxGamepadModel>(modelValue);
    // PS4 and XINPUT have their own texts; other models, UNKNOWN included, get the third one.
    auto pick = [model](const char* ps4, const char* xinput, const char* other) -> std::string {
        if (model == FlxGamepadModel::PS4) return ps4;
        if (model == FlxGamepadModel::XINPUT) return xinput;
        return other;
    };
    switch (id) {
    case Pad::A:
        return pick("X", "A", "Action Down");
    case Pad::B:
        return pick("O", "B", "Action Right");
    case Pad::X:
        return pick("[", "X", "Action Left");
    case Pad::Y:
        return pick("]", "Y", "Action Up");
    case Pad::LEFT_SHOULDER:
        return pick("L1", "LB", "L. Bumper");
    case Pad::RIGHT_SHOULDER:
        return pick("R1", "RB", "R. Bumper");
    case Pad::BACK:
        return pick("Share", "Back", "Select");
    case Pad::START:
        return pick("Options", "Start", "Start");
    case Pad::LEFT_STICK_CLICK:
        return pick("L3", "LS", "Analog Click");
    case Pad::RIGHT_STICK_CLICK:
        return pick("R3", "RS", "C. Click");
    // Both ids of a trigger share one label, so a binding to either reads the same.
    case Pad::LEFT_TRIGGER_BUTTON:
    case Pad::LEFT_TRIGGER:
        return pick("L2", "LT", "L. Trigger");
    case Pad::RIGHT_TRIGGER_BUTTON:
    case Pad::RIGHT_TRIGGER:
        return pick("R2", "RT", "R. Trigger");
    // From here on the label does not depend on the model, so pick is not used.
    case Pad::NONE:
        return "---";
    case Pad::DPAD_UP:
        return "D. Up";
    case Pad::DPAD_DOWN:
        return "D. Down";
    case Pad::DPAD_LEFT:
        return "D. Left";
    case Pad::DPAD_RIGHT:
        return "D. Right";
    case Pad::LEFT_STICK_DIGITAL_UP:
        return "Up";
    case Pad::LEFT_STICK_DIGITAL_RIGHT:
        return "Right";
    case Pad::LEFT_STICK_DIGITAL_DOWN:
        return "Down";
    case Pad::LEFT_STICK_DIGITAL_LEFT:
        return "Left";
    case Pad::RIGHT_STICK_DIGITAL_UP:
        return "C. Up";
    case Pad::RIGHT_STICK_DIGITAL_RIGHT:
        return "C. Right";
    case Pad::RIGHT_STICK_DIGITAL_DOWN:
        return "C. Down";
    case Pad::RIGHT_STICK_DIGITAL_LEFT:
        return "C. Left";
    default:
        break;
    }
    // Ids without a case above get their framework name tidied up: a name like "EXTRA_0" would
    // read "Extra 0".
    return fallbackName(flixel::input::gamepad::FlxGamepadInputID::toString(id));
}

} // namespace backend

// getGamepadName is overloaded, so its plain address would be ambiguous here. The lambda picks the
// one-argument form, and scripts get labels for the active pad's model.
REFLECT(backend::InputFormatter, "backend.InputFormatter")
    .staticMethod("getKeyName", [](int key) { return backend::InputFormatter::getKeyName(key); })
    .staticMethod("getGamepadName", [](int id) { return backend::InputFormatter::getGamepadName(id); });
