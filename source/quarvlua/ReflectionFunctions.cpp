/*
 * Lets scripts read, write and call game objects by name. A path such as "a.b.c" is split at its
 * dots and walked one member at a time from the target instance, the play state or a class found
 * by name; the last segment is then read, written or called. To pass a game object as an argument,
 * instanceArg encodes it as a marked text, and parseInstances turns that back into the object just
 * before callMethod or callMethodFromClass makes the call. createInstance stores new objects in
 * the game's variables map, from which addInstance later puts them on the stage.
 */
#include "quarvlua/ReflectionFunctions.hpp"

#include "quarvlua/HostArgs.hpp"
#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"
#include "substates/GameOverSubstate.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxBasic.hpp"
#include "flixel/group/FlxGroupBase.hpp"
#include "lua/Lua_helper.hpp"

namespace quarvlua {

using states::PlayState;

// instanceArg writes this marker and parseInstances looks for it, so it must be a text that no
// ordinary argument begins with. Changing it at run time can leave references made earlier
// unrecognised.
std::string ReflectionFunctions::instanceStr = "##QUARVLUA_STRINGTOOBJ";

namespace {

using hostargs::flag;
using hostargs::game;
using hostargs::reportRed;
using hostargs::text;

using llua::argAt;

std::vector<std::string> segmentsOf(const std::string& path) {
    return core::StringTools::split(path, ".");
}

core::Value classNamed(const std::string& name) {
    return core::Value(core::ClassInfo::find(name));
}

// The class, or null with "<function>: Class <name> not found".
core::Value classOrReport(const char* function, const std::string& name) {
    const core::Value cls = classNamed(name);
    if (cls.isNull()) reportRed(std::string(function) + ": Class " + name + " not found");
    return cls;
}

// The holder of a class path's last segment: the class for one segment, else the walk from it.
core::Value classPathHolder(const core::Value& cls, const std::vector<std::string>& segments,
                            bool mapsAllowed) {
    core::Value current = cls;
    // Stops one short of the end: for "a.b.c" it walks a and b and leaves c to the caller, and for
    // one segment it returns the class itself. Writing i + 1 < size() instead of i < size() - 1
    // keeps an empty list from wrapping round to a huge unsigned bound.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i)
        current = LuaUtils::getVarInArray(current, segments[i], mapsAllowed);
    return current;
}

// The group a "FromGroup" function works on: a dotted path walked to its end, else a member of
// the target instance.
core::Value groupContainer(const std::string& path, bool mapsAllowed) {
    if (path.find('.') != std::string::npos)
        return LuaUtils::getPropertyLoop(segmentsOf(path), true, false, mapsAllowed);
    // A single name is read directly, so mapsAllowed has no effect on it.
    return core::Reflect::getProperty(LuaUtils::getTargetInstance(), path);
}

core::Value groupMember(const flixel::group::FlxGroupBase& group, int index) {
    // A group may have empty slots, so an index in range can still give null, just like one out of
    // range.
    if (index < 0 || index >= group.length()) return {};
    flixel::FlxBasic* member = group.memberAt(index);
    return member ? core::Value(core::Ref<flixel::FlxBasic>(member)) : core::Value();
}

core::Value elementOf(const core::Value& container, int index) {
    return container.isArray() && index >= 0 ? container.at(index) : core::Value();
}

std::vector<core::Value> listOf(const core::Value& args) {
    return args.isArray() ? args.asArray().items.toVector() : std::vector<core::Value>();
}

// An instance reference with a class part: the object path walked from that class's statics.
core::Value fromClassReference(const std::string& reference) {
    // The last "::" is the cut: "a.b::pkg.Name" gives the class pkg.Name and the path a.b. The
    // caller must have checked that "::" is there, because cut + 2 would wrap round if it were not
    // found.
    const std::size_t cut = reference.rfind("::");
    const core::Value cls = classNamed(reference.substr(cut + 2));
    if (cls.isNull()) return {};
    core::Value current = cls;
    for (const std::string& segment : segmentsOf(reference.substr(0, cut)))
        current = LuaUtils::getVarInArray(current, core::StringTools::trim(segment));
    return current;
}

core::Value getProperty(core::Args a) {
    const std::string path = text(argAt(a, 0));
    const bool maps = flag(argAt(a, 1));
    const std::vector<std::string> segments = segmentsOf(path);
    // A single name is looked up on the target instance at once. For a longer path getPropertyLoop
    // is asked for the holder, so "a.b.c" gives a.b, and the last segment c is read from it.
    if (segments.size() <= 1) return LuaUtils::getVarInArray(LuaUtils::getTargetInstance(), path, maps);
    return LuaUtils::getVarInArray(LuaUtils::getPropertyLoop(segments, true, true, maps), segments.back(),
                                   maps);
}

core::Value setProperty(core::Args a) {
    const std::string path = text(argAt(a, 0));
    const core::Value& value = argAt(a, 1);
    const bool maps = flag(argAt(a, 2));
    const std::vector<std::string> segments = segmentsOf(path);
    if (segments.size() <= 1)
        LuaUtils::setVarInArray(LuaUtils::getTargetInstance(), path, value, maps);
    else
        LuaUtils::setVarInArray(LuaUtils::getPropertyLoop(segments, true, true, maps), segments.back(), value,
                                maps);
    // The script gets true back here, while the class and group setters hand back the value.
    return true;
}

core::Value getPropertyFromClass(core::Args a) {
    const core::Value cls = classOrReport("getPropertyFromClass", text(argAt(a, 0)));
    if (cls.isNull()) return {};
    const bool maps = flag(argAt(a, 2));
    const std::vector<std::string> segments = segmentsOf(text(argAt(a, 1)));
    return LuaUtils::getVarInArray(classPathHolder(cls, segments, maps), segments.back(), maps);
}

core::Value setPropertyFromClass(core::Args a) {
    const core::Value cls = classOrReport("setPropertyFromClass", text(argAt(a, 0)));
    if (cls.isNull()) return {};
    const core::Value& value = argAt(a, 2);
    const bool maps = flag(argAt(a, 3));
    const std::vector<std::string> segments = segmentsOf(text(argAt(a, 1)));
    LuaUtils::setVarInArray(classPathHolder(cls, segments, maps), segments.back(), value, maps);
    return value;
}

core::Value getPropertyFromGroup(core::Args a) {
    const std::string path = text(argAt(a, 0));
    const int index = argAt(a, 1).toInt();
    const core::Value& member = argAt(a, 2);
    const bool maps = flag(argAt(a, 3));
    const core::Value container = groupContainer(path, maps);
    // A flixel group is not an array and has its own bounds check in groupMember; an empty slot
    // goes on to getGroupStuff as null, without the message below.
    if (auto group = container.instance<flixel::group::FlxGroupBase>())
        return LuaUtils::getGroupStuff(groupMember(*group, index), text(member), maps);
    const core::Value element = elementOf(container, index);
    if (element.isNull()) {
        reportRed("getPropertyFromGroup: Object #" + std::to_string(index) + " from group: " + path +
                  " doesn't exist!");
        return {};
    }
    // A whole number as member means an array inside the array: index 2 with member 1 reads
    // container[2][1].
    if (member.isWholeNumber()) return elementOf(element, member.toInt());
    return LuaUtils::getGroupStuff(element, text(member), maps);
}

core::Value setPropertyFromGroup(core::Args a) {
    const std::string path = text(argAt(a, 0));
    const int index = argAt(a, 1).toInt();
    const core::Value& member = argAt(a, 2);
    const core::Value& value = argAt(a, 3);
    const bool maps = flag(argAt(a, 4));
    const core::Value container = groupContainer(path, maps);
    if (auto group = container.instance<flixel::group::FlxGroupBase>()) {
        LuaUtils::setGroupStuff(groupMember(*group, index), text(member), value, maps);
        return value;
    }
    const core::Value element = elementOf(container, index);
    // Writing to a missing element is skipped without a message, unlike reading, and the script
    // still gets its value back.
    if (element.isNull()) return value;
    if (member.isWholeNumber()) {
        // Both checks come before setAt: a negative position or an element that is not an array
        // raises an error, and refuseHugeIndex gets to reject the position before the array is
        // touched.
        if (!element.isArray() || member.toInt() < 0) throw core::Error(core::Error::NullObjectReference);
        LuaUtils::refuseHugeIndex(element, member.toInt());
        element.setAt(member.toInt(), value);
    } else {
        LuaUtils::setGroupStuff(element, text(member), value, maps);
    }
    return value;
}

core::Value removeFromGroup(core::Args a) {
    const std::string name = text(argAt(a, 0));
    const int index = argAt(a, 1).toInt();
    const bool keepAlive = flag(argAt(a, 2));
    // The name is taken as one member of the target instance; dotted paths are not walked here.
    const core::Value container = core::Reflect::getProperty(LuaUtils::getTargetInstance(), name);
    if (auto group = container.instance<flixel::group::FlxGroupBase>()) {
        core::Ref<flixel::FlxBasic> member = groupMember(*group, index).instance<flixel::FlxBasic>();
        // Unless kept alive, the member is killed, taken out and then destroyed, in that order, so
        // the group no longer holds it when it is destroyed. An empty slot raises the error only
        // on this path.
        if (!keepAlive) {
            if (!member) throw core::Error(core::Error::NullObjectReference);
            member->kill();
        }
        group->removeBasic(member.get(), true);
        if (!keepAlive) member->destroy();
        return {};
    }
    // The array's remove is given a value and not a position, so the element at the index is
    // fetched first.
    const core::Value element = elementOf(container, index);
    core::Reflect::invoke(container, "remove", core::Args(&element, 1));
    return {};
}

core::Value callMethod(core::Args a) {
    const core::Value root(core::Ref<PlayState>(PlayState::instance));
    // A call without arguments arrives as null and becomes an empty array. The walk starts at the
    // play state itself, not at the target instance that getProperty uses.
    const core::Value args = argAt(a, 1).isNull() ? core::Value::array() : argAt(a, 1);
    return ReflectionFunctions::callMethodFromObject(root, text(argAt(a, 0)),
                                                     ReflectionFunctions::parseInstances(args));
}

core::Value callMethodFromClass(core::Args a) {
    const core::Value cls = classNamed(text(argAt(a, 0)));
    if (cls.isNull()) return {};
    const core::Value args = argAt(a, 2).isNull() ? core::Value::array() : argAt(a, 2);
    return ReflectionFunctions::callMethodFromObject(cls, text(argAt(a, 1)),
                                                     ReflectionFunctions::parseInstances(args));
}

core::Value createInstance(core::Args a) {
    // Dots are removed because they would split the name when it is later used in a path: " my.obj
    // " becomes "myobj".
    std::string name = core::StringTools::replace(core::StringTools::trim(text(argAt(a, 0))), ".", "");
    const std::string className = text(argAt(a, 1));
    PlayState& ps = game();
    // The name is checked before anything is built, so a taken name keeps its object and no
    // constructor runs.
    if (ps.variables.asMap().findText(name)) {
        reportRed("createInstance: Variable " + name + " is already being used and cannot be replaced!");
        return false;
    }
    const core::Value cls = classOrReport("createInstance", className);
    if (cls.isNull()) return false;
    // The list goes to the constructor as given; instance references are resolved only for method
    // calls.
    const std::vector<core::Value> args = listOf(argAt(a, 2));
    const core::Value made = core::Type::createInstance(cls, args);
    if (made.isNull()) {
        reportRed("createInstance: Failed to create " + name + ", arguments are possibly wrong.");
        return false;
    }
    ps.variables.asMap().set(core::Value(name), made);
    return true;
}

core::Value addInstance(core::Args a) {
    const std::string name = text(argAt(a, 0));
    const core::Value* entry = game().variables.asMap().findText(name);
    if (!entry) {
        reportRed("addInstance: Can't add what doesn't exist~ (" + name + ")");
        return {};
    }
    core::Ref<flixel::FlxBasic> object = core::Convert<core::Ref<flixel::FlxBasic>>::from(*entry);
    if (flag(argAt(a, 1))) {
        const core::Value target = LuaUtils::getTargetInstance();
        if (auto group = target.instance<flixel::group::FlxGroupBase>()) group->addBasic(object);
        return {};
    }
    LuaUtils::insertBehindCharacters(object);
    return {};
}

core::Value instanceArg(core::Args a) {
    // The result is marker::path, or marker::path::class when a class is named, which is the form
    // that parseInstances takes apart.
    std::string reference = ReflectionFunctions::instanceStr + "::" + text(argAt(a, 0));
    if (!argAt(a, 1).isNull()) reference += "::" + argAt(a, 1).toString();
    return reference;
}

} // namespace

core::Value ReflectionFunctions::callMethodFromObject(const core::Value& root, const std::string& funcStr,
                                                      const core::Value& args) {
    if (root.isNull()) return {};
    core::Value current = root;
    // The last segment is the method, so the walk ends on a callable value. No receiver is passed
    // to call, so that value has to carry its object already.
    for (const std::string& segment : segmentsOf(funcStr))
        current = LuaUtils::getVarInArray(current, core::StringTools::trim(segment));
    if (current.isNull()) return {};
    const std::vector<core::Value> list = listOf(args);
    return current.call(list);
}

core::Value ReflectionFunctions::parseInstances(const core::Value& args) {
    if (!args.isArray()) return args;
    // items is a reference, so the replacements happen in the caller's own array, and the return
    // value is that same array.
    core::ArrayItems& items = args.asArray().items;
    for (core::Value& arg : items) {
        const std::string form = arg.toString();
        // Only a text that begins with the marker is a reference, so a long plain argument that
        // happens to hold "::" reaches the method as written.
        if (form.size() <= instanceStr.size() || !arg.isString() || !form.starts_with(instanceStr + "::"))
            continue;
        // The + 2 skips the "::" after the marker. What is left is a path, or path::class if it
        // has a second "::"; an unknown class turns the argument into null.
        const std::string reference = form.substr(instanceStr.size() + 2);
        if (reference.find("::") != std::string::npos) {
            arg = fromClassReference(reference);
            continue;
        }
        core::Value current(core::Ref<PlayState>(PlayState::instance));
        for (const std::string& segment : segmentsOf(reference))
            current = LuaUtils::getVarInArray(current, core::StringTools::trim(segment));
        arg = current;
    }
    return args;
}

void ReflectionFunctions::implement(MarvikLua& funk) {
    // Without a Lua state there is nothing to register with, so the call does nothing.
    if (!funk.lua) return;
    llua::State& lua = *funk.lua;
    llua::Lua_helper::add_callback(lua, "getProperty", getProperty);
    llua::Lua_helper::add_callback(lua, "setProperty", setProperty);
    llua::Lua_helper::add_callback(lua, "getPropertyFromClass", getPropertyFromClass);
    llua::Lua_helper::add_callback(lua, "setPropertyFromClass", setPropertyFromClass);
    llua::Lua_helper::add_callback(lua, "getPropertyFromGroup", getPropertyFromGroup);
    llua::Lua_helper::add_callback(lua, "setPropertyFromGroup", setPropertyFromGroup);
    llua::Lua_helper::add_callback(lua, "removeFromGroup", removeFromGroup);
    llua::Lua_helper::add_callback(lua, "callMethod", callMethod);
    llua::Lua_helper::add_callback(lua, "callMethodFromClass", callMethodFromClass);
    llua::Lua_helper::add_callback(lua, "createInstance", createInstance);
    llua::Lua_helper::add_callback(lua, "addInstance", addInstance);
    llua::Lua_helper::add_callback(lua, "instanceArg", instanceArg);
}

} // namespace quarvlua

using quarvlua::ReflectionFunctions;

// implement needs a reference, so its wrapper takes a Ref, which may be null, and skips the call
// in that case.
REFLECT(ReflectionFunctions, "quarvlua.ReflectionFunctions")
    .staticField("instanceStr", &ReflectionFunctions::instanceStr)
    .staticMethod("implement",
                  [](const core::Ref<quarvlua::MarvikLua>& funk) {
                      if (funk) ReflectionFunctions::implement(*funk);
                  })
    .staticMethod("callMethodFromObject",
                  [](const core::Value& root, const std::string& funcStr, const core::Value& args) {
                      return ReflectionFunctions::callMethodFromObject(root, funcStr, args);
                  })
    .staticMethod("parseInstances",
                  [](const core::Value& args) { return ReflectionFunctions::parseInstances(args); });
