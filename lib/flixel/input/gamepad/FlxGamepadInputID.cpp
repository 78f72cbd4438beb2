/*
 * Converts between button ids and names through the platform's table, adding ANY and NONE by hand,
 * and publishes both the constants and the conversions to scripts.
 */
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"

#include "core/Reflect.hpp"

namespace flixel::input::gamepad {

// An unknown name and the literal "NONE" give the same result, so callers can't tell a misspelling
// from a deliberate NONE.
int FlxGamepadInputID::fromString(std::string_view name) {
    if (name == "ANY") return ANY;
    if (name == "NONE") return NONE;
    auto id = platform::padButtonFromName(name);
    return id.value_or(int(NONE));
}

std::optional<std::string> FlxGamepadInputID::toString(int id) {
    if (id == ANY) return std::string("ANY");
    if (id == NONE) return std::string("NONE");
    auto name = platform::padButtonName(id);
    if (!name) return std::nullopt;
    return std::string(*name);
}

namespace {
struct FlxGamepadInputIDClass : core::Object {};

const bool registered = [] {
    core::ClassBuilder<FlxGamepadInputIDClass> b("flixel.input.gamepad.FlxGamepadInputID", nullptr);
    b.constant("ANY", int(FlxGamepadInputID::ANY)).constant("NONE", int(FlxGamepadInputID::NONE));
    // The bound is inclusive, and numbers without a name are skipped.
    for (int id = 0; id <= FlxGamepadInputID::RIGHT_STICK_DIGITAL_LEFT; ++id)
        if (auto name = platform::padButtonName(id)) b.constant(std::string(*name), id);
    b.staticMethod("fromString", [](std::string name) { return FlxGamepadInputID::fromString(name); });
    // Scripts have no optional, so an id without a name becomes an empty Value.
    b.staticMethod("toString", [](int id) {
        auto s = FlxGamepadInputID::toString(id);
        return s ? core::Value(*s) : core::Value();
    });
    return true;
}();
} // namespace

} // namespace flixel::input::gamepad
