/*
 * Runs the play state's Lua and HScript scripts, which live in luaArray and hscriptArray. The
 * start functions turn a name into a path and build the script; hooks then reach it through
 * callOnScripts, which runs the Lua pass first and moves on to HScript only if the Lua result is
 * null or an excluded value. Scripts may start or remove others while a hook runs, so the passes
 * hold references and check the lists as they go. Script errors end up as on-screen lines through
 * addTextToDebug. destroyScripts ends the Lua side before the HScript side. The rest looks up
 * tagged objects, caches shader sources by name and places objects in the display list.
 */
#include "states/PlayState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/display/FlxRuntimeShader.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "quarvlua/DebugLuaText.hpp"
#include "quarvlua/HScript.hpp"
#include "quarvlua/MarvikLua.hpp"

#include <algorithm>

// The play state's side of its scripts: finding and starting them, the hook passes and their
// return protocol, variable pushes, script message lines and the helpers scripts lean on.

namespace states {

namespace {

using quarvlua::HScript;
using quarvlua::MarvikLua;

// The constant does not fit a signed 32-bit integer, so the cast keeps its bits and gives -65536,
// which addTextToDebug hands on to FlxColor as opaque red.
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);

// The markers as shared values: comparing and returning them allocates nothing.
const core::Value& continueMarker() {
    // A function-local static is built at the first call, so it does not depend on the order in
    // which static objects elsewhere are initialised.
    static const core::Value value(MarvikLua::Function_Continue);
    return value;
}
const core::Value& stopLuaMarker() {
    static const core::Value value(MarvikLua::Function_StopLua);
    return value;
}
const core::Value& stopHScriptMarker() {
    static const core::Value value(MarvikLua::Function_StopHScript);
    return value;
}
const core::Value& stopAllMarker() {
    static const core::Value value(MarvikLua::Function_StopAll);
    return value;
}

// Whether a list of values holds `value`; a missing list holds only the continue marker when
// `continueByDefault` (the Lua pass's default), nothing otherwise.
bool listed(const core::Value& list, const core::Value& value, bool continueByDefault) {
    if (!list.isArray()) return continueByDefault && value == continueMarker();
    for (const core::Value& entry : list.asArray().items)
        if (entry == value) return true;
    return false;
}

// A missing list names nobody, so a caller that passes no exclusions reaches every script. Entries
// that are not strings are skipped, and the match is exact, including case.
bool namedIn(const core::Value& names, const std::string& name) {
    if (!names.isArray()) return false;
    for (const core::Value& entry : names.asArray().items)
        if (entry.isString() && entry.asString() == name) return true;
    return false;
}

// A message up to and including its first line break.
std::string firstLine(const std::string& message) {
    // The break itself is kept: "a\nb" gives "a\n", while text without a break comes back whole.
    const std::size_t pos = message.find('\n');
    return pos == std::string::npos ? message : message.substr(0, pos + 1);
}

// The path is resolved only for the disk check. Callers go on using the unresolved form, which is
// also the form scripts are compared by.
bool isFile(const std::string& path) {
    const std::string disk = flixel::system::ContentRoot::resolve(path);
    return core::FileSystem::exists(disk) && !core::FileSystem::isDirectory(disk);
}

bool isFolder(const std::string& path) {
    return core::FileSystem::isDirectory(flixel::system::ContentRoot::resolve(path));
}

// The mod copy of a file, else its copy under the shared assets; empty when neither exists.
std::string scriptPath(const std::string& name) {
    // The path returned here is what startLuasNamed compares with scriptName and what
    // startHScriptsNamed looks up in the global map. Changing its form would break both duplicate
    // checks.
    std::string path = backend::Paths::modFolders(name);
    if (!isFile(path)) path = "assets/shared/" + name;
    return isFile(path) ? path : std::string();
}

void shaderWarning(const std::string& text) {
    if (flixel::FlxG::log)
        flixel::FlxG::log->warn(text);
    else
        core::logWarn(text);
}

} // namespace

// ---- hook passes

core::Value PlayState::callOnLuas(const std::string& funcToCall, core::Args args, bool ignoreStops,
                                  const core::Value& exclusions, const core::Value& excludeValues) {
    // The result starts as the continue marker and is replaced by each later value that is neither
    // null nor excluded, so the last meaningful answer wins. With returns of 5, null and 7 the
    // pass gives 7.
    core::Value result = continueMarker();
    std::vector<MarvikLua*> closedScripts;
    // Holding each script while it runs: a hook may remove it from the list, or start others.
    core::Ref<MarvikLua> script;
    // The size is read again on each turn, so a script that a hook appends still gets this same
    // call.
    for (std::size_t i = 0; i < luaArray.size(); ++i) {
        script = luaArray[i];
        if (!script) continue;
        if (script->closed) {
            closedScripts.push_back(script.get());
            continue;
        }
        if (namedIn(exclusions, script->scriptName)) continue;
        core::Value value = script->call(funcToCall, args);
        // Only the Lua and all stop markers end this pass. The HScript stop marker is stored as an
        // ordinary result while later Lua scripts still run; if it survives, callOnScripts returns
        // it without starting the HScript pass. With ignoreStops set, a stop marker is likewise
        // just a value.
        if ((value == stopLuaMarker() || value == stopAllMarker()) && !listed(excludeValues, value, true) &&
            !ignoreStops) {
            result = std::move(value);
            break;
        }
        if (!value.isNull() && !listed(excludeValues, value, true)) result = std::move(value);
        // The hook may have closed its own script. Removal waits until the loop is over, because
        // erasing here would shift the next script into a slot already passed. A script that
        // closes itself and also stops the pass is picked up by the closed check of a later pass.
        if (script->closed) closedScripts.push_back(script.get());
    }
    if (!closedScripts.empty()) {
        // The held reference keeps the last one alive until the erase is done.
        std::vector<core::Ref<MarvikLua>> leaving;
        for (MarvikLua* gone : closedScripts) {
            // The collected pointers are compared but not followed until the list is known to hold
            // them, since a hook may have dropped the script meanwhile.
            auto it = std::find_if(luaArray.begin(), luaArray.end(),
                                   [gone](const auto& s) { return s.get() == gone; });
            if (it == luaArray.end()) continue;
            // A script that closed itself while its own code is still running (its main chunk, a
            // hook that called back into this pass) stays listed until that code has returned:
            // while it loads, the list holds the only reference to it.
            if (gone->lua && gone->lua->callDepth() > 0) continue;
            leaving.push_back(*it);
            luaArray.erase(it);
        }
    }
    return result;
}

core::Value PlayState::callOnHScript(const std::string& funcToCall, core::Args args, bool ignoreStops,
                                     const core::Value& exclusions, const core::Value& excludeValues) {
    core::Value result = continueMarker();
    // The count is fixed up front, unlike in the Lua pass, so HScripts started by a hook wait for
    // the next call. The index check inside the loop covers a hook that shrinks the list.
    const std::size_t count = hscriptArray.size();
    if (count < 1) return result;
    // The continue marker never counts here, whatever list the caller passed.
    auto ignored = [&](const core::Value& value) {
        return value == continueMarker() || listed(excludeValues, value, false);
    };
    core::Ref<HScript> script;
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= hscriptArray.size()) continue;
        script = hscriptArray[i];
        if (!script || !script->exists(funcToCall)) continue;
        // Exclusion goes by origin here, and a script without one cannot be excluded.
        if (script->origin && namedIn(exclusions, *script->origin)) continue;
        tea::SScript::Call call = script->call(funcToCall, args);
        // A failed call shows at most its first exception, cut to one line, and adds nothing to
        // the result; the remaining scripts still run.
        if (!call.succeeded) {
            if (!call.exceptions.empty())
                addTextToDebug("ERROR (" + call.calledFunction + ") - " +
                                   firstLine(call.exceptions.front().message()),
                               red);
            continue;
        }
        core::Value& value = call.returnValue;
        if ((value == stopHScriptMarker() || value == stopAllMarker()) && !ignored(value) && !ignoreStops) {
            result = std::move(value);
            break;
        }
        if (!value.isNull() && !ignored(value)) result = std::move(value);
    }
    return result;
}

// By default the Lua pass's continue marker counts as excluded, which lets the HScript pass run. A
// caller's own excludeValues list replaces that default, so it must contain the continue marker
// itself, or the untouched Lua result is returned and no HScript is called.
core::Value PlayState::callOnScripts(const std::string& funcToCall, core::Args args, bool ignoreStops,
                                     const core::Value& exclusions, const core::Value& excludeValues) {
    core::Value result = callOnLuas(funcToCall, args, ignoreStops, exclusions, excludeValues);
    if (!result.isNull() && !listed(excludeValues, result, true)) return result;
    return callOnHScript(funcToCall, args, ignoreStops, exclusions, excludeValues);
}

void PlayState::setOnLuas(const std::string& variable, const core::Value& value,
                          const core::Value& exclusions) {
    for (std::size_t i = 0; i < luaArray.size(); ++i) {
        MarvikLua* script = luaArray[i].get();
        if (!script || namedIn(exclusions, script->scriptName)) continue;
        script->set(variable, value);
    }
}

void PlayState::setOnHScript(const std::string& variable, const core::Value& value,
                             const core::Value& exclusions) {
    for (std::size_t i = 0; i < hscriptArray.size(); ++i) {
        HScript* script = hscriptArray[i].get();
        if (!script || (script->origin && namedIn(exclusions, *script->origin))) continue;
        // The name is recorded once however many scripts receive it, and not at all when no script
        // does.
        if (std::find(instancesExclude.begin(), instancesExclude.end(), variable) == instancesExclude.end())
            instancesExclude.push_back(variable);
        script->set(variable, value);
    }
}

void PlayState::setOnScripts(const std::string& variable, const core::Value& value,
                             const core::Value& exclusions) {
    setOnLuas(variable, value, exclusions);
    setOnHScript(variable, value, exclusions);
}

// ---- starting scripts

bool PlayState::startLuasNamed(const std::string& luaFile) {
    // Returns false when no file is found or a listed script already has this path. True means
    // only that a start was made, not that the script ran without errors.
    const std::string path = scriptPath(luaFile);
    if (path.empty()) return false;
    for (const core::Ref<MarvikLua>& script : luaArray)
        if (script && script->scriptName == path) return false;
    // The new reference is not kept here, so entering luaArray is left to the script's own
    // construction.
    core::make<MarvikLua>(path);
    return true;
}

// Already loaded scripts are recognised through the global script map, keyed by path, rather than
// through hscriptArray. True is returned even if initHScript then reports an error and discards
// the script.
bool PlayState::startHScriptsNamed(const std::string& scriptFile) {
    const std::string path = scriptPath(scriptFile);
    if (path.empty()) return false;
    if (tea::SScript::global().asMap().exists(core::Value(path))) return false;
    initHScript(path);
    return true;
}

void PlayState::startCharacterScripts(const std::string& name) {
    startLuasNamed("characters/" + name + ".lua");
    startHScriptsNamed("characters/" + name + ".hx");
}

void PlayState::initHScript(const std::string& file) {
    try {
        auto newScript = core::make<HScript>(nullptr, file);
        if (newScript->parsingException) {
            addTextToDebug("ERROR ON LOADING: " + newScript->parsingException->message(), red);
            newScript->destroy();
            return;
        }
        // Listed before onCreate runs, so hook passes and variable pushes made from within
        // onCreate reach this script too. Each failure path below therefore has to take it out
        // again.
        hscriptArray.push_back(newScript);
        // Having no onCreate is not an error: the script stays listed for later hooks.
        if (!newScript->exists("onCreate")) return;
        tea::SScript::Call call = newScript->call("onCreate");
        if (call.succeeded) {
            core::trace("initialized tea interp successfully: " + file);
            return;
        }
        for (const core::Error& e : call.exceptions)
            addTextToDebug("ERROR (" + file + ": onCreate) - " + firstLine(e.message()), red);
        newScript->destroy();
        std::erase(hscriptArray, newScript);
        core::trace("failed to initialize tea interp!!! (" + file + ")");
    } catch (const std::exception& e) {
        const std::string message = dynamic_cast<const core::Error*>(&e)
                                        ? static_cast<const core::Error&>(e).message()
                                        : std::string(e.what());
        addTextToDebug("ERROR - " + firstLine(message), red);
        // The local reference is gone once the exception leaves the try block, so a script that
        // got as far as registering is found again by its path, then destroyed and unlisted.
        core::Ref<HScript> registered =
            tea::SScript::global().asMap().get(core::Value(file)).instance<HScript>();
        if (registered) {
            registered->destroy();
            std::erase(hscriptArray, registered);
        }
    }
}

// Starts whatever the folders hold without the duplicate checks of the named starts. The extension
// is compared in lower case, so "Intro.LUA" counts, but the path keeps the name's own spelling.
void PlayState::startScriptsInFolder(const std::string& folder) {
    for (const std::string& dir : backend::Mods::directoriesWithFile("assets/shared/", folder)) {
        if (!isFolder(dir)) continue;
        const std::string base = dir.ends_with("/") ? dir : dir + "/";
        for (const std::string& name :
             core::FileSystem::readDirectory(flixel::system::ContentRoot::resolve(base))) {
            const std::string lower = core::StringTools::toLowerCase(name);
            if (lower.ends_with(".lua")) core::make<MarvikLua>(base + name);
            if (lower.ends_with(".hx")) initHScript(base + name);
        }
    }
}

void PlayState::startStageScripts() {
    startLuasNamed("stages/" + curStage + ".lua");
    startHScriptsNamed("stages/" + curStage + ".hx");
}

void PlayState::startNoteTypeAndEventScripts() {
    // Stands in for a list that was not created, so the loops below simply do nothing.
    static const std::vector<std::string> none;
    const std::vector<std::string>& types = noteTypes ? *noteTypes : none;
    const std::vector<std::string>& events = eventsPushed ? *eventsPushed : none;
    // All Lua scripts start before any HScript, and within each language note types come before
    // events.
    for (const std::string& type : types)
        startLuasNamed("custom_notetypes/" + type + ".lua");
    for (const std::string& event : events)
        startLuasNamed("custom_events/" + event + ".lua");
    for (const std::string& type : types)
        startHScriptsNamed("custom_notetypes/" + type + ".hx");
    for (const std::string& event : events)
        startHScriptsNamed("custom_events/" + event + ".hx");
}

void PlayState::destroyScripts() {
    // The lists stay whole until the pass ends, so every onDestroy still finds the others; the
    // copies are what the passes walk, whatever a hook does to the lists.
    const std::vector<core::Ref<MarvikLua>> luas = luaArray;
    for (const core::Ref<MarvikLua>& script : luas) {
        if (!script) continue;
        script->call("onDestroy");
        script->stop();
    }
    luaArray.clear();
    MarvikLua::customFunctions.asMap().clear();
    const std::vector<core::Ref<HScript>> hscripts = hscriptArray;
    for (const core::Ref<HScript>& script : hscripts) {
        if (!script) continue;
        if (script->exists("onDestroy")) script->call("onDestroy");
        script->destroy();
    }
    hscriptArray.clear();
}

// ---- script messages

void PlayState::addTextToDebug(const std::string& text, std::int32_t color) {
    core::println(text);
    if (!luaDebugGroup) return;
    core::Ref<quarvlua::DebugLuaText> line;
    // A dead line is reused before a new one is made, so the group grows only when all its lines
    // are alive.
    for (const auto& member : luaDebugGroup->members) {
        if (member && !member->alive) {
            line = member;
            break;
        }
    }
    const bool reused = static_cast<bool>(line);
    if (reused)
        line->revive();
    else
        line = core::make<quarvlua::DebugLuaText>();
    line->set_text(text);
    line->set_color(flixel::util::FlxColor(color));
    line->disableTime = 6;
    line->set_alpha(1);
    // The newest line ends at y 10 and pushes the others down. With a height of 16 it starts at -8
    // and the shift is 18. A reused line is already in the group and alive, so the loop moves it
    // to 10; a new one is moved by hand and added after the loop, or it would be shifted twice.
    line->setPosition(10, 8 - line->height);
    const double shift = line->height + 2;
    if (!reused) line->set_y(line->y + shift);
    for (const auto& member : luaDebugGroup->members)
        if (member && member->alive) member->set_y(member->y + shift);
    if (!reused) luaDebugGroup->add(line);
}

// ---- tagged objects, shaders, display order

core::Ref<flixel::FlxSprite> PlayState::getLuaObject(const std::string& tag, bool text) {
    // Sprites win over variables with the same tag, and texts are consulted between them only on
    // request. The first hit decides: if it is not a sprite, the later maps are not tried.
    const core::Value* found = modchartSprites.asMap().findText(tag);
    if (!found && text) found = modchartTexts.asMap().findText(tag);
    if (!found) found = variables.asMap().findText(tag);
    return found ? found->instance<flixel::FlxSprite>() : nullptr;
}

// Returns true when the sources are in runtimeShaders, whether loaded now or earlier, and false
// when shaders are switched off or no folder has either file. The second parameter is ignored.
bool PlayState::initLuaShader(const std::string& name, int) {
    if (!backend::ClientPrefs::data->shaders) return false;
    if (runtimeShaders.asMap().findText(name)) {
        shaderWarning("Shader " + name + " was already initialized!");
        return true;
    }
    std::vector<std::string> folders;
    auto addFolder = [&](const std::string& folder) {
        if (isFolder(folder)) folders.push_back(folder);
    };
    // The order of these calls is the search order: shared assets, global mods, the common mods
    // folder, then the current mod.
    addFolder("assets/shared/shaders/");
    for (const std::string& mod : backend::Mods::globalMods)
        addFolder("mods/" + mod + "/shaders/");
    addFolder("mods/shaders/");
    if (!backend::Mods::currentModDirectory.empty())
        addFolder("mods/" + backend::Mods::currentModDirectory + "/shaders/");
    for (const std::string& folder : folders) {
        const std::string frag = folder + name + ".frag";
        const std::string vert = folder + name + ".vert";
        const bool hasFrag = isFile(frag), hasVert = isFile(vert);
        // One of the two files is enough, and the first folder with either one settles the search.
        // If the shared folder has only glow.vert and a mod has glow.frag, the pair becomes null
        // and the shared vert; halves are not mixed across folders.
        if (!hasFrag && !hasVert) continue;
        auto read = [](const std::string& path) -> core::Value {
            auto text = core::FileSystem::getContent(flixel::system::ContentRoot::resolve(path));
            return text ? core::Value(*text) : core::Value();
        };
        runtimeShaders.asMap().set(
            core::Value(name),
            core::Value::array({hasFrag ? read(frag) : core::Value(), hasVert ? read(vert) : core::Value()}));
        return true;
    }
    addTextToDebug("Missing shader " + name + " .frag AND .vert files!", red);
    return false;
}

core::Ref<flixel::addons::display::FlxRuntimeShader> PlayState::createRuntimeShader(const std::string& name) {
    using flixel::addons::display::FlxRuntimeShader;
    if (!backend::ClientPrefs::data->shaders) return core::make<FlxRuntimeShader>();
    // Checking the cache first keeps repeated creation from triggering the "already initialized"
    // warning in initLuaShader.
    if (!runtimeShaders.asMap().findText(name) && !initLuaShader(name)) {
        shaderWarning("Shader " + name + " is missing!");
        return core::make<FlxRuntimeShader>();
    }
    const core::Value pair = runtimeShaders.asMap().get(core::Value(name));
    // Index 0 is the fragment source and index 1 the vertex source, in the order initLuaShader
    // stores them. A null half is passed on as an empty string.
    const core::Value frag = pair.at(0), vert = pair.at(1);
    return core::make<FlxRuntimeShader>(frag.isString() ? frag.asString() : std::string(),
                                        vert.isString() ? vert.asString() : std::string());
}

// Inserting at the group's own index moves the group one place up, and since members draw in list
// order the object appears behind it. With the group at 3, the object takes 3 and the group
// becomes 4. A null group is treated like one that is not listed.
void PlayState::addBehind(const core::Ref<flixel::FlxBasic>& obj, const flixel::FlxBasic* group) {
    const int index = group ? indexOf(group) : -1;
    // A group taken out of the display list leaves nothing to stand behind: the object goes last.
    if (index < 0)
        add(obj);
    else
        insert(index, obj);
}

void PlayState::addBehindGF(const core::Ref<flixel::FlxBasic>& obj) {
    addBehind(obj, gfGroup.get());
}

void PlayState::addBehindBF(const core::Ref<flixel::FlxBasic>& obj) {
    addBehind(obj, boyfriendGroup.get());
}

void PlayState::addBehindDad(const core::Ref<flixel::FlxBasic>& obj) {
    addBehind(obj, dadGroup.get());
}

} // namespace states
