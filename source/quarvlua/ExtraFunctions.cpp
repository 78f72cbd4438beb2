/*
 * Gives one script's Lua state its callbacks for input, saves, files, strings and random numbers.
 * Each callback unpacks its arguments, with null read as empty text or as a default, and passes
 * them to a helper or to one of the static input queries. The save callbacks share the play
 * state's modchartSaves map, so initSaveData has to register a name before the others can find it.
 * The callbacks that write, delete or list files turn the script's path into a disk path and put
 * it to the script sandbox before they act.
 */
#include "quarvlua/ExtraFunctions.hpp"

#include "quarvlua/MarvikLua.hpp"
#include "states/PlayState.hpp"

#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/Path.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/util/FlxSave.hpp"
#include "lua/Lua_helper.hpp"
#include "lua/ScriptError.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace quarvlua {

namespace {

using core::Args;
using core::FileSystem;
using core::StringTools;
using core::Value;
using flixel::input::FlxInputState;
using flixel::input::gamepad::FlxGamepad;
using flixel::input::keyboard::FlxKeyList;
using flixel::system::ContentRoot;
using flixel::util::FlxSave;
using llua::argAt;

// The literal is above the int32 maximum, so it is written unsigned and cast; the same bits then
// read as -65536.
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);

// Null becomes empty text. Callers for which missing and empty differ test isNull before they come
// here, as splitText and initSaveData do.
std::string text(const Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

// ---- input

std::optional<bool> keyboard(FlxKeyList* list, std::string_view name) {
    // Without a list there is no answer at all, which differs from false.
    if (!list) return std::nullopt;
    // Both words ask about the whole list and must be handled before the lookup: further down, the
    // code NONE means that the name is no key.
    if (name == "ANY") return list->ANY();
    if (name == "NONE") return list->NONE();
    const int code = flixel::input::keyboard::FlxKey::fromString(name);
    if (code == flixel::input::keyboard::FlxKey::NONE) return std::nullopt;
    return list->check(code);
}

// May be null, so the three keyboard queries test it before they reach for one of its lists.
flixel::input::keyboard::FlxKeyboard* keys() {
    return flixel::FlxG::keys;
}

bool anyPad(std::string_view name, FlxInputState state) {
    namespace id = flixel::input::gamepad::FlxGamepadInputID;
    // The name is upper-cased here, so "a" and "A" ask for the same input; padButton takes the
    // name as it is given.
    const int input = id::fromString(StringTools::toUpperCase(name));
    if (input == id::NONE || !flixel::FlxG::gamepads) return false;
    return flixel::FlxG::gamepads->anyHasState(input, state);
}

// Finds a usable pad or gives null. With two entries in the list, slots 0 and 1 can answer and
// slot 2 gives null, as does an empty slot or one whose pad is no longer connected. The negative
// test must come before the cast, which would turn -1 into a huge index.
FlxGamepad* padAt(int slot) {
    if (!flixel::FlxG::gamepads || slot < 0) return nullptr;
    const auto& list = flixel::FlxG::gamepads->list;
    if (static_cast<std::size_t>(slot) >= list.size()) return nullptr;
    FlxGamepad* pad = list[static_cast<std::size_t>(slot)].get();
    return pad && pad->connected ? pad : nullptr;
}

bool padButton(int slot, std::string_view name, FlxInputState state) {
    namespace id = flixel::input::gamepad::FlxGamepadInputID;
    FlxGamepad* pad = padAt(slot);
    if (!pad) return false;
    // "ANY" is no button of one pad.
    const int button = id::fromString(name);
    // The test is on the sign, so a negative id of whatever meaning is turned away before
    // checkStatus sees it.
    if (button < 0) return false;
    return pad->checkStatus(button, state);
}

int stickOf(bool left) {
    namespace id = flixel::input::gamepad::FlxGamepadInputID;
    return left ? id::LEFT_ANALOG_STICK : id::RIGHT_ANALOG_STICK;
}

// The running game's own controls come first and the shared instance is the fallback. The result
// can still be null, and the key queries answer false then.
backend::Controls* controls() {
    if (states::PlayState* game = states::PlayState::instance)
        if (backend::Controls* c = game->get_controls()) return c;
    return backend::Controls::instance.get();
}

// "left" and the other lane words are the note controls.
std::string controlName(std::string_view name) {
    // Only whole words are matched after lower-casing: "LEFT" becomes "note_left", while "ui_left"
    // stays as it is.
    std::string lower = StringTools::toLowerCase(name);
    if (lower == "left" || lower == "down" || lower == "up" || lower == "right") return "note_" + lower;
    return lower;
}

// ---- saves

bool badSaveName(std::string_view name) {
    // The view is given its length of 3 because a plain literal would end at the zero byte and
    // leave that byte out of the search. ".." is refused anywhere in the name, so "a..b" fails
    // too.
    return name.empty() || name == "." ||
           name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
           name.find("..") != std::string_view::npos;
}

// A save folder is a relative path of plain names ("mymod/saves"): no climb, no "." that would
// name the game's own save folder, no absolute path, so the store stays below the game's folder.
bool badSaveFolder(std::string_view folder) {
    // Trailing slashes are dropped first, so "mymod/" counts as "mymod". One character is always
    // left, so "/" stays "/" and is refused below.
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    if (folder.empty() || folder.front() == '/') return true;
    std::size_t start = 0;
    // Walks the parts between slashes. "mymod/saves" has 11 characters: the first part ends at 5,
    // the second runs from 6 to 11, and start becomes 12, which ends the loop. "a//b" gives an
    // empty part and is refused.
    while (start <= folder.size()) {
        std::size_t slash = folder.find('/', start);
        if (slash == std::string_view::npos) slash = folder.size();
        const std::string_view part = folder.substr(start, slash - start);
        if (part.empty() || part == "." || badSaveName(part)) return true;
        start = slash + 1;
    }
    return false;
}

// Null without a play state and for a name that initSaveData has not registered.
core::Ref<FlxSave> registeredSave(const Value& name) {
    states::PlayState* game = states::PlayState::instance;
    if (!game) return nullptr;
    const Value* entry = game->modchartSaves.asMap().findText(text(name));
    return entry ? entry->instance<FlxSave>() : nullptr;
}

// Reports the miss under the calling function's name, so callers need only test the pointer. A
// missing play state gives the same report.
core::Ref<FlxSave> saveOrReport(const char* function, const Value& name) {
    core::Ref<FlxSave> save = registeredSave(name);
    if (!save)
        MarvikLua::luaTrace(std::string(function) + ": Save file not initialized: " + text(name), false,
                            false, red);
    return save;
}

// ---- files: the script sandbox's rule (read below the content root, change only below mods/)

std::string withoutTrailingSlash(std::string path) {
    // A lone "/" keeps its slash; stripping it would leave an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Resolves against the content root first, then takes the full path. saveFile, deleteFile and
// directoryFileList hand this one result to both the sandbox and the file system, so the path that
// was judged is the path that is used.
std::string diskOf(const std::string& path) {
    return withoutTrailingSlash(FileSystem::fullPath(ContentRoot::resolve(path)));
}

// The flag passed to allowDisk is false for reading here and true for changing in inMods.
bool inContent(const std::string& disk) {
    return core::ScriptSandbox::allowDisk(disk, false);
}

bool inMods(const std::string& disk) {
    return core::ScriptSandbox::allowDisk(disk, true);
}

// A refused path answers as a missing file does, with the refusal on the script's trace.
bool readableFor(const char* function, const std::string& name, const std::string& disk) {
    if (inContent(disk)) return true;
    MarvikLua::luaTrace(std::string(function) + ": " + core::ScriptSandbox::deniedMessage(name), false, false,
                        red);
    return false;
}

// Called after a failed save to find a reason. Only a missing parent folder is told apart; any
// other cause gets the general wording.
std::string writeFailure(const std::string& disk) {
    const std::string folder = core::Path::directory(disk);
    if (!folder.empty() && !FileSystem::isDirectory(folder))
        return "the folder " + folder + " does not exist";
    return "the file could not be written";
}

// ---- strings and random

// The pieces as one array, admitted to the scripts' budget before any is made.
Value splitText(const Value& whole, const Value& separator) {
    // Without a separator the text is one piece.
    if (separator.isNull()) return Value::array({Value(text(whole))});
    // A value that is already text is split without making a copy through text(). A core::Error
    // raised on either path is turned into a ScriptError with the scripts' memory message.
    try {
        return whole.isString() ? core::ScriptText::split(whole.asString(), text(separator))
                                : core::ScriptText::split(text(whole), text(separator));
    } catch (const core::Error&) {
        throw llua::ScriptError(core::ScriptMemory::luaMessage);
    }
}

Value list(const std::vector<std::string>& items) {
    Value out = Value::array();
    for (const std::string& item : items)
        out.push(Value(item));
    return out;
}

// Optional blanks and sign, then decimal digits or 0x and hex digits; nothing when no digit.
std::optional<std::int32_t> readInt(std::string_view piece) {
    // Reads as far as the digits go and ignores the rest: " -0x1F" gives -31, "12abc" gives 12 and
    // "abc" gives nothing.
    std::size_t i = 0;
    while (i < piece.size() && StringTools::isSpaceCode(static_cast<unsigned char>(piece[i])))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    int base = 10;
    // A hex digit has to follow the prefix. "0xg" is therefore read in base 10, where the 0 counts
    // and the x ends the number, giving 0.
    if (i + 1 < piece.size() && piece[i] == '0' && (piece[i + 1] == 'x' || piece[i + 1] == 'X') &&
        i + 2 < piece.size() && std::isxdigit(static_cast<unsigned char>(piece[i + 2]))) {
        base = 16;
        i += 2;
    }
    std::int64_t value = 0;
    bool any = false;
    for (; i < piece.size(); ++i) {
        const char c = piece[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) break;
        any = true;
        // Further digits are consumed but not added once the value reaches 2^40. One more step
        // from below that stays under 2^44, so the 64-bit value can't overflow, and the clamp
        // gives the same result as for the full number.
        if (value < (std::int64_t(1) << 40)) value = value * base + digit;
    }
    if (!any) return std::nullopt;
    // The sign is applied before the clamp, so -2147483648 can be reached. "3000000000" ends up as
    // 2147483647.
    if (negative) value = -value;
    value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value);
}

std::optional<double> readFloat(const std::string& piece) {
    std::size_t used = 0;
    // The count of characters used tells a real 0 from text that holds no number.
    const double value = core::Std::scanFloat(StringTools::trim(piece), used);
    if (used == 0) return std::nullopt;
    return value;
}

// Reads a comma-separated list and drops the pieces that can't be read: with readInt, "1, 2,x,5"
// gives 1, 2 and 5. A null argument becomes empty text and excludes nothing.
template <class T, class Read> std::vector<T> exclusions(const Value& exclude, Read read) {
    std::vector<T> out;
    for (const std::string& piece : StringTools::split(text(exclude), ","))
        if (auto value = read(StringTools::trim(piece))) out.push_back(*value);
    return out;
}

// The fallback is made on the first call and then kept, so its sequence runs on from call to call
// instead of starting again.
flixel::math::FlxRandom& random() {
    static flixel::math::FlxRandom fallback;
    return flixel::FlxG::random ? *flixel::FlxG::random : fallback;
}

// Null keeps "no such key" apart from "not in that state" for the script.
Value optionalBool(std::optional<bool> answer) {
    return answer ? Value(*answer) : Value();
}

} // namespace

std::optional<bool> ExtraFunctions::keyboardJustPressed(std::string_view name) {
    return keys() ? keyboard(keys()->justPressed.get(), name) : std::nullopt;
}
std::optional<bool> ExtraFunctions::keyboardPressed(std::string_view name) {
    return keys() ? keyboard(keys()->pressed.get(), name) : std::nullopt;
}
// Asks the justReleased list, so it answers for the release itself and not for the whole time the
// key is up. The gamepad and control versions do the same.
std::optional<bool> ExtraFunctions::keyboardReleased(std::string_view name) {
    return keys() ? keyboard(keys()->justReleased.get(), name) : std::nullopt;
}
bool ExtraFunctions::anyGamepadJustPressed(std::string_view name) {
    return anyPad(name, FlxInputState::JUST_PRESSED);
}
bool ExtraFunctions::anyGamepadPressed(std::string_view name) {
    return anyPad(name, FlxInputState::PRESSED);
}
bool ExtraFunctions::anyGamepadReleased(std::string_view name) {
    return anyPad(name, FlxInputState::JUST_RELEASED);
}
double ExtraFunctions::gamepadAnalogX(int id, bool leftStick) {
    FlxGamepad* pad = padAt(id);
    return pad ? pad->getXAxis(stickOf(leftStick)) : 0.0;
}
double ExtraFunctions::gamepadAnalogY(int id, bool leftStick) {
    FlxGamepad* pad = padAt(id);
    return pad ? pad->getYAxis(stickOf(leftStick)) : 0.0;
}
bool ExtraFunctions::gamepadJustPressed(int id, std::string_view name) {
    return padButton(id, name, FlxInputState::JUST_PRESSED);
}
bool ExtraFunctions::gamepadPressed(int id, std::string_view name) {
    return padButton(id, name, FlxInputState::PRESSED);
}
bool ExtraFunctions::gamepadReleased(int id, std::string_view name) {
    return padButton(id, name, FlxInputState::JUST_RELEASED);
}
// The key queries look up the controls on each call, so they follow the play state as it changes.
// The null test comes first and makes the answer false.
bool ExtraFunctions::keyJustPressed(std::string_view name) {
    backend::Controls* c = controls();
    return c && c->justPressed(controlName(name));
}
bool ExtraFunctions::keyPressed(std::string_view name) {
    backend::Controls* c = controls();
    return c && c->pressed(controlName(name));
}
bool ExtraFunctions::keyReleased(std::string_view name) {
    backend::Controls* c = controls();
    return c && c->justReleased(controlName(name));
}

// Does nothing without a Lua state. The callbacks keep no reference to funk or its state; the play
// state, pads and keyboard are looked up when a script calls.
void ExtraFunctions::implement(MarvikLua& funk) {
    if (!funk.lua) return;
    llua::State& state = *funk.lua;
    using llua::Lua_helper;

    Lua_helper::add_callback(state, "keyboardJustPressed",
                             [](Args a) { return optionalBool(keyboardJustPressed(text(argAt(a, 0)))); });
    Lua_helper::add_callback(state, "keyboardPressed",
                             [](Args a) { return optionalBool(keyboardPressed(text(argAt(a, 0)))); });
    Lua_helper::add_callback(state, "keyboardReleased",
                             [](Args a) { return optionalBool(keyboardReleased(text(argAt(a, 0)))); });
    Lua_helper::add_callback(state, "anyGamepadJustPressed",
                             [](Args a) { return Value(anyGamepadJustPressed(text(argAt(a, 0)))); });
    Lua_helper::add_callback(state, "anyGamepadPressed",
                             [](Args a) { return Value(anyGamepadPressed(text(argAt(a, 0)))); });
    Lua_helper::add_callback(state, "anyGamepadReleased",
                             [](Args a) { return Value(anyGamepadReleased(text(argAt(a, 0)))); });
    // A missing second argument means the left stick, and only a given false value selects the
    // right one. The lambda is copied into both axis callbacks.
    auto left = [](Args a) { return argAt(a, 1).isNull() || argAt(a, 1).truthy(); };
    Lua_helper::add_callback(state, "gamepadAnalogX",
                             [left](Args a) { return Value(gamepadAnalogX(argAt(a, 0).toInt(), left(a))); });
    Lua_helper::add_callback(state, "gamepadAnalogY",
                             [left](Args a) { return Value(gamepadAnalogY(argAt(a, 0).toInt(), left(a))); });
    Lua_helper::add_callback(state, "gamepadJustPressed", [](Args a) {
        return Value(gamepadJustPressed(argAt(a, 0).toInt(), text(argAt(a, 1))));
    });
    Lua_helper::add_callback(state, "gamepadPressed", [](Args a) {
        return Value(gamepadPressed(argAt(a, 0).toInt(), text(argAt(a, 1))));
    });
    Lua_helper::add_callback(state, "gamepadReleased", [](Args a) {
        return Value(gamepadReleased(argAt(a, 0).toInt(), text(argAt(a, 1))));
    });
    Lua_helper::add_callback(state, "keyJustPressed",
                             [](Args a) { return Value(keyJustPressed(text(argAt(a, 0)))); });
    Lua_helper::add_callback(state, "keyPressed",
                             [](Args a) { return Value(keyPressed(text(argAt(a, 0)))); });
    Lua_helper::add_callback(state, "keyReleased",
                             [](Args a) { return Value(keyReleased(text(argAt(a, 0)))); });

    // ---- saves
    Lua_helper::add_callback(state, "initSaveData", [](Args a) -> Value {
        states::PlayState* game = states::PlayState::instance;
        if (!game) return {};
        const std::string name = text(argAt(a, 0));
        const std::string folder = argAt(a, 1).isNull() ? "quarvenginemods" : text(argAt(a, 1));
        // A second call with the same name keeps the registered save together with any data not
        // yet flushed. It is traced, but not in red as a refusal is.
        if (game->modchartSaves.asMap().findText(name)) {
            MarvikLua::luaTrace("initSaveData: Save file already initialized: " + name);
            return {};
        }
        // A save must stay inside the game's save folder.
        if (badSaveName(name) || badSaveFolder(folder)) {
            MarvikLua::luaTrace("initSaveData: Invalid save name or folder: " + name, false, false, red);
            return {};
        }
        // Made only after both names have passed, so a refused name binds nothing. With no folder
        // given, the save is bound below getSavePath() in "quarvenginemods".
        auto save = core::make<FlxSave>();
        if (!save->bind(name, backend::CoolUtil::getSavePath() + "/" + folder)) {
            MarvikLua::luaTrace("initSaveData: Invalid save name or folder: " + name, false, false, red);
            return {};
        }
        // Registered only once bind has succeeded, so the other save callbacks never find an
        // unbound save.
        game->modchartSaves.asMap().set(Value(name), Value(save));
        return {};
    });
    Lua_helper::add_callback(state, "flushSaveData", [](Args a) -> Value {
        if (core::Ref<FlxSave> save = saveOrReport("flushSaveData", argAt(a, 0))) save->flush();
        return {};
    });
    Lua_helper::add_callback(state, "getDataFromSave", [](Args a) -> Value {
        core::Ref<FlxSave> save = saveOrReport("getDataFromSave", argAt(a, 0));
        // The third argument is the default both for an unknown save and for a missing field. A
        // field that exists and holds null gives null, not the default.
        if (!save) return argAt(a, 2);
        const Value* field = save->data.find(text(argAt(a, 1)));
        return field ? *field : argAt(a, 2);
    });
    Lua_helper::add_callback(state, "setDataFromSave", [](Args a) -> Value {
        // Changes the data in memory and does not call flush; flushSaveData is the callback for
        // that.
        if (core::Ref<FlxSave> save = saveOrReport("setDataFromSave", argAt(a, 0)))
            save->data.set(text(argAt(a, 1)), argAt(a, 2));
        return {};
    });
    Lua_helper::add_callback(state, "eraseSaveData", [](Args a) -> Value {
        // The entry stays in modchartSaves after the erase, so the name can be used again without
        // another initSaveData.
        if (core::Ref<FlxSave> save = saveOrReport("eraseSaveData", argAt(a, 0))) save->erase();
        return {};
    });

    // ---- files
    Lua_helper::add_callback(state, "checkFileExists", [](Args a) -> Value {
        const std::string name = text(argAt(a, 0));
        // With the flag set, the name is resolved as it stands and neither the mod folders nor
        // "assets/" are tried. An empty name is false before readableFor could trace it.
        if (argAt(a, 1).truthy()) {
            const std::string disk = diskOf(name);
            return !name.empty() && readableFor("checkFileExists", name, disk) && FileSystem::exists(disk);
        }
        // The mod folders come first. A mod path that the sandbox refuses, or that doesn't exist,
        // falls through to the base assets without a trace.
        const std::string mod = backend::Paths::modFolders(name);
        if (inContent(diskOf(mod)) && backend::Paths::existsAt(mod)) return true;
        const std::string base = backend::Paths::getPath("assets/" + name, "TEXT");
        return inContent(diskOf(base)) && backend::Paths::existsAt(base);
    });
    Lua_helper::add_callback(state, "saveFile", [](Args a) -> Value {
        const std::string path = text(argAt(a, 0));
        // "data/a.txt" becomes "mods/data/a.txt". With the third argument true the path is used as
        // given, yet it must still resolve to a place where the sandbox allows changes.
        const std::string target = argAt(a, 2).truthy() ? path : "mods/" + path;
        const std::string disk = diskOf(target);
        if (!inMods(disk)) {
            MarvikLua::luaTrace("saveFile: Error trying to save " + core::ScriptSandbox::deniedMessage(path),
                                false, false, red);
            return false;
        }
        if (!FileSystem::saveContent(disk, text(argAt(a, 1)))) {
            MarvikLua::luaTrace("saveFile: Error trying to save " + path + ": " + writeFailure(disk), false,
                                false, red);
            return false;
        }
        return true;
    });
    Lua_helper::add_callback(state, "deleteFile", [](Args a) -> Value {
        const std::string path = text(argAt(a, 0));
        // Traces the refusal and hands back false, so a caller can return it directly. It holds
        // path by reference and is used only inside this callback.
        auto refuse = [&path] {
            MarvikLua::luaTrace("deleteFile: Error trying to delete " +
                                    core::ScriptSandbox::deniedMessage(path),
                                false, false, red);
            return Value(false);
        };
        // Only this branch deletes anything. With the second argument true it is skipped, and the
        // call can end only in a refusal or in false.
        if (!argAt(a, 1).truthy()) {
            const std::string mod = backend::Paths::modFolders(path);
            // A path with no mod file goes on to the base check; one that has a mod file is
            // settled here, whether or not the delete succeeds.
            if (backend::Paths::fileAt(mod)) {
                const std::string disk = diskOf(mod);
                if (!inMods(disk)) return refuse();
                if (FileSystem::deleteFile(disk)) return true;
                MarvikLua::luaTrace("deleteFile: Error trying to delete " + path +
                                        ": the file could not be deleted",
                                    false, false, red);
                return false;
            }
        }
        // Base assets are never deleted by scripts.
        const std::string base = backend::Paths::getPath(path, "TEXT");
        if (openfl::utils::Assets::exists(base, "TEXT") || backend::Paths::fileAt(base)) return refuse();
        // Nothing has that name, which gives false without a trace.
        return false;
    });
    Lua_helper::add_callback(state, "getTextFromFile", [](Args a) -> Value {
        // Clears a refusal left over from an earlier read. Without this, a file that is merely
        // missing could be reported below as too large.
        core::ScriptMemory::takeReadRefusal();
        std::optional<std::string> found =
            backend::Paths::getTextFromFile(text(argAt(a, 0)), argAt(a, 1).truthy());
        // A file too large for the scripts' budget is not read.
        if (!found && core::ScriptMemory::takeReadRefusal())
            throw llua::ScriptError(core::ScriptMemory::luaMessage);
        // A missing file gives null, while an empty one gives empty text.
        return found ? Value(std::move(*found)) : Value();
    });
    Lua_helper::add_callback(state, "directoryFileList", [](Args a) -> Value {
        const std::string folder = text(argAt(a, 0));
        // An empty path names no folder (it is not the content root).
        const std::string disk = diskOf(folder);
        if (folder.empty() || !readableFor("directoryFileList", folder, disk) ||
            !FileSystem::isDirectory(disk))
            return Value::array();
        return list(FileSystem::readDirectory(disk));
    });

    // ---- strings
    Lua_helper::add_callback(state, "stringStartsWith",
                             [](Args a) { return Value(text(argAt(a, 0)).starts_with(text(argAt(a, 1)))); });
    // An empty or null second argument gives true here and in stringStartsWith, since every string
    // starts and ends with the empty one.
    Lua_helper::add_callback(state, "stringEndsWith",
                             [](Args a) { return Value(text(argAt(a, 0)).ends_with(text(argAt(a, 1)))); });
    Lua_helper::add_callback(state, "stringSplit",
                             [](Args a) { return splitText(argAt(a, 0), argAt(a, 1)); });
    Lua_helper::add_callback(state, "stringTrim",
                             [](Args a) { return Value(StringTools::trim(text(argAt(a, 0)))); });

    // ---- random
    Lua_helper::add_callback(state, "getRandomInt", [](Args a) {
        const std::int32_t min = argAt(a, 0).toInt();
        const std::int32_t max =
            argAt(a, 1).isNull() ? std::numeric_limits<std::int32_t>::max() : argAt(a, 1).toInt();
        // Equal limits return before the exclusions are read, so 3 to 3 gives 3 even when 3 is
        // excluded.
        if (min == max) return Value(min);
        const auto excluded =
            exclusions<std::int32_t>(argAt(a, 2), [](const std::string& p) { return readInt(p); });
        return Value(random().int_(min, max, excluded));
    });
    Lua_helper::add_callback(state, "getRandomFloat", [](Args a) {
        double min = argAt(a, 0).toFloat();
        double max = argAt(a, 1).isNull() ? 1.0 : argAt(a, 1).toFloat();
        if (min == max) return Value(min);
        // Reversed limits are put in order, so 5 and 2 draw between 2 and 5. getRandomInt passes
        // its limits on in the order given.
        if (min > max) std::swap(min, max);
        const auto excluded =
            exclusions<double>(argAt(a, 2), [](const std::string& p) { return readFloat(p); });
        return Value(random().float_(min, max, excluded));
    });
    Lua_helper::add_callback(state, "getRandomBool", [](Args a) {
        // A missing argument means a chance of 50 percent.
        return Value(random().bool_(argAt(a, 0).isNull() ? 50.0 : argAt(a, 0).toFloat()));
    });
}

} // namespace quarvlua

// Reflected callers may pass a null script. It is ignored here because implement takes a
// reference.
REFLECT(quarvlua::ExtraFunctions, "quarvlua.ExtraFunctions")
    .staticMethod("implement", [](const core::Ref<quarvlua::MarvikLua>& funk) {
        if (funk) quarvlua::ExtraFunctions::implement(*funk);
    });
