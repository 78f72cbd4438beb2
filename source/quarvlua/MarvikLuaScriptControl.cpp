/*
 * Lets one script list, start, stop, call and share values with the song's other scripts. A script
 * name is first resolved to a path by MarvikLua::findScript, and that path is then compared with
 * the scripts held in the play state's arrays. Functions that depend on who is calling, such as
 * those that can skip the caller, are registered as local callbacks, while the others go in
 * through Lua_helper. Broadcasts are handed on to the play state together with a list of script
 * names to leave out.
 */
#include "quarvlua/MarvikLua.hpp"
#include "backend/CoolUtil.hpp"

#include "quarvlua/HostArgs.hpp"

#include "quarvlua/HScript.hpp"
#include "quarvlua/LuaUtils.hpp"
#include "states/PlayState.hpp"

#include "core/Error.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/util/FlxColor.hpp"
#include "lua/Lua_helper.hpp"

#include <cmath>
#include <cstdlib>

// The host functions with which a script sees and steers the song's other scripts.

namespace quarvlua {

namespace {

using hostargs::flag;
using hostargs::game;
using hostargs::reportRed;
using hostargs::text;

using llua::argAt;
using states::PlayState;

// The skip list a script passed, with its own reported name added when it skips itself.
core::Value skipList(const core::Value& given, bool skipSelf, const std::string& self) {
    // Anything but an array counts as an empty list. A name already present isn't added twice:
    // ["a"] with self "b" gives ["a", "b"], while ["b"] stays as it is.
    core::Value list = given.isArray() ? given : core::Value::array();
    if (!skipSelf) return list;
    for (const core::Value& name : list.asArray().items)
        if (name.isString() && name.asString() == self) return list;
    list.push(self);
    return list;
}

// Returns the first match, which matters because addLuaScript can be told to start the same path
// twice. The pointer is borrowed from luaArray, so callers that run or stop the script wrap it in
// a Ref first.
MarvikLua* luaScriptNamed(const std::string& path) {
    for (const core::Ref<MarvikLua>& script : game().luaArray)
        if (script && script->scriptName == path) return script.get();
    return nullptr;
}

// A file that can't be found and a file that exists but has no script in luaArray both give null.
MarvikLua* runningLuaScript(const core::Value& file) {
    const std::optional<std::string> path = MarvikLua::findScript(text(file));
    return path ? luaScriptNamed(*path) : nullptr;
}

// Haxe scripts are matched by origin, the counterpart of scriptName for Lua scripts.
HScript* hscriptNamed(const std::string& path) {
    for (const core::Ref<HScript>& script : game().hscriptArray)
        if (script && script->origin == path) return script.get();
    return nullptr;
}

// Lua's own rule: a number, or a text that reads as one whole (blanks around allowed).
std::optional<double> numberOf(const std::string& s) {
    // The whole trimmed text must be a number: " 12 " gives 12, while "12abc" gives nothing.
    // Values that aren't finite are refused, so such a text stays text.
    const std::optional<double> value = core::Std::wholeFloat(core::StringTools::trim(s));
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Null is replaced by an empty text up front, so a missing colour never goes through toString.
flixel::util::FlxColor colorNamed(const core::Value& name) {
    return flixel::util::FlxColor(backend::CoolUtil::colorFromString(name.isNull() ? std::string() : name.toString()));
}

using Pass = core::Value (PlayState::*)(const std::string&, core::Args, bool, const core::Value&,
                                        const core::Value&);
using SetPass = void (PlayState::*)(const std::string&, const core::Value&, const core::Value&);

} // namespace

void MarvikLua::addScriptControlCallbacks() {
    llua::State& state = *lua;
    // The reference is weak because the local callbacks belong to this script: a strong one would
    // make the script own itself and never be released.
    core::WeakRef<MarvikLua> self(this);
    // The calling script's reported name ("unknown" for code text), for the skip lists.
    auto selfName = [self] { return self.get() ? self.get()->reportedName() : std::string(); };

    llua::Lua_helper::add_callback(state, "getRunningScripts", [](core::Args) -> core::Value {
        core::Value names = core::Value::array();
        for (const core::Ref<MarvikLua>& script : game().luaArray)
            if (script) names.push(script->scriptName);
        return names;
    });

    // Arguments from the script are the variable, its value, whether to skip the caller and a skip
    // list. Skipping falls back to false, so a script normally sets the variable on itself too.
    auto setter = [this, selfName](const char* name, SetPass pass) {
        addLocalCallback(name, [selfName, pass](core::Args a) -> core::Value {
            const core::Value skip = skipList(argAt(a, 3), flag(argAt(a, 2), false), selfName());
            (game().*pass)(text(argAt(a, 0)), argAt(a, 1), skip);
            return {};
        });
    };
    // Here skipping the caller falls back to true, so a broadcast made inside a script's own
    // function does not call that same function again by default. The result is a plain true;
    // whatever the called functions return is dropped.
    auto caller = [this, selfName](const char* name, Pass pass) {
        addLocalCallback(name, [selfName, pass](core::Args a) -> core::Value {
            const core::Value skip = skipList(argAt(a, 4), flag(argAt(a, 3), true), selfName());
            // The function's arguments have to come as an array; any other value means calling it
            // with none.
            const std::vector<core::Value> args =
                argAt(a, 1).isArray() ? argAt(a, 1).asArray().items.toVector() : std::vector<core::Value>();
            (game().*pass)(text(argAt(a, 0)), args, flag(argAt(a, 2), false), skip, argAt(a, 5));
            return true;
        });
    };
    setter("setOnScripts", &PlayState::setOnScripts);
    setter("setOnHScript", &PlayState::setOnHScript);
    setter("setOnLuas", &PlayState::setOnLuas);
    caller("callOnScripts", &PlayState::callOnScripts);
    caller("callOnLuas", &PlayState::callOnLuas);
    caller("callOnHScript", &PlayState::callOnHScript);

    llua::Lua_helper::add_callback(state, "callScript", [](core::Args a) -> core::Value {
        // Held as a Ref for the length of the call, since the function being run may itself remove
        // the script from luaArray.
        core::Ref<MarvikLua> script(runningLuaScript(argAt(a, 0)));
        if (!script) return {};
        const std::vector<core::Value> args =
            argAt(a, 2).isArray() ? argAt(a, 2).asArray().items.toVector() : std::vector<core::Value>();
        script->call(text(argAt(a, 1)), args);
        return {};
    });
    llua::Lua_helper::add_callback(state, "getGlobalFromScript", [](core::Args a) -> core::Value {
        MarvikLua* script = runningLuaScript(argAt(a, 0));
        // A stopped script can have lost its Lua state while its object still exists, so the state
        // is checked before it is touched.
        if (!script || !script->lua || !script->lua->isOpen()) return {};
        const std::string name = text(argAt(a, 1));
        // The type is checked before the value is fetched: numbers, texts and booleans are passed
        // across, and tables, functions and unset globals come back as null.
        switch (script->lua->globalType(name)) {
        case llua::State::Number:
            return script->lua->getGlobal(name);
        case llua::State::String: {
            const core::Value value = script->lua->getGlobal(name);
            // A text that reads as a number is returned as one, so a global holding "7" arrives as
            // 7.
            if (auto number = numberOf(value.toString())) return *number;
            return value;
        }
        case llua::State::Boolean:
            return script->lua->getGlobal(name);
        default:
            return {};
        }
    });
    llua::Lua_helper::add_callback(state, "setGlobalFromScript", [](core::Args a) -> core::Value {
        const std::optional<std::string> path = findScript(text(argAt(a, 0)));
        if (!path) return {};
        // Works on a copy of the array, whose Refs keep the loop valid and the scripts alive if a
        // set changes luaArray. Every script with this path gets the value, while
        // getGlobalFromScript reads only the first.
        const std::vector<core::Ref<MarvikLua>> scripts = game().luaArray;
        for (const core::Ref<MarvikLua>& script : scripts)
            if (script && script->scriptName == *path) script->set(text(argAt(a, 1)), argAt(a, 2));
        return {};
    });
    llua::Lua_helper::add_callback(state, "isRunning", [](core::Args a) -> core::Value {
        return runningLuaScript(argAt(a, 0)) != nullptr;
    });
    llua::Lua_helper::add_callback(state, "setVar", [](core::Args a) -> core::Value {
        // setVar and getVar both turn the name into text before using it as a key, so they meet on
        // the same entry.
        game().variables.asMap().set(core::Value(text(argAt(a, 0))), argAt(a, 1));
        return argAt(a, 1);
    });
    llua::Lua_helper::add_callback(state, "getVar", [](core::Args a) -> core::Value {
        return game().variables.asMap().get(core::Value(text(argAt(a, 0))));
    });

    llua::Lua_helper::add_callback(state, "addLuaScript", [](core::Args a) -> core::Value {
        const std::optional<std::string> path = findScript(text(argAt(a, 0)));
        if (!path) {
            reportRed("addLuaScript: Script doesn't exist!");
            return {};
        }
        // Passing true as the second argument skips this check and allows a second copy of the
        // same script.
        if (!flag(argAt(a, 1), false) && luaScriptNamed(*path)) {
            luaTrace("addLuaScript: The script \"" + *path + "\" is already running!");
            return {};
        }
        // The returned reference isn't kept, because the constructor itself adds the script to the
        // play state's luaArray.
        core::make<MarvikLua>(*path);
        return {};
    });
    llua::Lua_helper::add_callback(state, "addHScript", [](core::Args a) -> core::Value {
        const std::optional<std::string> path = findScript(text(argAt(a, 0)), ".hx");
        if (!path) {
            reportRed("addHScript: Script doesn't exist!");
            return {};
        }
        if (!flag(argAt(a, 1), false) && hscriptNamed(*path)) {
            luaTrace("addHScript: The script \"" + *path + "\" is already running!");
            return {};
        }
        game().initHScript(*path);
        return {};
    });
    llua::Lua_helper::add_callback(state, "removeLuaScript", [](core::Args a) -> core::Value {
        const std::string file = text(argAt(a, 0));
        if (!flag(argAt(a, 1), false)) {
            // A script whose code is running (the caller, or one up the chain of calls) is only
            // marked: its Lua state closes when its outermost call returns.
            if (core::Ref<MarvikLua> script{runningLuaScript(argAt(a, 0))}) {
                // The Ref in the condition keeps the object alive across stop, which is needed
                // because scriptName is still read afterwards.
                script->stop();
                core::trace("Closing script " + script->scriptName);
                return true;
            }
        }
        reportRed("removeLuaScript: Script " + file + " isn't running!");
        return false;
    });
    llua::Lua_helper::add_callback(state, "removeHScript", [](core::Args a) -> core::Value {
        const std::string file = text(argAt(a, 0));
        if (!flag(argAt(a, 1), false)) {
            const std::optional<std::string> path = findScript(file, ".hx");
            if (core::Ref<HScript> script{path ? hscriptNamed(*path) : nullptr}) {
                // Logged before destroy, so the message doesn't depend on what destroy leaves in
                // origin.
                core::trace("Closing script " + *script->origin);
                script->destroy();
                return true;
            }
        }
        reportRed("removeHScript: Script " + file + " isn't running!");
        return false;
    });

    addLocalCallback("getModSetting", [self](core::Args a) -> core::Value {
        std::string folder;
        // Without a folder argument the calling script's own mod folder is used, which is why this
        // is a local callback. A script that has none gets a red message and null.
        if (argAt(a, 1).isNull()) {
            if (!self.get() || !self.get()->modFolder) {
                reportRed("getModSetting: Argument #2 is null and script is not inside a packed Mod folder!");
                return {};
            }
            folder = *self.get()->modFolder;
        } else {
            folder = argAt(a, 1).toString();
        }
        return LuaUtils::getModSetting(text(argAt(a, 0)), folder);
    });
    llua::Lua_helper::add_callback(state, "debugPrint", [](core::Args a) -> core::Value {
        game().addTextToDebug(text(argAt(a, 0)), colorNamed(argAt(a, 1)).toInt());
        return {};
    });
    addLocalCallback("close", [self](core::Args) -> core::Value {
        MarvikLua* script = self.get();
        if (!script) return true;
        // Only raises the flag; the Lua state isn't closed here, because the script is still in
        // the middle of this very call.
        script->closed = true;
        core::trace("Closing script " + script->reportedName());
        return true;
    });
}

} // namespace quarvlua
