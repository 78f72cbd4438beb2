/*
 * Answers key queries for one fixed state by passing codes to the keyboard's checkStatus, and
 * registers a property per key name for scripts.
 */
#include "flixel/input/keyboard/FlxKeyList.hpp"

#include "core/Reflect.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"

namespace flixel::input::keyboard {

FlxKeyList::FlxKeyList(FlxInputState status, FlxKeyboard* keyboard) : status_(status), keyboard_(keyboard) {}

// Once the keyboard is gone the answer is false for every code, NONE included.
bool FlxKeyList::check(int code) const {
    const FlxKeyboard* k = keyboard_.get();
    return k && k->checkStatus(code, status_);
}

// Looks the name up directly rather than through FlxKey::fromString, which turns an unknown name
// into NONE; check(NONE) can be true.
bool FlxKeyList::byName(std::string_view name) const {
    auto code = platform::keyCodeFromName(name);
    return code && check(*code);
}

bool FlxKeyList::ANY() const { return check(FlxKey::ANY); }
bool FlxKeyList::NONE() const { return check(FlxKey::NONE); }

namespace {
// One read-only property per key name, so `FlxG.keys.justPressed.ENTER` works by reflection.
const bool registered = [] {
    core::ClassBuilder<FlxKeyList> b("flixel.input.keyboard.FlxKeyList", nullptr);
    b.property("ANY", &FlxKeyList::ANY).property("NONE", &FlxKeyList::NONE);
    for (int code : platform::allKeyCodes()) {
        auto name = platform::keyName(code);
        if (!name) continue;
        // The code is captured by value, so each property keeps its own key.
        b.property(std::string(*name), [code](FlxKeyList& l) { return l.check(code); });
    }
    b.method("check", [](FlxKeyList& l, int code) { return l.check(code); });
    return true;
}();
} // namespace

} // namespace flixel::input::keyboard
