/*
 * Gives scripts access to groups through the untyped interface of FlxGroupBase, so one set of
 * bindings serves groups of any member type. The forEach functions share eachValue and the
 * getFirst functions share firstValue, differing only in the test they pass in. Two script classes
 * are registered: the base type itself, and an alias whose instance test accepts the same objects.
 * Both constructors make a FlxGroup.
 */
#include "flixel/group/FlxGroup.hpp"

#include "core/Reflect.hpp"

using flixel::FlxBasic;
using flixel::group::FlxGroup;
using flixel::group::FlxGroupBase;

namespace {
// Calls a script function with each member that passes `pass`; members may come
// and go while it runs.
template <class P> void eachValue(FlxGroupBase& g, const core::Value& fn, P pass) {
    if (!fn.isFunction()) return;
    const int count = g.length();
    // count is fixed up front, so members appended by the script wait for the next walk; the
    // second test ends the loop early when the script shrinks the list.
    for (int i = 0; i < count && i < g.length(); ++i) {
        // The reference keeps the member alive if the script removes it from the group during the
        // call.
        core::Ref<FlxBasic> m(g.memberAt(i));
        if (!m || !pass(*m)) continue;
        core::Value arg(m);
        fn.call(core::Args(&arg, 1));
    }
}
template <class P> core::Ref<FlxBasic> firstValue(FlxGroupBase& g, P pass) {
    for (int i = 0; i < g.length(); ++i)
        if (FlxBasic* m = g.memberAt(i); m && pass(*m)) return core::Ref<FlxBasic>(m);
    return nullptr;
}

// Scripts construct "FlxTypedGroup" and "FlxGroup" alike; both are the group of
// any objects, and every typed group is an instance of both.
struct GroupAliasTag {};
core::ClassInfo& groupAlias() {
    // A function-local static is built on first use, so it is ready when the registration below
    // asks for it during static initialization.
    static core::ClassInfo info(typeid(GroupAliasTag), [](const core::Object* o) {
        return dynamic_cast<const FlxGroupBase*>(o) != nullptr;
    });
    return info;
}
[[maybe_unused]] const bool groupAliasRegistered = [] {
    core::ClassInfo& info = groupAlias();
    info.setSuper(&core::classOf<FlxGroupBase>());
    info.setName("flixel.group.FlxGroup");
    info.addConstructor([](core::Args args) -> core::Value {
        // A missing or non-numeric argument gives 0, which means no limit; the group turns a
        // negative size into 0 as well.
        int maxSize = !args.empty() && args[0].isNumber() ? args[0].asInt() : 0;
        return core::Value(core::make<FlxGroup>(maxSize));
    });
    return true;
}();
} // namespace

REFLECT(FlxGroupBase, "flixel.group.FlxTypedGroup", FlxBasic)
    .ctorFn([](core::Args args) -> core::Value {
        int maxSize = !args.empty() && args[0].isNumber() ? args[0].asInt() : 0;
        return core::Value(core::make<FlxGroup>(maxSize));
    })
    .property("members", &FlxGroupBase::membersValue)
    .property("length", &FlxGroupBase::length)
    .field("maxSize", &FlxGroupBase::maxSize)
    .method("add", [](FlxGroupBase& g, const core::Ref<FlxBasic>& o) { return g.addBasic(o); })
    .method("insert", [](FlxGroupBase& g, int i, const core::Ref<FlxBasic>& o) { return g.insertBasic(i, o); })
    .method("remove", [](FlxGroupBase& g, const core::Ref<FlxBasic>& o, bool splice) {
        return g.removeBasic(o.get(), splice);
    })
    .method("indexOf", [](FlxGroupBase& g, const core::Ref<FlxBasic>& o) { return g.indexOfBasic(o.get()); })
    .method("clear", &FlxGroupBase::clear)
    .method("countLiving", &FlxGroupBase::countLiving)
    .method("countDead", &FlxGroupBase::countDead)
    .method("forEach", [](FlxGroupBase& g, const core::Value& fn) { eachValue(g, fn, [](FlxBasic&) { return true; }); })
    .method("forEachAlive", [](FlxGroupBase& g, const core::Value& fn) {
        eachValue(g, fn, [](FlxBasic& m) { return m.exists && m.alive; });
    })
    .method("forEachDead", [](FlxGroupBase& g, const core::Value& fn) {
        // Tests alive alone, so a member that still exists but is not alive counts too.
        eachValue(g, fn, [](FlxBasic& m) { return !m.alive; });
    })
    .method("forEachExists", [](FlxGroupBase& g, const core::Value& fn) {
        eachValue(g, fn, [](FlxBasic& m) { return m.exists; });
    })
    .method("getFirstAlive", [](FlxGroupBase& g) { return firstValue(g, [](FlxBasic& m) { return m.exists && m.alive; }); })
    .method("getFirstDead", [](FlxGroupBase& g) { return firstValue(g, [](FlxBasic& m) { return !m.alive; }); })
    .method("getFirstExisting", [](FlxGroupBase& g) { return firstValue(g, [](FlxBasic& m) { return m.exists; }); })
    .method("getFirstAvailable", [](FlxGroupBase& g) { return firstValue(g, [](FlxBasic& m) { return !m.exists; }); })
    .method("recycle", [](FlxGroupBase& g, const core::Value& cls, const core::Value& factory) -> core::Value {
        // A dead member (of the class, when one is given) comes back; else a new one.
        const core::ClassInfo* want = cls.isClass() ? cls.asClass() : nullptr;
        // The test is exists, not alive. The first match in slot order is revived where it stands,
        // so the order of the group does not change.
        for (int i = 0; i < g.length(); ++i) {
            FlxBasic* m = g.memberAt(i);
            if (!m || m->exists) continue;
            if (want && !want->isInstance(m)) continue;
            m->revive();
            return core::Value(core::Ref<FlxBasic>(m));
        }
        // The factory wins over the class. With neither, the result is an empty value and nothing
        // is added.
        core::Value made = factory.isFunction() ? factory.call({}) : want ? want->construct({}) : core::Value();
        // A result that is not a FlxBasic still goes back to the script, but is not added to the
        // group.
        if (auto basic = core::Convert<core::Ref<FlxBasic>>::fits(made) ? core::Convert<core::Ref<FlxBasic>>::from(made)
                                                                         : nullptr)
            g.addBasic(basic);
        return made;
    });
