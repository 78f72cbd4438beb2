/*
 * Loads a character description from JSON and rebuilds the sprite from it. A name is resolved to a
 * path, parsed and checked by readCharacterFile, which retries with the default character's file
 * when the first is unusable. switchTo then resets what the previous character left behind and
 * applies atlas, animations, mirroring, scale and offset in that order. A null record or an empty
 * name ends the switch early with the sprite hidden.
 */
#include "objects/MenuCharacter.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"

#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/system/ContentRoot.hpp"

#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"

namespace objects {

using core::Value;

// Read afresh on every lookup and writable through reflection, so assigning it changes the
// fallback for later switches. The "bf" used for omitted arguments is a separate constant.
std::string MenuCharacter::DEFAULT_CHARACTER = "bf";

namespace {

std::string characterFile(const std::string& name) {
    return "images/menucharacters/" + name + ".json";
}

// Mod folders, then the shared assets, then the default character's file. A name that climbs out
// of the folder has no file of its own.
std::string findCharacterFile(const std::string& name) {
    if (backend::Paths::isSafeName(name)) {
        std::string path = backend::Paths::modFolders(characterFile(name));
        if (backend::Paths::fileAt(path)) return path;
        path = backend::Paths::getSharedPath(characterFile(name));
        if (backend::Paths::fileAt(path)) return path;
    }
    // This path is returned without checking that it exists; parseFile reports the failure if it
    // cannot be read.
    return backend::Paths::getSharedPath(characterFile(MenuCharacter::DEFAULT_CHARACTER));
}

// Null when the file cannot be read or parsed, with a trace line.
Value parseFile(const std::string& path) {
    auto text = core::FileSystem::getContent(flixel::system::ContentRoot::resolve(path));
    if (!text) {
        core::trace("Could not read the menu character file " + path);
        return {};
    }
    core::JsonIssue issue;
    std::optional<Value> record = core::Json::tryParse(*text, &issue);
    if (!record) {
        core::trace("Could not parse the menu character file " + path + ": " + issue.describe());
        return {};
    }
    return *record;
}

} // namespace

MenuCharacter::MenuCharacter(double x, const std::string& character) : FlxSprite(x, 0) {
    hasConfirmAnimation = false;
    antialiasing = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
    // Calls switchTo directly because changeCharacter would return early for an empty name, which
    // equals the initial value of character, and leave the sprite visible.
    switchTo(character);
}

void MenuCharacter::changeCharacter(const std::string& name) {
    if (name == character) return;
    switchTo(name);
}

// Scale and position may be absent, but a present value of the wrong type rejects the whole
// record. The entries inside position are not checked here; switchTo treats one that is not a
// number as 0.
bool MenuCharacter::isUsableRecord(const Value& record) {
    if (!record.isObject()) return false;
    if (!record.get("image").isString() || !record.get("idle_anim").isString()) return false;
    const Value scale = record.get("scale");
    if (!scale.isNull() && !scale.isNumber()) return false;
    const Value position = record.get("position");
    return position.isNull() || position.isArray();
}

Value MenuCharacter::readCharacterFile(const std::string& name) {
    const std::string fallback = backend::Paths::getSharedPath(characterFile(DEFAULT_CHARACTER));
    std::string path = findCharacterFile(name);
    // Runs at most twice: once for the resolved path and once for the fallback. When the name
    // already resolved to the fallback, the first failure ends it.
    for (;;) {
        Value record = parseFile(path);
        if (isUsableRecord(record)) return record;
        // parseFile has already traced a read or parse failure, so this reports only records that
        // parsed but have the wrong contents.
        if (!record.isNull()) core::trace("The menu character file " + path + " is not usable");
        if (path == fallback) return {};
        path = fallback;
    }
}

void MenuCharacter::switchTo(const std::string& name) {
    character = name;
    set_visible(true);
    // Undoes the previous character's scale. This cannot be left to the scaling step further down,
    // which is skipped when the factor is exactly 1.
    scale->set(1, 1);
    updateHitbox();
    hasConfirmAnimation = false;
    if (name.empty()) {
        // The previous frames stay loaded; hiding is enough because the next switch makes the
        // sprite visible again before anything else.
        set_visible(false);
        return;
    }

    const Value record = readCharacterFile(name);
    if (record.isNull()) {
        set_visible(false);
        return;
    }

    // The atlas has to be in place before addByPrefix, which picks its frames by matching names in
    // the current atlas.
    set_frames(backend::Paths::getSparrowAtlas("menucharacters/" + record.get("image").asString()));
    const std::string idle = record.get("idle_anim").asString();
    animation()->addByPrefix("idle", idle, 24);
    const Value confirm = record.get("confirm_anim");
    // A confirm prefix that is empty or the same as the idle one adds no animation. The exists
    // check then covers a prefix that matches no frame, so hasConfirmAnimation is true only when
    // "confirm" can be played.
    if (confirm.isString() && !confirm.asString().empty() && confirm.asString() != idle) {
        animation()->addByPrefix("confirm", confirm.asString(), 24, false);
        if (animation()->exists("confirm")) hasConfirmAnimation = true;
    }

    const Value flip = record.get("flipX");
    // Anything but a boolean true clears the mirroring, including what the previous character had
    // set.
    flipX = flip.isBool() && flip.asBool();

    // An absent scale is not 1 either, and scales the sprite down to nothing.
    const Value scaleValue = record.get("scale");
    const double factor = scaleValue.isNumber() ? scaleValue.asFloat() : 0;
    if (!scaleValue.isNumber() || factor != 1) {
        scale->set(factor, factor);
        updateHitbox();
    }

    const Value position = record.get("position");
    const Value px = position.isArray() ? position.at(0) : Value();
    const Value py = position.isArray() ? position.at(1) : Value();
    // Has to come after the updateHitbox calls, since they recompute offset and would discard the
    // position from the file.
    offset->set(px.isNumber() ? px.asFloat() : 0, py.isNumber() ? py.asFloat() : 0);

    animation()->play("idle");
}

} // namespace objects

namespace {
std::string nameArg(core::Args args, std::size_t i) {
    const core::Value& v = core::detail::argAt(args, i);
    return v.isString() ? v.asString() : std::string("bf");
}
} // namespace

REFLECT(objects::MenuCharacter, "objects.MenuCharacter", flixel::FlxSprite)
    .ctorFn([](core::Args args) -> core::Value {
        // More than two arguments yield a null value instead of an object.
        if (args.size() > 2) return {};
        return core::Value(
            core::make<objects::MenuCharacter>(core::detail::argAt(args, 0).toFloat(), nameArg(args, 1)));
    })
    .field("character", &objects::MenuCharacter::character)
    .field("hasConfirmAnimation", &objects::MenuCharacter::hasConfirmAnimation)
    .method("changeCharacter",
            [](objects::MenuCharacter& c, core::Args args) { c.changeCharacter(nameArg(args, 0)); })
    .staticField("DEFAULT_CHARACTER", &objects::MenuCharacter::DEFAULT_CHARACTER);
