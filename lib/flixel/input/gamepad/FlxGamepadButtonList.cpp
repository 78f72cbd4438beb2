/*
 * Answers button queries for one fixed state by passing each id to the owning pad's checkStatus,
 * and registers a script property per named id during static initialisation.
 */
#include "flixel/input/gamepad/FlxGamepadButtonList.hpp"

#include "core/Reflect.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"

namespace flixel::input::gamepad {

FlxGamepadButtonList::FlxGamepadButtonList(FlxInputState status, FlxGamepad* pad) : status_(status), pad_(pad) {}

bool FlxGamepadButtonList::check(int id) const {
    const FlxGamepad* p = pad_.get();
    return p && p->checkStatus(id, status_);
}

bool FlxGamepadButtonList::ANY() const { return check(FlxGamepadInputID::ANY); }

namespace {
const bool registered = [] {
    core::ClassBuilder<FlxGamepadButtonList> b("flixel.input.gamepad.FlxGamepadButtonList", nullptr);
    b.property("ANY", &FlxGamepadButtonList::ANY);
    // Ids in the range without a name get no property, though check(id) still accepts them. Each
    // lambda copies its id, since the loop variable changes.
    for (int id = 0; id <= FlxGamepad::kMaxId; ++id) {
        auto name = platform::padButtonName(id);
        if (!name) continue;
        b.property(std::string(*name), [id](FlxGamepadButtonList& l) { return l.check(id); });
    }
    b.method("check", [](FlxGamepadButtonList& l, int id) { return l.check(id); });
    return true;
}();
} // namespace

} // namespace flixel::input::gamepad
