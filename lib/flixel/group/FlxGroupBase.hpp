#pragma once

#include "flixel/FlxBasic.hpp"

#include "core/Value.hpp"

namespace flixel::group {

// What every typed group shares, whatever its member type: scripts and generic
// code (overlap tests, type tests) reach groups through this.
class FlxGroupBase : public FlxBasic {
  public:
    FlxGroupBase() { flixelType = FlxType::GROUP; }

    // 0: no limit. With a limit, add refuses to grow the group past it and
    // recycle cycles through the members.
    int maxSize = 0;

    // The number of slots, null slots included.
    virtual int length() const = 0;
    virtual FlxBasic* memberAt(int index) const = 0;
    // These refuse objects of the wrong member type (with a warning).
    virtual core::Ref<FlxBasic> addBasic(const core::Ref<FlxBasic>& object) = 0;
    virtual core::Ref<FlxBasic> insertBasic(int position, const core::Ref<FlxBasic>& object) = 0;
    virtual core::Ref<FlxBasic> removeBasic(FlxBasic* object, bool splice = false) = 0;
    virtual int indexOfBasic(const FlxBasic* object) const = 0;
    virtual bool acceptsBasic(const FlxBasic* object) const = 0;
    virtual void clear() = 0;

    // Members with exists && alive; -1 when the group has no members at all.
    int countLiving() const;
    // Members with !alive; -1 when the group has no members at all.
    int countDead() const;

    // The members as a script array (a copy of the slots, nulls included).
    core::Value membersValue() const;

  protected:
    // Logs the framework's warning for a null add.
    static void warnNull();
    static void warnWrongType();
};

} // namespace flixel::group
