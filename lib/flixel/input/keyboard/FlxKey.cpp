/*
 * Converts between key codes and names through the platform's table, and builds the script-side
 * class from that same table, so both sides share one set of numbers.
 */
#include "flixel/input/keyboard/FlxKey.hpp"

#include "core/Reflect.hpp"

namespace flixel::input::keyboard {

// A failed lookup is folded into NONE, so callers that must detect a bad name need
// platform::keyCodeFromName instead.
int FlxKey::fromString(std::string_view name) {
    auto code = platform::keyCodeFromName(name);
    return code.value_or(int(platform::Key::NONE));
}

std::optional<std::string> FlxKey::toString(int code) {
    auto name = platform::keyName(code);
    if (!name) return std::nullopt;
    return std::string(*name);
}

namespace {
// The class scripts see as flixel.input.keyboard.FlxKey: every name as a constant.
struct FlxKeyClass : core::Object {};

// Gives scripts an empty Value where C++ gets nullopt.
core::Value nameOrNull(int code) {
    auto s = FlxKey::toString(code);
    return s ? core::Value(*s) : core::Value();
}

const bool registered = [] {
    core::ClassBuilder<FlxKeyClass> b("flixel.input.keyboard.FlxKey", nullptr);
    b.constant("ANY", int(platform::Key::ANY)).constant("NONE", int(platform::Key::NONE));
    // Codes the platform lists without a name get no constant.
    for (int code : platform::allKeyCodes())
        if (auto name = platform::keyName(code)) b.constant(std::string(*name), code);
    b.staticMethod("fromString", [](std::string name) { return FlxKey::fromString(name); });
    b.staticMethod("toString", [](int code) { return nameOrNull(code); });
    return true;
}();
} // namespace

} // namespace flixel::input::keyboard
