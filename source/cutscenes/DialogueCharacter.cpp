/*
 * Builds a speaker's portrait from a JSON file and a Sparrow atlas and switches it between talking
 * and idle animations. The constructor reads the file into jsonFile, loads the atlas that record
 * names, then registers the animations and fills dialogueAnimations, the map playAnim consults
 * later. That order matters, because animations are looked up by prefix among the atlas frames.
 * The record readers turn absent or mistyped values into nullopt, false or zeros, so a faulty file
 * gives a poorer portrait and trace lines.
 */
#include "cutscenes/DialogueCharacter.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/system/ContentRoot.hpp"

#include <vector>

namespace cutscenes {

using backend::Paths;

// ---- records ------------------------------------------------------------------------------

std::optional<std::string> JsonRecordHandle::text(std::string_view key) const {
    // The type is checked and not converted: a key holding the number 5 gives nullopt here, not
    // "5".
    const core::Value* v = data.find(key);
    if (!v || !v->isString()) return std::nullopt;
    return v->asString();
}

std::optional<double> JsonRecordHandle::number(std::string_view key) const {
    const core::Value* v = data.find(key);
    if (!v || !v->isNumber()) return std::nullopt;
    return v->asFloat();
}

// Elements are converted separately, so a list like [5] still gives (5, 0).
// DialoguePortraitRecord::position is stricter and drops such a list whole.
std::array<double, 2> JsonRecordHandle::pair(std::string_view key) const {
    core::Value list = data.get(key);
    if (!list.isArray()) return {0, 0};
    return {list.at(0).toFloat(), list.at(1).toFloat()};
}

// The default for `where` is taken at the call, so the trace points to the code that asked for the
// file. JsonError is the one exception type turned into nullopt here.
std::optional<core::Value> JsonRecordHandle::parseObject(const std::optional<std::string>& text,
                                                         const std::string& what,
                                                         std::source_location where) {
    if (!text) {
        core::trace(what + " could not be read", where);
        return std::nullopt;
    }
    try {
        core::Value parsed = core::Json::parse(*text);
        if (parsed.isObject()) return parsed;
        core::trace(what + " does not hold an object", where);
    } catch (const core::JsonError& e) {
        core::trace(what + " is not valid JSON: " + e.what(), where);
    }
    return std::nullopt;
}

bool DialoguePortraitRecord::no_antialiasing() const {
    // Requires a real JSON true; 1 or "true" leaves antialiasing to the user's preference.
    const core::Value* v = data.find("no_antialiasing");
    return v && v->isBool() && v->asBool();
}

std::array<double, 2> DialoguePortraitRecord::position() const {
    core::Value list = data.get("position");
    // Both coordinates must be numbers or neither is used: [5] gives (0, 0), not (5, 0).
    if (!list.isArray() || list.length() < 2 || !list.at(0).isNumber() || !list.at(1).isNumber())
        return {0, 0};
    return {list.at(0).asFloat(), list.at(1).asFloat()};
}

// ---- the portrait -------------------------------------------------------------------------

namespace {

// The expression's name as the map keys it; an entry without one cannot be shown and is left out.
std::optional<std::string> expressionName(const core::Value& anim) {
    // A name written as a bare number or boolean is keyed by its text, since playAnim looks names
    // up as strings.
    if (anim.isString()) return anim.asString();
    if (anim.isNumber() || anim.isBool()) return anim.toString();
    return std::nullopt;
}

// An empty record, so a broken file gives a portrait without expressions instead of an error.
DialoguePortraitRecord readPortraitFile(const std::string& path) {
    std::optional<std::string> text =
        core::FileSystem::getContent(flixel::system::ContentRoot::resolve(path));
    std::optional<core::Value> parsed = JsonRecordHandle::parseObject(text, "Dialogue portrait file " + path);
    // The fallback is an empty object rather than null, so jsonFile still counts as existing while
    // its keys read as absent.
    return DialoguePortraitRecord(parsed ? std::move(*parsed) : core::Value::object());
}

} // namespace

DialogueCharacter::DialogueCharacter(double nx, double ny, const std::string& character) : FlxSprite(nx, ny) {
    curCharacter = character.empty() ? DEFAULT_CHARACTER : character;
    // Must come first: the image name and the animation list below are both read from jsonFile.
    reloadCharacterJson(curCharacter);
    if (std::optional<std::string> image = jsonFile.image()) {
        if (auto atlas = Paths::getSparrowAtlas("dialogue/" + *image))
            set_frames(atlas);
        else
            core::trace("Dialogue portrait \"" + curCharacter + "\": the atlas dialogue/" + *image +
                        " is missing");
    } else {
        core::trace("Dialogue portrait \"" + curCharacter + "\" names no image");
    }
    // Runs after set_frames because addByPrefix picks its frames from the loaded atlas. It runs
    // without an atlas too, so dialogueAnimations is filled either way.
    reloadAnimations();
    // Without loaded preferences antialiasing defaults to on. The portrait's own flag can switch
    // it off but not force it on.
    antialiasing = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
    if (jsonFile.no_antialiasing()) antialiasing = false;
}

void DialogueCharacter::reloadCharacterJson(const std::string& character) {
    const std::string relative = "images/dialogue/" + character + ".json";
    std::string path;
    // A rejected name leaves path empty, so the last fallback below chooses the default portrait.
    // curCharacter keeps the requested name even then.
    if (Paths::isSafeName(character)) {
        path = Paths::modFolders(relative);
        if (!Paths::fileAt(path)) path = "assets/shared/" + relative;
    } else {
        core::trace("Dialogue portrait name \"" + character +
                    "\" leaves its folder; using the default portrait");
    }
    if (!Paths::fileAt(path)) path = "assets/shared/images/dialogue/" + DEFAULT_CHARACTER + ".json";
    jsonFile = readPortraitFile(path);
}

void DialogueCharacter::reloadAnimations() {
    // Scripts may have replaced the map; start from a fresh one then.
    if (dialogueAnimations.isMap())
        dialogueAnimations.asMap().clear();
    else
        dialogueAnimations = core::Value::map();
    core::Value list = jsonFile.animations();
    // The map has been emptied by now, so a record without an animation list leaves no expressions
    // for playAnim to choose from.
    if (!list.isArray()) return;
    for (int i = 0; i < list.length(); ++i) {
        core::Value entry = list.at(i);
        if (!entry.isObject()) continue;
        DialoguePortraitAnimRecord record(entry);
        std::optional<std::string> name = expressionName(entry.get("anim"));
        if (!name) continue;
        // The talking part repeats just for ghosts (isGhost is passed as the loop flag); otherwise
        // it plays once and stops. The idle part below repeats regardless. Both run at 24 frames
        // per second, and the suffix lets the two share one expression name.
        if (auto loop = record.loop_name()) animation()->addByPrefix(*name, *loop, 24, isGhost);
        if (auto idle = record.idle_name()) animation()->addByPrefix(*name + IDLE_SUFFIX, *idle, 24, true);
        // The map stores the whole record, so playAnim can read the offsets later. If two entries
        // share a name, the later record replaces the earlier one.
        dialogueAnimations.asMap().set(core::Value(*name), entry);
    }
}

DialoguePortraitAnimRecord DialogueCharacter::expression(const std::string& name) const {
    // The field is open to scripts and may hold something other than a map; an empty handle, which
    // tests false, then stands for "not found".
    if (!dialogueAnimations.isMap()) return {};
    core::Value entry = dialogueAnimations.asMap().get(core::Value(name));
    return entry.isObject() ? DialoguePortraitAnimRecord(entry) : DialoguePortraitAnimRecord();
}

void DialogueCharacter::playAnim(const std::string& name, bool idle) {
    std::string chosen = name;
    // An empty or unknown name picks a random expression. With no expressions at all, chosen stays
    // as given and the offset falls back to (0, 0) below.
    if (name.empty() || !expression(name)) {
        std::vector<std::string> names;
        if (dialogueAnimations.isMap())
            for (const auto& [key, entry] : dialogueAnimations.asMap().entries())
                if (key.isString()) names.push_back(key.asString());
        if (!names.empty()) {
            // The random range includes both ends, so the upper bound is the last index: 0 to 2
            // for three names.
            int last = static_cast<int>(names.size()) - 1;
            chosen = names[static_cast<std::size_t>(flixel::FlxG::random->int_(0, last))];
        }
    }

    DialoguePortraitAnimRecord entry = expression(chosen);
    if (entry) {
        std::optional<std::string> loop = entry.loop_name();
        // An expression with no talking part of its own is played as idle, even if the caller
        // asked for talking. This also makes animationIsLoop report false, so callers see the
        // line's portrait as idle.
        if (!loop || loop->empty() || loop == entry.idle_name()) idle = true;
    }
    // Passing false means an animation that is already running is not restarted from its first
    // frame.
    animation()->play(idle ? chosen + IDLE_SUFFIX : chosen, false);

    if (entry) {
        // Talking and idle frames carry separate offsets, so the choice must follow the final
        // value of idle, after the adjustment above.
        auto [ox, oy] = idle ? entry.idle_offsets() : entry.loop_offsets();
        offset->set(ox, oy);
    } else {
        offset->set(0, 0);
        core::trace("Offsets not found! Dialogue character is badly formatted, anim: " + chosen + ", " +
                    (idle ? "idle anim" : "loop anim"));
    }
}

bool DialogueCharacter::animationIsLoop() const {
    const auto& current = animation()->curAnim;
    if (!current) return false;
    // Talking and idle are told apart by the name's suffix alone, so an expression whose own name
    // ends in "-IDLE" would count as idle.
    return !current->name.ends_with(IDLE_SUFFIX);
}

REFLECT(cutscenes::DialogueCharacter, "cutscenes.DialogueCharacter", flixel::FlxSprite)
    .ctorFn([](core::Args args) -> core::Value {
        if (args.size() > 3) return {};
        auto at = [&](std::size_t i) -> const core::Value& { return core::detail::argAt(args, i); };
        // A third argument that is not a string becomes an empty name, which the constructor
        // replaces with DEFAULT_CHARACTER.
        return core::Value(core::make<DialogueCharacter>(
            at(0).toFloat(), at(1).toFloat(), at(2).isString() ? at(2).asString() : std::string()));
    })
    .constant("DEFAULT_CHARACTER", core::Value(DialogueCharacter::DEFAULT_CHARACTER))
    .constant("DEFAULT_SCALE", core::Value(DialogueCharacter::DEFAULT_SCALE))
    .field("jsonFile", &DialogueCharacter::jsonFile)
    .field("dialogueAnimations", &DialogueCharacter::dialogueAnimations)
    .field("startingPos", &DialogueCharacter::startingPos)
    .field("isGhost", &DialogueCharacter::isGhost)
    .field("curCharacter", &DialogueCharacter::curCharacter)
    .method("reloadCharacterJson", &DialogueCharacter::reloadCharacterJson)
    .method("reloadAnimations", &DialogueCharacter::reloadAnimations)
    .method("playAnim", &DialogueCharacter::playAnim)
    .method("animationIsLoop", &DialogueCharacter::animationIsLoop);

} // namespace cutscenes
