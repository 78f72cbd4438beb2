/*
 * Keeps a toggled button looking pressed by overriding the status its base class works out each
 * frame, and builds such buttons from reflected arguments.
 */
#include "flixel/addons/ui/FlxUIButton.hpp"

#include "core/Reflect.hpp"

namespace flixel::addons::ui {

FlxUIButton::FlxUIButton(double x, double y, const std::string& label, std::function<void()> onClick)
    : FlxButton(x, y, label, std::move(onClick)) {}

FlxUIButton::~FlxUIButton() = default;

void FlxUIButton::update(float elapsed) {
    FlxButton::update(elapsed);
    if (isDestroyed()) return;
    // Runs after the base update, which would otherwise have the last word on the status; the
    // frame changes only when the status has to be forced back.
    if (toggled && status != PRESSED) {
        status = PRESSED;
        if (animation()) animation()->set_frameIndex(PRESSED);
    }
}

} // namespace flixel::addons::ui

using flixel::addons::ui::FlxUIButton;

REFLECT(FlxUIButton, "flixel.addons.ui.FlxUIButton", flixel::ui::FlxButton)
    .ctorFn([](core::Args a) -> core::Value {
        // A missing or non-numeric coordinate becomes 0.
        auto num = [&](std::size_t i) { return i < a.size() && a[i].isNumber() ? a[i].asFloat() : 0.0; };
        std::string text = a.size() > 2 && a[2].isString() ? a[2].asString() : std::string();
        std::function<void()> fn;
        if (a.size() > 3 && a[3].isFunction()) fn = [f = a[3]] { f.call({}); };
        return core::Value(core::make<FlxUIButton>(num(0), num(1), text, fn));
    })
    .field("name", &FlxUIButton::name)
    .field("params", &FlxUIButton::params)
    .field("toggled", &FlxUIButton::toggled);
