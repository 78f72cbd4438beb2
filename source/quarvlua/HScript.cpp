/*
 * Runs Haxe scripts, alone or attached to a Lua script, and lets the two sides call each other.
 * Constructing an HScript fills in its names through preset and then executes it at once. A Lua
 * script keeps at most one interpreter in its hscript field; runHaxeCode makes it on first use and
 * reuses it later, while runHaxeFunction needs it to exist. Calls give back a Call record:
 * executeCode traces failures itself, and executeFunction leaves them to its caller.
 */
#include "quarvlua/HScript.hpp"

#include "backend/Mods.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxBasic.hpp"
#include "lua/Lua_helper.hpp"
#include "quarvlua/CustomSubstate.hpp"
#include "quarvlua/ExtraFunctions.hpp"
#include "quarvlua/LuaUtils.hpp"
#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"

#include <algorithm>

namespace quarvlua {

namespace {
// Both colours are written unsigned and cast, because neither literal fits in an int32; white
// becomes -1.
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);
constexpr std::int32_t white = static_cast<std::int32_t>(0xFFFFFFFFu);

using core::Args;
using core::Value;

// An index past the end gives a null that is static, so the reference stays valid and callers can
// read optional arguments without counting them.
const Value& argAt(Args a, std::size_t i) {
    static const Value none;
    return i < a.size() ? a[i] : none;
}

std::string text(const Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

// Only display objects reach the display list; anything else counts as null.
core::Ref<flixel::FlxBasic> basicOf(const Value& v) {
    // The cast gives null for a value without an object as well as for an object of another class.
    auto* basic = dynamic_cast<flixel::FlxBasic*>(v.payload());
    return basic ? core::refOf(basic) : nullptr;
}

// Wraps a bare pointer in a counted reference for the script; a null pointer becomes the script's
// null.
Value objectValue(core::Object* o) {
    return o ? Value(core::refOf<core::Object>(o)) : Value();
}

// Without a line break, find returns npos and substr keeps the whole message.
std::string firstLine(const std::string& message) {
    return message.substr(0, message.find('\n'));
}

Value optionalBool(std::optional<bool> b) {
    return b ? Value(*b) : Value();
}

// The classes every script finds, by the names it knows them by; one not in this build is null.
constexpr std::pair<const char*, const char*> presetClasses[] = {
    {"FlxG", "flixel.FlxG"},
    {"FlxMath", "flixel.math.FlxMath"},
    {"FlxSprite", "flixel.FlxSprite"},
    {"FlxCamera", "flixel.FlxCamera"},
    {"QuarvCamera", "backend.QuarvCamera"},
    {"FlxTimer", "flixel.util.FlxTimer"},
    {"FlxTween", "flixel.tweens.FlxTween"},
    {"FlxEase", "flixel.tweens.FlxEase"},
    {"FlxColor", "quarvlua.CustomFlxColor"},
    {"Countdown", "backend.Countdown"},
    {"PlayState", "states.PlayState"},
    {"Paths", "backend.Paths"},
    {"Conductor", "backend.Conductor"},
    {"ClientPrefs", "backend.ClientPrefs"},
    {"Achievements", "backend.Achievements"},
    {"Character", "objects.Character"},
    {"Alphabet", "objects.Alphabet"},
    {"Note", "objects.Note"},
    {"CustomSubstate", "quarvlua.CustomSubstate"},
    {"FlxRuntimeShader", "flixel.addons.display.FlxRuntimeShader"},
    {"ShaderFilter", "openfl.filters.ShaderFilter"},
    {"StringTools", "StringTools"},
    {"FlxAnimate", "flxanimate.FlxAnimate"},
};

// Classes are tried first, so a class wins over an enum of the same name.
Value classOrEnum(const std::string& name) {
    Value found = core::Type::resolveClass(name);
    if (found.isNull()) found = core::Type::resolveEnum(name);
    return found;
}

// A Lua table of arguments arrives as a list; anything else as no arguments.
std::vector<Value> argumentList(const Value& v) {
    return v.isArray() ? v.asArray().items.toVector() : std::vector<Value>();
}
} // namespace

// Gives the mod folder a path lies in, but only if that mod is the current one or a global one.
// With "mymod" active, "mods/mymod/scripts/a.hx" gives "mymod". A path of one part, or one that
// starts elsewhere than in "mods", gives nothing.
std::optional<std::string> HScript::modFolderOf(const std::string& path) {
    std::vector<std::string> parts = core::StringTools::split(path, "/");
    if (parts.size() < 2 || parts[0] + "/" != "mods/") return std::nullopt;
    const std::string& folder = parts[1];
    const auto& globals = backend::Mods::getGlobalMods();
    if (folder == backend::Mods::currentModDirectory ||
        std::find(globals.begin(), globals.end(), folder) != globals.end())
        return folder;
    return std::nullopt;
}

HScript::HScript(MarvikLua* parent, const std::string& file, const core::Value& vars)
    : tea::SScript(file, false, false), varsToBring(vars) {
    // The parent, origin and mod folder are set before preset and execute, since preset publishes
    // parentLua and the running script can already ask for its mod settings.
    parentLua = parent;
    if (parent) {
        origin = parent->scriptName;
        modFolder = parent->modFolder;
    }
    // A script with a file of its own is named after that file instead of its parent. The parent's
    // mod folder is replaced only if the file lies in an active mod.
    if (!scriptFile.empty()) {
        origin = scriptFile;
        if (auto folder = modFolderOf(scriptFile)) modFolder = folder;
    }
    // The names must be in place before the script runs. It runs inside the constructor, so the
    // initHaxeModule functions have not yet assigned the new object to the parent's hscript at
    // that point.
    preset();
    execute();
}

void HScript::preset() {
    // The base names go in first, so a name set below replaces a base one that is spelled the
    // same.
    tea::SScript::preset();
    for (const auto& [name, path] : presetClasses)
        set(name, core::Type::resolveClass(path));
    // The play state may be gone by the time a function runs; each asks for it anew.
    auto game = [] { return states::PlayState::instance; };

    set("setVar", Value::function([game](Args a) -> Value {
            // Without a play state nothing is stored, but the value is returned either way, so the
            // call can stand inside an expression.
            if (states::PlayState* g = game())
                g->variables.asMap().set(Value(text(argAt(a, 0))), argAt(a, 1));
            return argAt(a, 1);
        }));
    set("getVar", Value::function([game](Args a) -> Value {
            // A variable that is missing and one that holds null both read as null.
            states::PlayState* g = game();
            const Value* v = g ? g->variables.asMap().find(Value(text(argAt(a, 0)))) : nullptr;
            return v ? *v : Value();
        }));
    set("removeVar", Value::function([game](Args a) -> Value {
            states::PlayState* g = game();
            return g && g->variables.asMap().remove(Value(text(argAt(a, 0))));
        }));
    set("debugPrint", Value::function([game](Args a) -> Value {
            const Value& colour = argAt(a, 1);
            if (states::PlayState* g = game())
                g->addTextToDebug(text(argAt(a, 0)), colour.isNull() ? white : colour.toInt());
            return {};
        }));
    // The functions that use this reference are stored in the script itself, so they hold it
    // weakly. get() gives null once the script is gone, and each use tests for that.
    core::WeakRef<HScript> self(this);
    set("getModSetting", Value::function([self, game](Args a) -> Value {
            // A folder given as second argument wins over the script's own mod folder. With
            // neither, the script gets null and a message on the debug display.
            std::optional<std::string> folder;
            if (!argAt(a, 1).isNull())
                folder = text(argAt(a, 1));
            else if (HScript* s = self.get())
                folder = s->modFolder;
            if (!folder) {
                if (states::PlayState* g = game())
                    g->addTextToDebug(
                        "getModSetting: Argument #2 is null and script is not inside a packed Mod folder!",
                        red);
                return {};
            }
            return LuaUtils::getModSetting(text(argAt(a, 0)), *folder);
        }));

    set("keyboardJustPressed", Value::function([](Args a) {
            return optionalBool(ExtraFunctions::keyboardJustPressed(text(argAt(a, 0))));
        }));
    set("keyboardPressed", Value::function([](Args a) {
            return optionalBool(ExtraFunctions::keyboardPressed(text(argAt(a, 0))));
        }));
    set("keyboardReleased", Value::function([](Args a) {
            return optionalBool(ExtraFunctions::keyboardReleased(text(argAt(a, 0))));
        }));
    set("anyGamepadJustPressed", Value::function([](Args a) {
            return Value(ExtraFunctions::anyGamepadJustPressed(text(argAt(a, 0))));
        }));
    set("anyGamepadPressed",
        Value::function([](Args a) { return Value(ExtraFunctions::anyGamepadPressed(text(argAt(a, 0)))); }));
    set("anyGamepadReleased",
        Value::function([](Args a) { return Value(ExtraFunctions::anyGamepadReleased(text(argAt(a, 0)))); }));
    // Same default as in the Lua callbacks: a missing second argument means the left stick.
    auto leftStick = [](Args a) { return argAt(a, 1).isNull() || argAt(a, 1).truthy(); };
    set("gamepadAnalogX", Value::function([leftStick](Args a) {
            return Value(ExtraFunctions::gamepadAnalogX(argAt(a, 0).toInt(), leftStick(a)));
        }));
    set("gamepadAnalogY", Value::function([leftStick](Args a) {
            return Value(ExtraFunctions::gamepadAnalogY(argAt(a, 0).toInt(), leftStick(a)));
        }));
    set("gamepadJustPressed", Value::function([](Args a) {
            return Value(ExtraFunctions::gamepadJustPressed(argAt(a, 0).toInt(), text(argAt(a, 1))));
        }));
    set("gamepadPressed", Value::function([](Args a) {
            return Value(ExtraFunctions::gamepadPressed(argAt(a, 0).toInt(), text(argAt(a, 1))));
        }));
    set("gamepadReleased", Value::function([](Args a) {
            return Value(ExtraFunctions::gamepadReleased(argAt(a, 0).toInt(), text(argAt(a, 1))));
        }));
    set("keyJustPressed",
        Value::function([](Args a) { return Value(ExtraFunctions::keyJustPressed(text(argAt(a, 0)))); }));
    set("keyPressed",
        Value::function([](Args a) { return Value(ExtraFunctions::keyPressed(text(argAt(a, 0)))); }));
    set("keyReleased",
        Value::function([](Args a) { return Value(ExtraFunctions::keyReleased(text(argAt(a, 0)))); }));

    set("createGlobalCallback", Value::function([game](Args a) -> Value {
            const std::string name = text(argAt(a, 0));
            Value fn = argAt(a, 1);
            if (states::PlayState* g = game()) {
                // Reaches the Lua scripts that are in luaArray now, skipping empty entries,
                // scripts without a state and closed ones. Each callback holds its own copy of fn.
                for (std::size_t i = 0; i < g->luaArray.size(); ++i) {
                    MarvikLua* script = g->luaArray[i].get();
                    if (!script || !script->lua || script->closed) continue;
                    llua::Lua_helper::add_callback(*script->lua, name,
                                                   [fn](Args args) { return fn.call(args); });
                }
            }
            // Recorded even without a play state, so the function is kept by name although no Lua
            // script received it above.
            MarvikLua::customFunctions.asMap().set(Value(name), fn);
            return {};
        }));
    set("createCallback", Value::function([self](Args a) -> Value {
            const std::string name = text(argAt(a, 0));
            Value fn = argAt(a, 1);
            // A third argument that is missing or is no Lua script falls back to the parent. A
            // script without a parent must therefore name its target, or the call only traces an
            // error.
            auto* target = dynamic_cast<MarvikLua*>(argAt(a, 2).payload());
            if (!target) {
                HScript* s = self.get();
                target = s ? s->parentLua : nullptr;
            }
            if (!target) {
                MarvikLua::luaTrace("createCallback (" + name + "): 3rd argument is null", false, false, red);
                return {};
            }
            // The lambda holds fn by value, so the function stays alive after this call has
            // returned.
            target->addLocalCallback(name, [fn](Args args) { return fn.call(args); });
            return {};
        }));
    set("addHaxeLibrary", Value::function([self](Args a) -> Value {
            HScript* s = self.get();
            if (!s) return {};
            try {
                const std::string cls = text(argAt(a, 0));
                const std::string pkg = text(argAt(a, 1));
                // "FlxText" with package "flixel.text" resolves "flixel.text.FlxText" and is set
                // as "FlxText"; without a package the name is resolved as it stands. Only classes
                // are looked up here, while the Lua version tries enums too.
                s->set(cls, core::Type::resolveClass(pkg.empty() ? cls : pkg + "." + cls));
            } catch (const std::exception& e) {
                const std::string message = firstLine(e.what());
                const std::string where = s->origin.value_or("");
                if (MarvikLua* parent = s->parentLua) {
                    // The parent is made the last called script before tracing, so the message is
                    // reported on its behalf and can name the function it was in.
                    MarvikLua::lastCalledScript = parent;
                    MarvikLua::luaTrace(where + ":" + parent->lastCalledFunction + " - " + message, false,
                                        false, red);
                } else {
                    MarvikLua::luaTrace(where + " - " + message, true, false, red);
                }
            }
            return {};
        }));

    set("parentLua", objectValue(parentLua));
    set("this", objectValue(this));
    // Unlike the functions above, which ask for the play state on each call, this value is taken
    // once: the script's game stays the one that existed when preset ran, or null. The special
    // object is set only when there is one, because its instancesExclude list is read.
    states::PlayState* playState = game();
    set("game", objectValue(playState));
    if (playState) setSpecialObject(objectValue(playState), false, playState->instancesExclude);
    set("buildTarget", MarvikLua::getBuildTarget());
    set("customSubstate", objectValue(CustomSubstate::instance));
    set("customSubstateName", CustomSubstate::name);
    set("Function_Stop", MarvikLua::Function_Stop);
    set("Function_Continue", MarvikLua::Function_Continue);
    set("Function_StopLua", MarvikLua::Function_StopLua);
    set("Function_StopHScript", MarvikLua::Function_StopHScript);
    set("Function_StopAll", MarvikLua::Function_StopAll);

    set("add", Value::function([game](Args a) -> Value {
            // Something that is no display object reaches the play state as null, here and in the
            // functions below that place or remove objects.
            if (states::PlayState* g = game()) g->add(basicOf(argAt(a, 0)));
            return {};
        }));
    set("addBehindGF", Value::function([game](Args a) -> Value {
            if (states::PlayState* g = game()) g->addBehindGF(basicOf(argAt(a, 0)));
            return {};
        }));
    set("addBehindDad", Value::function([game](Args a) -> Value {
            if (states::PlayState* g = game()) g->addBehindDad(basicOf(argAt(a, 0)));
            return {};
        }));
    set("addBehindBF", Value::function([game](Args a) -> Value {
            if (states::PlayState* g = game()) g->addBehindBF(basicOf(argAt(a, 0)));
            return {};
        }));
    set("insert", Value::function([game](Args a) -> Value {
            // The position comes first and the object second.
            if (states::PlayState* g = game()) g->insert(argAt(a, 0).toInt(), basicOf(argAt(a, 1)));
            return {};
        }));
    set("remove", Value::function([game](Args a) -> Value {
            if (states::PlayState* g = game()) g->remove(basicOf(argAt(a, 0)), argAt(a, 1).truthy());
            return {};
        }));

    // A name is read under its trimmed form, so " c " brings c with whatever the record has as c.
    if (varsToBring.isObject()) {
        // The caller's variables are set last, so one named like a preset entry, such as "game",
        // replaces it for this script.
        for (const std::string& key : varsToBring.keys()) {
            const std::string name = core::StringTools::trim(key);
            set(name, varsToBring.get(name));
        }
    }
    // Dropped after use, so the script doesn't hold on to the caller's record and its values.
    varsToBring = {};
}

void HScript::implement(MarvikLua& funk) {
    // The callbacks capture a bare pointer, so they are valid only as long as funk itself lives.
    // They are registered on that same script.
    MarvikLua* self = &funk;
    funk.addLocalCallback("runHaxeCode", [self](Args a) -> Value {
        // Runs the code before the named function is looked up, so that function may be one the
        // code has just defined.
        initHaxeModuleCode(*self, text(argAt(a, 0)), argAt(a, 1));
        // A counted copy keeps the interpreter alive during the call, even if the parent's field
        // changes meanwhile.
        core::Ref<HScript> hs = self->hscript;
        if (!hs) return {};
        const Value& fn = argAt(a, 2);
        // No function name gives no result and no trace, and the value of the code itself is
        // returned further down. A named function that is unknown or fails ends there as well,
        // after its trace.
        std::optional<Call> result = hs->executeCode(
            fn.isNull() ? std::nullopt : std::optional<std::string>(text(fn)), argumentList(argAt(a, 3)));
        if (result) {
            static const Value types =
                Value::array({core::Type::resolveClass("Bool"), core::Type::resolveClass("Int"),
                              core::Type::resolveClass("Float"), core::Type::resolveClass("String"),
                              core::Type::resolveClass("Array")});
            // Null, the basic types and arrays go back to Lua from a named function; an object of
            // another class becomes null.
            if (result->returnValue.isNull() || LuaUtils::isOfTypes(result->returnValue, types))
                return result->returnValue;
            return {};
        }
        return hs->returnValue;
    });
    funk.addLocalCallback("runHaxeFunction", [self](Args a) -> Value {
        core::Ref<HScript> hs = self->hscript;
        const Value& fn = argAt(a, 0);
        // runHaxeCode or initHaxeModule must have made the interpreter first. A missing
        // interpreter or name raises an error instead of a trace.
        if (!hs || fn.isNull()) throw core::Error(core::Error::NullObjectReference);
        std::optional<Call> result = hs->executeFunction(text(fn), argumentList(argAt(a, 1)));
        // A failed call always gives null. Only the first exception is traced, and only its first
        // line; the emptiness test guards front().
        if (!result || !result->succeeded) {
            if (result && !result->exceptions.empty())
                MarvikLua::luaTrace("ERROR (" + hs->origin.value_or("") + ": " + result->calledFunction +
                                        ") - " + firstLine(result->exceptions.front().message()),
                                    false, false, red);
            return {};
        }
        return result->returnValue;
    });
    funk.addLocalCallback("addHaxeLibrary", [self](Args a) -> Value {
        const std::string cls = text(argAt(a, 0));
        const std::string pkg = text(argAt(a, 1));
        const Value found = classOrEnum(pkg.empty() ? cls : pkg + "." + cls);
        if (found.isNull()) return {};
        // Set globally even when this Lua script has no interpreter yet. An existing interpreter
        // also gets the name directly, and an error there is traced without undoing the global
        // entry.
        tea::SScript::globalVariables().set(cls, found);
        if (core::Ref<HScript> hs = self->hscript) {
            try {
                hs->set(cls, found);
            } catch (const std::exception& e) {
                MarvikLua::luaTrace(hs->origin.value_or("") + ":" + self->lastCalledFunction + " - " +
                                        e.what(),
                                    false, false, red);
            }
        }
        return {};
    });
}

// Makes an interpreter with empty code, so it holds just the preset names. One that already exists
// is left as it is.
void HScript::initHaxeModule(MarvikLua& parent) {
    if (parent.hscript) return;
    core::trace("initializing haxe interp for: " + parent.scriptName);
    parent.hscript = core::make<HScript>(&parent, "");
}

void HScript::initHaxeModuleCode(MarvikLua& parent, const std::string& code, const core::Value& vars) {
    // The first code is handed to the constructor, which runs it after preset has set vars. Later
    // code runs with doString in the same interpreter, so names defined earlier are still there.
    if (!parent.hscript) {
        core::trace("initializing haxe interp for: " + parent.scriptName);
        parent.hscript = core::make<HScript>(&parent, code, vars);
        return;
    }
    core::Ref<HScript> hs = parent.hscript;
    hs->doString(code);
    // A parsing error can only be shown when there is a play state to show it on.
    if (hs->parsingException && states::PlayState::instance)
        states::PlayState::instance->addTextToDebug(
            "ERROR ON LOADING (" + hs->origin.value_or("") + "): " + hs->parsingException->message(), red);
}

std::optional<tea::SScript::Call> HScript::executeCode(const std::optional<std::string>& funcToRun,
                                                       core::Args funcArgs) {
    if (!funcToRun) return std::nullopt;
    const std::string name = origin.value_or("");
    // Checked before the call, so an unknown function gets a message of its own instead of an
    // exception.
    if (!exists(*funcToRun)) {
        MarvikLua::luaTrace(name + " - No HScript function named: " + *funcToRun, false, false, red);
        return std::nullopt;
    }
    Call result = call(*funcToRun, funcArgs);
    // Only a successful call is handed back. A failure is traced here and becomes nullopt, so
    // callers can't tell it from a function that doesn't exist.
    if (result.succeeded) return result;
    if (!result.exceptions.empty()) {
        const std::string text = result.exceptions.front().message();
        // With a Lua parent the message also names the Lua function called last, which tells where
        // the Haxe call came from.
        if (parentLua)
            MarvikLua::luaTrace(name + ":" + parentLua->lastCalledFunction + " - " + text, false, false, red);
        else
            MarvikLua::luaTrace(name + " - " + text, true, false, red);
    }
    return std::nullopt;
}

// Returns the Call as it is, failed or not, with no check that the function exists and no trace;
// the caller has to look at succeeded and exceptions.
std::optional<tea::SScript::Call> HScript::executeFunction(const std::optional<std::string>& funcToRun,
                                                           core::Args funcArgs) {
    if (!funcToRun) return std::nullopt;
    return call(*funcToRun, funcArgs);
}

// The parent pointer is cleared before the base is torn down, so a script function that still runs
// sees no parent instead of an old one.
void HScript::destroy() {
    origin.reset();
    parentLua = nullptr;
    tea::SScript::destroy();
}

} // namespace quarvlua

namespace {

core::Value textOrNull(const std::optional<std::string>& text) {
    return text ? core::Value(*text) : core::Value();
}

// Turns the result into a plain record for scripts, with each exception reduced to its message. No
// call at all becomes null.
core::Value callRecord(const std::optional<tea::SScript::Call>& call) {
    if (!call) return {};
    core::Value errors = core::Value::array();
    for (const core::Error& e : call->exceptions)
        errors.push(e.message());
    return core::Value::object({{"succeeded", call->succeeded},
                                {"returnValue", call->returnValue},
                                {"exceptions", errors},
                                {"calledFunction", call->calledFunction}});
}

std::vector<core::Value> listOf(const core::Value& v) {
    return v.isArray() ? v.asArray().items.toVector() : std::vector<core::Value>();
}

// Null stays "no name", which makes both execute methods return at once without calling anything.
std::optional<std::string> nameOf(const core::Value& v) {
    return v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
}

} // namespace

// No constructor for scripts: a script must not open files by naming them as scripts.
REFLECT(quarvlua::HScript, "quarvlua.HScript", tea::SScript)
    .property("origin", [](quarvlua::HScript& s) { return textOrNull(s.origin); })
    .property("modFolder", [](quarvlua::HScript& s) { return textOrNull(s.modFolder); })
    .property("parentLua",
              [](quarvlua::HScript& s) {
                  return s.parentLua ? core::Value(core::refOf<core::Object>(s.parentLua)) : core::Value();
              })
    .method("executeCode",
            [](quarvlua::HScript& s, const core::Value& name, const core::Value& args) {
                // The list is a named local, so the argument values last for the whole call.
                const std::vector<core::Value> list = listOf(args);
                return callRecord(s.executeCode(nameOf(name), list));
            })
    .method("executeFunction", [](quarvlua::HScript& s, const core::Value& name, const core::Value& args) {
        const std::vector<core::Value> list = listOf(args);
        return callRecord(s.executeFunction(nameOf(name), list));
    });
