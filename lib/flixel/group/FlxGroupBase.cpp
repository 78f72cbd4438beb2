/*
 * Supplies the counts, script array and warnings that groups of different member types share. The
 * counts and the array rely on nothing but length() and memberAt(), so a group type only has to
 * implement those two.
 */
#include "flixel/group/FlxGroupBase.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"

#include "core/Reflect.hpp"

namespace flixel::group {

int FlxGroupBase::countLiving() const {
    int count = -1;
    for (int i = 0; i < length(); ++i) {
        const FlxBasic* m = memberAt(i);
        if (!m) continue;
        // The first non-null slot lifts the count from -1 to 0, so three dead members give 0 while
        // three null slots still give -1.
        if (count < 0) count = 0;
        if (m->exists && m->alive) ++count;
    }
    return count;
}

int FlxGroupBase::countDead() const {
    int count = -1;
    for (int i = 0; i < length(); ++i) {
        const FlxBasic* m = memberAt(i);
        if (!m) continue;
        if (count < 0) count = 0;
        if (!m->alive) ++count;
    }
    return count;
}

core::Value FlxGroupBase::membersValue() const {
    std::vector<core::Value> out;
    out.reserve(length());
    for (int i = 0; i < length(); ++i) out.push_back(core::Value(core::Ref<FlxBasic>(memberAt(i))));
    return core::Value::array(std::move(out));
}

void FlxGroupBase::warnNull() { FlxG::log->warn("Cannot add a `null` object to a FlxGroup."); }

void FlxGroupBase::warnWrongType() { FlxG::log->warn("Cannot add an object of the wrong type to a FlxTypedGroup."); }

} // namespace flixel::group
