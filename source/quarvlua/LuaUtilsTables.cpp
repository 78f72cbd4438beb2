/*
 * Turns the strings scripts pass into engine values, releases tagged objects, and resolves mod
 * settings. Name lookups ignore case and fall back to a default for an unknown word, while tag
 * helpers do nothing for a tag without an entry but raise the null-object error for an entry of
 * the wrong kind. Tags live in the play state's modchart maps, so an object is released first and
 * its entry dropped afterwards. Mod settings are kept in the main save's in-memory data and
 * completed from the mod's JSON file when a key is missing.
 */
#include "quarvlua/LuaUtils.hpp"

#include "backend/FrameworkAccess.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "states/PlayState.hpp"

#include "core/Error.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxSave.hpp"
#include "flixel/util/FlxTimer.hpp"
#include "platform/App.hpp"

// The name tables, tag helpers and mod settings of LuaUtils.

namespace quarvlua {

using states::PlayState;

namespace {

// The literal is too large for a signed 32-bit integer, so the cast keeps its bit pattern, giving
// -65536.
constexpr std::int32_t red = static_cast<std::int32_t>(0xFFFF0000u);

// Being noreturn, it lets callers use the pointer right after their check without a further
// return.
[[noreturn]] void nullObject() {
    throw core::Error(core::Error::NullObjectReference);
}

PlayState& playState() {
    if (!PlayState::instance) nullObject();
    return *PlayState::instance;
}

// Trims and lowers, so "  PingPong " is compared as "pingpong".
std::string normalized(const std::string& name) {
    return core::StringTools::toLowerCase(core::StringTools::trim(name));
}

// The tag's entry as T; an entry of another kind (or null) is the null-object error.
template <class T> core::Ref<T> taggedAs(const core::Value& map, const std::string& tag) {
    // No entry gives null, which callers take as nothing to do; an entry that is not a T throws
    // instead.
    const core::Value* entry = map.asMap().findText(tag);
    if (!entry) return nullptr;
    core::Ref<T> object = entry->instance<T>();
    if (!object) nullObject();
    return object;
}

// The local reference holds the object through all the steps. It leaves the display list before
// destroy, so the list does not keep a destroyed member, and the map entry goes last; if an
// earlier step throws, the tag stays.
template <class T> void resetTag(const core::Value& map, const std::string& tag) {
    core::Ref<T> object = taggedAs<T>(map, tag);
    if (!object) return;
    object->kill();
    playState().remove(object.get(), true);
    object->destroy();
    map.asMap().remove(core::Value(tag));
}

} // namespace

flixel::tweens::EaseFunction LuaUtils::getTweenEaseByString(const std::string& ease) {
    using flixel::tweens::FlxEase;
    const std::string name = normalized(ease);
    // The ease names are the function names in lower case.
    for (const FlxEase::Named& named : FlxEase::all())
        if (core::StringTools::toLowerCase(std::string(named.name)) == name) return named.fn;
    // An empty or unknown name ends here, so a tween gets a usable ease whatever the script wrote.
    return &FlxEase::linear;
}

int LuaUtils::getTweenTypeByString(const std::string& type) {
    using flixel::tweens::FlxTweenType;
    const std::string name = normalized(type);
    if (name == "backward") return FlxTweenType::BACKWARD;
    if (name == "looping" || name == "loop") return FlxTweenType::LOOPING;
    if (name == "persist") return FlxTweenType::PERSIST;
    if (name == "pingpong") return FlxTweenType::PINGPONG;
    // Also the result for an empty type, which is what getLuaTween passes when the option is
    // missing.
    return FlxTweenType::ONESHOT;
}

platform::BlendMode LuaUtils::blendModeFromString(const std::string& blend) {
    return platform::blendModeFromName(normalized(blend)).value_or(platform::BlendMode::NORMAL);
}

// Only the case is folded here, blanks are kept: "HUD" gives camHUD, while " hud" matches nothing
// and gives camGame.
core::Ref<flixel::FlxCamera> LuaUtils::cameraFromString(const std::string& cam) {
    PlayState& ps = playState();
    const std::string name = core::StringTools::toLowerCase(cam);
    if (name == "camhud" || name == "hud") return ps.camHUD;
    if (name == "camother" || name == "other") return ps.camOther;
    return ps.camGame;
}

void LuaUtils::loadFrames(const core::Ref<flixel::FlxSprite>& sprite, const std::string& image,
                          const std::string& spriteType) {
    using flixel::graphics::frames::FlxAtlasFrames;
    // Checked before any file is looked up, so a null sprite costs no disk access.
    if (!sprite) nullObject();
    const std::string type = normalized(spriteType);
    const bool packer = type == "pac" || type == "packer" || type == "packeratlas";
    const std::string relative = "images/" + image + (packer ? ".txt" : ".xml");
    // The description and the image are looked up separately: a mod's sheet file is preferred
    // here, and Paths::image finds the graphic by its own rules.
    const std::string modFile = backend::Paths::modFolders(relative);
    std::string description;
    // For a mod file the text itself is handed on, empty if it cannot be read; otherwise the frame
    // parser receives the path of the game's own file.
    if (backend::Paths::fileAt(modFile))
        description =
            core::FileSystem::getContent(flixel::system::ContentRoot::resolve(modFile)).value_or("");
    else
        description = backend::Paths::getPath(relative);
    auto graphic = backend::Paths::image(image, "", true);
    sprite->set_frames(packer ? FlxAtlasFrames::fromSpriteSheetPacker(graphic, description)
                              : FlxAtlasFrames::fromSparrow(graphic, description));
}

bool LuaUtils::addAnimByIndices(const std::string& obj, const std::string& name, const std::string& prefix,
                                const core::Value& indices, double framerate, bool loop) {
    // Texts are left out of the lookup, so a tag that names only a text is not found as one.
    const core::Value object = getObjectDirectly(obj, false);
    if (object.isNull()) return false;
    const core::Value animation = core::Reflect::getProperty(object, "animation");
    if (animation.isNull()) return false;

    core::Value frames;
    if (indices.isNull()) {
        // With no indices given, the animation consists of frame 0 alone.
        frames = core::Value::array({0});
    } else if (indices.isString()) {
        // A comma-separated string becomes a list of integers; a piece that does not parse counts
        // as 0, so "0,2,x" gives 0, 2, 0.
        frames = core::Value::array();
        for (const std::string& piece :
             core::StringTools::split(core::StringTools::trim(indices.asString()), ","))
            frames.push(core::Std::parseInt(piece).value_or(0));
    } else {
        // Any other value, normally a list, is passed on unchanged.
        frames = indices;
    }
    // The order follows addByIndices: name, prefix, indices, postfix (empty here), frame rate,
    // looping.
    const core::Value args[] = {core::Value(name), core::Value(prefix),    frames,
                                core::Value(""),   core::Value(framerate), core::Value(loop)};
    core::Reflect::invoke(animation, "addByIndices", args);

    // The new animation starts only when nothing is current, so adding more animations does not
    // interrupt the one playing. An object with its own playAnim is started through that rather
    // than through its controller.
    if (core::Reflect::getProperty(animation, "curAnim").isNull()) {
        const core::Value play[] = {core::Value(name), core::Value(true)};
        if (!core::Reflect::getProperty(object, "playAnim").isNull())
            core::Reflect::invoke(object, "playAnim", play);
        else
            core::Reflect::invoke(animation, "play", play);
    }
    // True tells that the object and its animation controller were found, not that the prefix
    // matched frames.
    return true;
}

// The old tween is cancelled even when the path then turns out to name nothing.
core::Value LuaUtils::tweenPrepare(const std::string& tag, const std::string& vars) {
    cancelTween(tag);
    return getObjectByPath(vars);
}

core::Value LuaUtils::getLuaTween(const core::Value& options) {
    if (options.isNull()) nullObject();
    auto member = [&](const char* name) { return core::Reflect::getProperty(options, name); };
    core::Value out = core::Value::object();
    // Goes through the same table as direct type names: "loop" becomes LOOPING, a missing type
    // ONESHOT.
    out.set("type", getTweenTypeByString(member("type").isNull() ? "" : member("type").toString()));
    out.set("ease", flixel::tweens::FlxEase::asValue(
                        getTweenEaseByString(member("ease").isNull() ? "" : member("ease").toString())));
    // Copied as they are; a missing option is set to null, and options outside this list and the
    // two above are dropped.
    for (const char* name : {"startDelay", "onUpdate", "onStart", "onComplete", "loopDelay"})
        out.set(name, member(name));
    return out;
}

// Dropping the entry last frees the tag for a new tween; leaving it would make a later cancel work
// on a destroyed one.
void LuaUtils::cancelTween(const std::string& tag) {
    const core::Value& tweens = playState().modchartTweens;
    core::Ref<flixel::tweens::FlxTween> tween = taggedAs<flixel::tweens::FlxTween>(tweens, tag);
    if (!tween) return;
    tween->cancel();
    tween->destroy();
    tweens.asMap().remove(core::Value(tag));
}

void LuaUtils::cancelTimer(const std::string& tag) {
    const core::Value& timers = playState().modchartTimers;
    core::Ref<flixel::util::FlxTimer> timer = taggedAs<flixel::util::FlxTimer>(timers, tag);
    if (!timer) return;
    timer->cancel();
    timer->destroy();
    timers.asMap().remove(core::Value(tag));
}

void LuaUtils::resetSpriteTag(const std::string& tag) {
    resetTag<flixel::FlxSprite>(playState().modchartSprites, tag);
}

void LuaUtils::resetTextTag(const std::string& tag) {
    resetTag<flixel::text::FlxText>(playState().modchartTexts, tag);
}

namespace {

// A mod folder name as scripts pass it; anything that could leave mods/ is no folder of a mod.
bool plainFolderName(const std::string& name) {
    // Only a whole name of dots is refused, so "my..mod" passes, while "../x" fails on its slash.
    return name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

void fillFromFile(const std::string& text, const core::Value& settings) {
    const core::Value entries = core::Json::parseTolerant(text);
    // Caught in getModSetting, which reports it to the player.
    if (!entries.isArray()) throw core::Error("the settings file holds no list of settings");
    for (const core::Value& entry : entries.asArray().items) {
        if (entry.isNull()) continue;
        const core::Value save = core::Reflect::getProperty(entry, "save");
        if (save.isNull()) continue;
        const core::Value key(save.toString());
        // A value already present wins over the file's default; of two entries with the same save
        // name, the first to supply a value wins.
        if (settings.asMap().exists(key)) continue;
        const core::Value type = core::Reflect::getProperty(entry, "type");
        const std::string typeName = type.isNull() ? "" : type.toString();
        // A key binding is stored as a record of two names, with "NONE" for a device the entry
        // leaves out.
        if (typeName == "keybind" || typeName == "key") {
            auto binding = [&](const char* name) {
                const core::Value v = core::Reflect::getProperty(entry, name);
                return core::Value(v.isNull() ? std::string("NONE") : v.toString());
            };
            settings.asMap().set(key, core::Value::object({{"keyboard", binding("keyboard")},
                                                           {"gamepad", binding("gamepad")}}));
            continue;
        }
        const core::Value value = core::Reflect::getProperty(entry, "value");
        // An entry without a default adds nothing, so asking for it ends in the not-found message.
        if (!value.isNull()) settings.asMap().set(key, value);
    }
}

} // namespace

core::Value LuaUtils::getModSetting(const std::string& saveTag, const std::string& modName) {
    const std::string path = "mods/" + modName + "/data/settings.json";
    // Null is allowed here, unlike in the tag helpers: messages then go to the console.
    PlayState* ps = PlayState::instance;
    auto show = [&](const std::string& text) {
        if (ps)
            ps->addTextToDebug(text, red);
        else
            core::println(text);
    };
    // Refused before the save is touched or the path is resolved, with the same message as a
    // missing file.
    if (!plainFolderName(modName)) {
        show("getModSetting: " + path + " could not be found!");
        return {};
    }

    flixel::util::FlxSave& main = backend::FrameworkAccess::mainSave();
    // Not bound yet (tools, tests): the settings still live in memory.
    if (!main.data.isObject()) main.data = core::Value::object();
    const core::Value& data = main.data;
    core::Value all = data.get("modSettings");
    if (!all.isMap()) {
        all = core::Value::map(core::Value::MapKeys::String);
        data.set("modSettings", all);
    }
    core::Value settings = all.asMap().get(core::Value(modName));

    const std::string disk = flixel::system::ContentRoot::resolve(path);
    // Without its settings file a mod loses its saved values in memory too, and the result is null
    // even if the key had been saved.
    if (!core::FileSystem::exists(disk) || core::FileSystem::isDirectory(disk)) {
        all.asMap().remove(core::Value(modName));
        show("getModSetting: " + path + " could not be found!");
        return {};
    }

    const core::Value key(saveTag);
    // The file is read only when the key is missing, so a saved value returns without parsing. A
    // key found in neither place has the file read again on each request.
    if (!settings.isMap() || !settings.asMap().exists(key)) {
        if (!settings.isMap()) settings = core::Value::map(core::Value::MapKeys::String);
        const std::optional<std::string> text = core::FileSystem::getContent(disk);
        if (!text) throw core::Error("Could not read " + path);
        try {
            fillFromFile(*text, settings);
            // Comes after the fill, so a newly made map enters modSettings only once the whole
            // file has been accepted.
            all.asMap().set(core::Value(modName), settings);
        } catch (const std::exception& e) {
            const std::string message =
                "An error occurred: " + (dynamic_cast<const core::Error*>(&e)
                                             ? static_cast<const core::Error&>(e).message()
                                             : std::string(e.what()));
            const std::string title = "Mod name: " + backend::Mods::currentModDirectory;
            if (platform::App* app = platform::App::current()) app->alerts().alert(message, title);
            core::println(title + " - " + message);
        }
    }

    // Also reached after a reported error; entries taken before the failure are still in the local
    // map and can be returned.
    if (settings.asMap().exists(key)) return settings.asMap().get(key);
    show("getModSetting: \"" + saveTag + "\" could not be found inside " + modName + "'s settings!");
    return {};
}

} // namespace quarvlua
