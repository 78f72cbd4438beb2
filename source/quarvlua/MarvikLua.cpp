/*
 * Runs one Lua script from load to close and carries calls between it and the game. Construction
 * opens the state, sets globals, registers the host functions, runs the main chunk and then
 * onCreate; later hooks go through call, which turns failures into traces and an absent result
 * into Function_Continue. A script may stop itself while running, so closing is split: closed
 * blocks new calls at once, and the state is freed when its call depth is back at zero. The last
 * called script is shared by all instances and decides, through getBool, which traces are shown.
 */
#include "quarvlua/MarvikLua.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/DiscordClient.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "lua/Lua_helper.hpp"
#include "platform/App.hpp"
#include "quarvlua/CallbackHandler.hpp"
#include "quarvlua/CustomSubstate.hpp"
#include "quarvlua/DeprecatedFunctions.hpp"
#include "quarvlua/ExtraFunctions.hpp"
#include "quarvlua/FlxAnimateFunctions.hpp"
#include "quarvlua/HScript.hpp"
#include "quarvlua/ReflectionFunctions.hpp"
#include "quarvlua/ShaderFunctions.hpp"
#include "quarvlua/SongFunctions.hpp"
#include "quarvlua/SoundFunctions.hpp"
#include "quarvlua/TextFunctions.hpp"
#include "quarvlua/TweenFunctions.hpp"
#include "states/PlayState.hpp"

#include <filesystem>

namespace quarvlua {

// Read while a script is being constructed, so a function added later reaches only scripts made
// after it.
core::Value MarvikLua::customFunctions = core::Value::map(core::Value::MapKeys::String);
// Weak, so remembering the last script does not keep it alive; readers must handle null.
core::WeakRef<MarvikLua> MarvikLua::lastCalledScript;
// Receives trace text only when there is no play state.
std::function<void(const std::string&, std::int32_t)> MarvikLua::debugTextHook;
// Filled only when neither a play state nor the hook takes the text.
std::vector<MarvikLua::TraceLine> MarvikLua::traceLines;

namespace {
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);

// Shared, so that a hook nobody answers allocates nothing.
const core::Value& continueValue() {
    static const core::Value marker(MarvikLua::Function_Continue);
    return marker;
}

// A directory exists as well but cannot be run or read as a script, hence the second test.
bool namesFile(const std::string& disk) {
    return core::FileSystem::exists(disk) && !core::FileSystem::isDirectory(disk);
}

// A content path that names a file (code text never does). Scripts run only from the game's
// folders, whoever starts them: a script file outside them counts as missing.
std::optional<std::string> diskFile(const std::string& path) {
    // Text with a line break is taken as code and never resolved as a path; one-line code gets
    // past this test and drops out because no such file exists.
    if (path.empty() || path.find('\n') != std::string::npos) return std::nullopt;
    std::string disk = flixel::system::ContentRoot::resolve(path);
    if (!namesFile(disk) || !core::ScriptSandbox::allowDisk(disk, false)) return std::nullopt;
    return disk;
}

// A file that is there but lies outside the game's folders (through "..", an absolute path or a link).
bool refusedFile(const std::string& path) {
    if (path.empty() || path.find('\n') != std::string::npos) return false;
    // Asked of the disk itself, whoever asks: a mod's link that leads out is refused by name.
    const std::string disk = flixel::system::ContentRoot::resolve(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(disk, ec) && !core::ScriptSandbox::allowDisk(disk, false);
}

// Nil does not come here: call filters it out first, because a hook the script does not define is
// no error.
std::string typeNameForMessage(int type) {
    switch (type) {
    case llua::State::Boolean:
        return "boolean";
    case llua::State::Number:
        return "number";
    case llua::State::String:
        return "string";
    case llua::State::Table:
        return "table";
    default:
        return "unknown";
    }
}
} // namespace

// The order matters: the script joins luaArray before its main chunk runs, so host functions
// called from that chunk already find it there. Globals and callbacks come before start because
// the chunk may use them on its first line.
MarvikLua::MarvikLua(const std::string& name) : reportedName_(name) {
    // Start-up installs the dispatcher; a script made before that (tools, tests) still needs it.
    if (llua::Lua_helper::callbackDispatcher == &llua::Lua_helper::defaultDispatch)
        CallbackHandler::install();
    // The owner pointer leads from the bare Lua state back to this object, so it must be set
    // before any callback can run.
    lua = std::make_unique<llua::State>();
    lua->owner = this;
    scriptName = core::StringTools::trim(name);
    if (states::PlayState* game = states::PlayState::instance)
        game->luaArray.push_back(core::Ref<MarvikLua>(this));
    modFolder = HScript::modFolderOf(scriptName);
    setGlobals(name);
    registerCallbacks();
    start(name);
}

MarvikLua::~MarvikLua() {
    // A state cannot be freed under its own running code; that would be a host bug, and leaking
    // it is the safe way out.
    if (lua && lua->callDepth() > 0) (void)lua.release();
}

void MarvikLua::registerCallbacks() {
    for (const auto& [key, fn] : customFunctions.asMap().entries()) {
        // Entries that are not functions are skipped without a message.
        if (!fn.isFunction()) continue;
        // The lambda holds its own copy, so the callback stays valid after customFunctions is
        // changed or cleared.
        core::Value function = fn;
        llua::Lua_helper::add_callback(*lua, key.toString(),
                                       [function](core::Args args) { return function.call(args); });
    }
    addScriptControlCallbacks();
    addSpriteCallbacks();
    addPlacementCallbacks();
    SongFunctions::implement(*this);
    TweenFunctions::implement(*this);
    SoundFunctions::implement(*this);
    backend::DiscordClient::addLuaCallbacks(*lua);
    HScript::implement(*this);
    backend::Achievements::addLuaCallbacks(*lua);
    FlxAnimateFunctions::implement(*this);
    ReflectionFunctions::implement(*this);
    TextFunctions::implement(*this);
    ExtraFunctions::implement(*this);
    CustomSubstate::implement(*this);
    ShaderFunctions::implement(*this);
    DeprecatedFunctions::implement(*this);
}

// Takes either a path or Lua code. A refused file or a failed chunk leaves lua null, which call
// and set treat as nothing to do.
void MarvikLua::start(const std::string& source) {
    if (refusedFile(source)) {
        // ignoreCheck is true because no chunk has run yet that could have set luaDebugMode.
        luaTrace(core::ScriptSandbox::deniedMessage(source), true, false, red);
        lua.reset();
        return;
    }
    try {
        // Whatever does not name an allowed file is run as code, so a mistyped path shows up as a
        // Lua error.
        const std::optional<std::string> disk = diskFile(source);
        const bool isFile = disk.has_value();
        std::string error;
        // Any failed status counts, also one whose error value is not text.
        bool ok = isFile ? lua->doFile(*disk, &error) : lua->doString(source, &error);
        if (!ok) {
            core::println(error);
            if (platform::App* app = platform::App::current())
                app->alerts().alert(error, "Error on lua script!");
            lua.reset();
            return;
        }
        // Code text has no file name to report.
        if (!isFile) reportedName_ = "unknown";
    } catch (const std::exception& e) {
        core::println(e.what());
        return;
    }
    core::trace("lua file loaded succesfully:" + reportedName_);
    // A main chunk that asked to close ends here, without onCreate.
    if (closed) {
        // The chunk has returned by now, so stop can free the state instead of only marking it
        // closed.
        stop();
        return;
    }
    call("onCreate");
}

// Runs a global function of the script. Lua errors and C++ exceptions stay inside, and the caller
// then gets Function_Continue, so one broken script does not stop the others from being called.
core::Value MarvikLua::call(const std::string& func, core::Args args) {
    if (closed) return continueValue();
    // Set before the Lua call, so that getBool and the traces made during it consult this script's
    // flags. A closed script has already returned and does not replace the last one.
    lastCalledFunction = func;
    lastCalledScript = this;
    if (!lua || !lua->isOpen()) return continueValue();
    core::Value result = continueValue();
    try {
        llua::State::CallResult r = lua->callGlobal(func, args);
        // Status -1 means the global is not callable. A missing one is ignored; something like
        // onUpdate = 5 is reported as an attempt to call a number value.
        if (r.status == -1) {
            if (r.type != llua::State::Nil && r.type != llua::State::None)
                luaTrace("ERROR (" + func + "): attempt to call a " + typeNameForMessage(r.type) + " value",
                         false, false, red);
        } else if (!r.ok()) {
            // An error without text falls back to the description of its status.
            std::string message = core::StringTools::trim(r.error);
            luaTrace("ERROR (" + func +
                         "): " + (message.empty() ? llua::State::statusText(r.status) : message),
                     false, false, red);
        } else if (!r.value.isNull()) {
            // A hook that returns nothing keeps the Function_Continue set above.
            result = r.value;
        }
    } catch (const std::exception& e) {
        core::println(e.what());
    }
    // Finishes a stop requested during the call. In a nested call the depth is still above zero,
    // so the state survives until the outermost call arrives here.
    if (closed || (lua && !lua->raw())) stop();
    return result;
}

void MarvikLua::set(const std::string& variable, const core::Value& value) {
    if (lua && lua->isOpen()) lua->setGlobal(variable, value);
}

// May run twice for one script. Stopped from inside onUpdate, the first pass sets closed and
// closes the state but keeps it, as the call depth is 1; when that call returns, the second pass
// finds depth 0 and frees it.
void MarvikLua::stop() {
    closed = true;
    if (!lua) return;
    lua->close();
    // Still running (stopped from inside its own call): the state closes when that call
    // returns and `call` drops it then.
    if (lua->callDepth() == 0) lua.reset();
    if (hscript) {
        // Moved out of the member first, so a second stop, even one made during destroy, does not
        // destroy it again.
        core::Ref<HScript> hs = std::move(hscript);
        hs->destroy();
    }
}

// Tries the path as given, then the mod folders, then the shared assets. "scripts/a" with ".lua"
// is tried as "scripts/a.lua" first and as "assets/shared/scripts/a.lua" last. The result is the
// content path, not the resolved disk path.
std::optional<std::string> MarvikLua::findScript(std::string scriptFile, const std::string& ext) {
    if (!scriptFile.ends_with(ext)) scriptFile += ext;
    const std::string preload = "assets/shared/" + scriptFile;
    const std::string mod = backend::Paths::modFolders(scriptFile);
    for (const std::string& path : {scriptFile, mod, preload})
        if (diskFile(path)) return path;
    return std::nullopt;
}

bool MarvikLua::initLuaShader(const std::string& name, int) {
    // With shaders switched off the script gets false and no message.
    if (!backend::ClientPrefs::data->shaders) return false;
    // Sources are kept per script under the shader's name, so asking again reads no files and
    // counts as success.
    if (runtimeShaders.asMap().findText(name)) {
        luaTrace("Shader " + name + " was already initialized!");
        return true;
    }
    // The global mods, last first, then the current mod, then the shared folder.
    std::vector<std::string> folders = {"mods/shaders/"};
    // Each insert goes to the front. With current mod C and global mods A and B, the list grows
    // from the shared folder to C, then A, then B in front: B, A, C, shared.
    if (!backend::Mods::currentModDirectory.empty())
        folders.insert(folders.begin(), "mods/" + backend::Mods::currentModDirectory + "/shaders/");
    for (const std::string& mod : backend::Mods::getGlobalMods())
        folders.insert(folders.begin(), "mods/" + mod + "/shaders/");
    for (const std::string& folder : folders) {
        if (!core::FileSystem::isDirectory(flixel::system::ContentRoot::resolve(folder))) continue;
        auto read = [](const std::string& path) -> core::Value {
            const std::optional<std::string> disk = diskFile(path);
            if (!disk) return {};
            const std::optional<std::string> text = core::FileSystem::getContent(*disk);
            return text ? core::Value(*text) : core::Value();
        };
        // Both halves come from the same folder; a fragment file in one mod is not paired with a
        // vertex file from another.
        const core::Value frag = read(folder + name + ".frag"), vert = read(folder + name + ".vert");
        // One of the two files is enough, and the other is stored as null. The first folder with
        // either file ends the search.
        if (frag.isNull() && vert.isNull()) continue;
        runtimeShaders.asMap().set(core::Value(name), core::Value::array({frag, vert}));
        return true;
    }
    luaTrace("Missing shader " + name + " .frag AND .vert files!", false, false, red);
    return false;
}

// Takes the error off the Lua stack, so the text can be fetched once; with no state or an empty
// text the status is described instead.
std::string MarvikLua::getErrorMessage(int status) {
    std::string text = lua && lua->raw() ? core::StringTools::trim(lua->popError()) : std::string();
    if (!text.empty()) return text;
    return llua::State::statusText(status);
}

// The function is kept in this script and the shared entry of that name is set to null, so several
// scripts can each have their own function under one name. Registering a name again replaces the
// earlier function.
void MarvikLua::addLocalCallback(const std::string& name, core::NativeFunction fn) {
    callbacks_[name] = std::make_shared<const core::NativeFunction>(std::move(fn));
    llua::Lua_helper::setEntry(name, nullptr);
    if (lua) llua::Lua_helper::link(*lua, name);
}

// Returns a share in the function, so it outlives a replacement of its entry while the caller
// holds it. Null for an unknown name.
std::shared_ptr<const core::NativeFunction> MarvikLua::findLocalCallback(std::string_view name) const {
    auto it = callbacks_.find(std::string(name));
    return it == callbacks_.end() ? nullptr : it->second;
}

// Asks the last called script, not a particular one. The comparison is by text, so the string
// "true" counts like the boolean, and an unset variable is false.
bool MarvikLua::getBool(const std::string& variable) {
    MarvikLua* script = lastCalledScript.get();
    if (!script || !script->lua || !script->lua->isOpen()) return false;
    return script->lua->getGlobal(variable).toString() == "true";
}

// ignoreCheck skips only the luaDebugMode test; a deprecation message still needs
// luaDeprecatedWarnings. The text then goes to one place: the play state's screen, else the hook,
// else traceLines and the console.
void MarvikLua::luaTrace(const std::string& text, bool ignoreCheck, bool deprecated, std::int32_t color) {
    if (!ignoreCheck && !getBool("luaDebugMode")) return;
    if (deprecated && !getBool("luaDeprecatedWarnings")) return;
    if (states::PlayState* game = states::PlayState::instance) {
        game->addTextToDebug(text, color);
        return;
    }
    if (debugTextHook) {
        debugTextHook(text, color);
        return;
    }
    traceLines.push_back({text, color});
    core::println(text);
}

// Clears what scripts share, so that one test's hook, traces and custom functions do not reach the
// next.
void MarvikLua::resetForTests() {
    lastCalledScript.reset();
    debugTextHook = nullptr;
    traceLines.clear();
    customFunctions.asMap().clear();
}

} // namespace quarvlua

// No constructor for scripts: starting a script by name goes through the play state's rules.
REFLECT(quarvlua::MarvikLua, "quarvlua.MarvikLua")
    .field("scriptName", &quarvlua::MarvikLua::scriptName, core::ReadOnly)
    .field("closed", &quarvlua::MarvikLua::closed, core::ReadOnly)
    .field("lastCalledFunction", &quarvlua::MarvikLua::lastCalledFunction, core::ReadOnly)
    .field("camTarget", &quarvlua::MarvikLua::camTarget)
    .field("runtimeShaders", &quarvlua::MarvikLua::runtimeShaders, core::ReadOnly)
    .property("modFolder",
              [](quarvlua::MarvikLua& s) { return s.modFolder ? core::Value(*s.modFolder) : core::Value(); })
    .method("call",
            [](quarvlua::MarvikLua& s, const std::string& func, const core::Value& args) {
                // Anything but an array, null included, means a call without arguments. The list
                // is a local so that it lasts for the whole call.
                const std::vector<core::Value> list =
                    args.isArray() ? args.asArray().items.toVector() : std::vector<core::Value>();
                return s.call(func, list);
            })
    .method("set", &quarvlua::MarvikLua::set)
    .method("initLuaShader",
            [](quarvlua::MarvikLua& s, const std::string& name, const core::Value& version) {
                return s.initLuaShader(name, version.isNull() ? 120 : version.toInt());
            })
    .method("stop", &quarvlua::MarvikLua::stop)
    .staticProperty("Function_Stop", [] { return core::Value(quarvlua::MarvikLua::Function_Stop); })
    .staticProperty("Function_Continue", [] { return core::Value(quarvlua::MarvikLua::Function_Continue); })
    .staticProperty("Function_StopLua", [] { return core::Value(quarvlua::MarvikLua::Function_StopLua); })
    .staticProperty("Function_StopHScript",
                    [] { return core::Value(quarvlua::MarvikLua::Function_StopHScript); })
    .staticProperty("Function_StopAll", [] { return core::Value(quarvlua::MarvikLua::Function_StopAll); })
    .staticProperty("customFunctions", [] { return quarvlua::MarvikLua::customFunctions; })
    .staticProperty("lastCalledScript",
                    [] {
                        // The weak reference may have run out, in which case scripts see null.
                        quarvlua::MarvikLua* s = quarvlua::MarvikLua::lastCalledScript.get();
                        return s ? core::Value(core::refOf<core::Object>(s)) : core::Value();
                    })
    .staticMethod("getBool", &quarvlua::MarvikLua::getBool)
    .staticMethod("getBuildTarget", &quarvlua::MarvikLua::getBuildTarget);
