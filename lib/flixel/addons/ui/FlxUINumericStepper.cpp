/*
 * Keeps one number, value_, and shows it in a text field beside "+" and "-" buttons. The buttons
 * and the typed text both end in userChange, which fits the number, rewrites the field and reports
 * the change; set_value takes the same steps without the report. The field's text is only a view
 * of value_: typed text counts for nothing until applyTyped parses it, and show then overwrites it
 * with the number that was kept.
 */
#include "flixel/addons/ui/FlxUINumericStepper.hpp"

#include "flixel/addons/ui/FlxUIState.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"

#include <cmath>
#include <cstdlib>

namespace flixel::addons::ui {

namespace {

// 58 px across in all, so steppers set side by side 60 px apart leave a gap between them.
constexpr int kButtonSize = 13;
constexpr double kFieldWidth = 32;

// The whole text as a finite number, or nothing.
std::optional<double> parseNumber(const std::string& raw) {
    // Trims white space at both ends before parsing, so " 12 " gives a = 1, b = 3 and parses "12".
    // The cast to unsigned char is needed because isspace is undefined for negative char values,
    // which UTF-8 bytes can be.
    std::size_t a = 0, b = raw.size();
    while (a < b && std::isspace(static_cast<unsigned char>(raw[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(raw[b - 1])))
        --b;
    if (a == b) return std::nullopt;
    const std::optional<double> v = core::Std::wholeFloat(std::string_view(raw).substr(a, b - a));
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

} // namespace

// The two bounds may come in either order; the smaller becomes min, as std::clamp in fit needs min
// <= max. Code that writes min or max later has to keep that order itself.
FlxUINumericStepper::FlxUINumericStepper(double x, double y, double step, double defaultValue, double mn,
                                         double mx, int dec, int stk)
    : FlxSpriteGroup(x, y), stepSize(step), min(std::min(mn, mx)), max(std::max(mn, mx)),
      decimals(std::clamp(dec, 0, 10)), stack(stk) {
    text_field = core::make<FlxUIInputText>(0, 0, kFieldWidth, "", 8);
    text_field->broadcastToFlxUI = false;
    // The lambdas are held by the stepper's own children, so a strong reference here would form a
    // cycle and the stepper would never be freed.
    core::WeakRef<FlxUINumericStepper> weak(this);
    button_plus = core::make<FlxUIButton>(0, 0, "+", [weak] {
        // value_ and stepSize are read at the press, so a later change of stepSize applies to the
        // next press.
        if (auto s = weak.lock()) s->userChange(s->value_ + s->stepSize);
    });
    button_minus = core::make<FlxUIButton>(0, 0, "-", [weak] {
        if (auto s = weak.lock()) s->userChange(s->value_ - s->stepSize);
    });
    for (auto* b : {button_plus.get(), button_minus.get()}) {
        b->setGraphicSize(kButtonSize, kButtonSize);
        b->updateHitbox();
    }
    // Side by side after the field, or one above the other.
    button_plus->setPosition(kFieldWidth, 0);
    // Side by side, "-" starts at 32 + 13 = 45; stacked, it sits at 32 across and 13 down, right
    // under "+".
    if (stack == STACK_HORIZONTAL)
        button_minus->setPosition(kFieldWidth + kButtonSize, 0);
    else
        button_minus->setPosition(kFieldWidth, kButtonSize);
    // Centres the field on the height of one button; the floor keeps it on a whole pixel.
    text_field->y = std::floor((kButtonSize - text_field->height) / 2);
    text_field->callback = [weak](const std::string&, const std::string& action) {
        if (action != FlxUIInputText::ENTER_ACTION) return;
        if (auto s = weak.lock()) s->applyTyped();
    };
    // ENTER keeps the focus, so the same text is applied again when the focus goes. With 3 already
    // kept and shown, that second pass finds no change and sends no event.
    text_field->onFocusLost = [weak] {
        if (auto s = weak.lock()) s->applyTyped();
    };
    add(text_field);
    add(button_plus);
    add(button_minus);
    value_ = fit(defaultValue);
    show();
}

FlxUINumericStepper::~FlxUINumericStepper() = default;

// Clamps, rounds, then clamps again, because rounding can step over a bound: with max 0.25 and one
// decimal, 0.25 rounds to 0.3 and the second clamp brings it back to 0.25. A number that is not
// finite keeps the current value. If v * scale overflows, the clamped but unrounded number is
// used.
double FlxUINumericStepper::fit(double v) const {
    if (!std::isfinite(v)) return value_;
    v = std::clamp(v, min, max);
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(v * scale) / scale;
    return std::isfinite(rounded) ? std::clamp(rounded, min, max) : v;
}

// set_text is silent, so rewriting the field from here cannot call back into applyTyped.
void FlxUINumericStepper::show() {
    if (text_field) text_field->set_text(core::Std::string(core::Value(value_)));
}

void FlxUINumericStepper::set_value(double v) {
    value_ = fit(v);
    show();
}

// The value and the text are set before the event goes out, so a handler that reads the stepper
// sees the new number. show runs even without a change: at 999 with max 999, typing 1000 fits to
// 999, sends nothing, and the field still has to go back to "999".
void FlxUINumericStepper::userChange(double v) {
    const double next = fit(v);
    const bool changed = next != value_;
    value_ = next;
    show();
    if (changed) FlxUIState::event(CHANGE_EVENT, this, core::Value(value_), params);
}

void FlxUINumericStepper::applyTyped() {
    if (!text_field || isDestroyed()) return;
    // The change event runs handlers that may drop the last reference to this stepper; this one
    // keeps it alive until the call returns.
    core::Ref<FlxUINumericStepper> keep(this);
    if (auto typed = parseNumber(text_field->get_text()))
        userChange(*typed);
    else
        show();
}

void FlxUINumericStepper::destroy() {
    if (isDestroyed()) return;
    if (text_field) {
        // Cleared before the group goes down, so that a loss of focus during the teardown cannot
        // apply typed text to a stepper being destroyed.
        text_field->callback = nullptr;
        text_field->onFocusLost = nullptr;
    }
    FlxSpriteGroup::destroy();
}

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUINumericStepper;

// A missing or non-numeric argument takes the same default as in the C++ constructor. Writing
// "value" goes through set_value and sends no event, while "min", "max" and "decimals" are plain
// fields: the kept value is fitted to them only at its next change.
REFLECT(FlxUINumericStepper, "flixel.addons.ui.FlxUINumericStepper", flixel::group::FlxSpriteGroup)
    .ctorFn([](core::Args a) -> core::Value {
        auto num = [&](std::size_t i, double d) {
            return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d;
        };
        return core::Value(core::make<FlxUINumericStepper>(
            num(0, 0), num(1, 0), num(2, 1), num(3, 0), num(4, -999), num(5, 999), int(num(6, 0)),
            int(num(7, FlxUINumericStepper::STACK_HORIZONTAL))));
    })
    .constant("CHANGE_EVENT", core::Value(std::string(FlxUINumericStepper::CHANGE_EVENT)))
    .constant("STACK_VERTICAL", core::Value(FlxUINumericStepper::STACK_VERTICAL))
    .constant("STACK_HORIZONTAL", core::Value(FlxUINumericStepper::STACK_HORIZONTAL))
    .field("name", &FlxUINumericStepper::name)
    .field("params", &FlxUINumericStepper::params)
    .field("stepSize", &FlxUINumericStepper::stepSize)
    .field("min", &FlxUINumericStepper::min)
    .field("max", &FlxUINumericStepper::max)
    .field("decimals", &FlxUINumericStepper::decimals)
    .field("text_field", &FlxUINumericStepper::text_field, core::ReadOnly)
    .field("button_plus", &FlxUINumericStepper::button_plus, core::ReadOnly)
    .field("button_minus", &FlxUINumericStepper::button_minus, core::ReadOnly)
    .property("value", &FlxUINumericStepper::get_value, &FlxUINumericStepper::set_value);
