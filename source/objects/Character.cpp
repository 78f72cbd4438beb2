/*
 * Turns a character's JSON file into a sprite that sings, dances and returns to its dance by
 * itself. The constructor picks the file, CharacterRecord::read checks it, and loadCharacterFile
 * loads the art and registers the animations with their offsets. The offset map then serves as the
 * list of known animations for dance, recalculateDanceIdle and update. The isAnimateAtlas flag
 * sends playback and queries either to the atlas player or to the sprite's own animation
 * controller. recalculateDanceIdle has to run after the offsets are registered and before dance,
 * since it chooses between the left/right pair and a single idle.
 */
#include "objects/Character.hpp"

#include "backend/AnimateAtlasTarget.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Song.hpp"
#include "backend/animation/QuarvAnimationController.hpp"
#include "core/Error.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "states/PlayState.hpp"
#include "states/stages/objects/BrennikBG.hpp"

#include <algorithm>
#include <cmath>

namespace objects {

using core::Value;

// Read each time a fallback path is built, so a change made by a script applies to characters
// created afterwards. An empty key does not use it; that becomes the literal "bf".
std::string Character::DEFAULT_CHARACTER = "bf";

// ---- the file ---------------------------------------------------------------------------

namespace {

// Values of other types count as absent and are not turned into text, so an image given as a
// number is refused like a missing one.
std::optional<std::string> textOf(const Value& v) {
    return v.isString() ? std::optional<std::string>(v.asString()) : std::nullopt;
}

std::vector<double> numbers(const Value& v) {
    std::vector<double> out;
    if (!v.isArray()) return out;
    for (const Value& item : v.asArray().items)
        out.push_back(item.toFloat());
    return out;
}

// Falls back to zeros as a whole: [5] gives {0, 0}, not {5, 0}. Longer lists are kept at full
// length.
std::vector<double> pair(const Value& v) {
    std::vector<double> out = numbers(v);
    if (out.size() < 2) return {0, 0};
    return out;
}

Value array(const std::vector<double>& items) {
    Value out = Value::array();
    for (double d : items)
        out.push(d);
    return out;
}

} // namespace

CharacterAnimRecord CharacterAnimRecord::read(const Value& record) {
    CharacterAnimRecord a;
    // A broken entry still yields an empty record, so the list keeps the length and order it has
    // in the file.
    if (!record.isObject()) return a;
    a.anim = textOf(record.get("anim")).value_or("");
    a.name = textOf(record.get("name")).value_or("");
    // A fractional rate is cut toward zero.
    a.fps = core::Convert<int>::from(Value(std::trunc(record.get("fps").toFloat())));
    a.loop = record.get("loop").truthy();
    if (Value idx = record.get("indices"); idx.isArray())
        for (const Value& i : idx.asArray().items)
            a.indices.push_back(i.toInt());
    // Kept at whatever length the file has; loadCharacterFile checks for two numbers before it
    // uses them.
    a.offsets = numbers(record.get("offsets"));
    return a;
}

// Uses the same keys as read, so a record can be written out and read back.
Value CharacterAnimRecord::toValue() const {
    Value idx = Value::array();
    for (int i : indices)
        idx.push(i);
    return Value::object({{"anim", anim},
                          {"name", name},
                          {"fps", fps},
                          {"loop", loop},
                          {"indices", idx},
                          {"offsets", array(offsets)}});
}

// Only a non-object or a missing image throws. Other bad values fall back one by one, so a single
// damaged key does not cost the whole character.
CharacterRecord CharacterRecord::read(const Value& json) {
    if (!json.isObject()) throw core::Error("not a character record");
    CharacterRecord r;
    auto image = textOf(json.get("image"));
    if (!image) throw core::Error("no image");
    r.image = *image;
    if (Value anims = json.get("animations"); anims.isArray())
        for (const Value& a : anims.asArray().items)
            r.animations.push_back(CharacterAnimRecord::read(a));
    // Only real numbers replace the default; a scale written as the text "2" leaves it at 1.
    if (Value v = json.get("scale"); v.isNumber()) r.scale = v.asFloat();
    if (Value v = json.get("sing_duration"); v.isNumber()) r.sing_duration = v.asFloat();
    r.healthicon = textOf(json.get("healthicon")).value_or("face");
    r.position = pair(json.get("position"));
    r.camera_position = pair(json.get("camera_position"));
    r.flip_x = json.get("flip_x").truthy();
    r.no_antialiasing = json.get("no_antialiasing").truthy();
    if (Value c = json.get("healthbar_colors"); c.isArray())
        for (const Value& i : c.asArray().items)
            r.healthbar_colors.push_back(i.toInt());
    // Kept optional so that a file without the key differs from one that says false; toValue then
    // writes the key only if it was there.
    if (Value p = json.get("_editor_isPlayer"); p.isBool()) r._editor_isPlayer = p.asBool();
    return r;
}

Value CharacterRecord::toValue() const {
    Value anims = Value::array();
    for (const auto& a : animations)
        anims.push(a.toValue());
    Value colors = Value::array();
    for (int c : healthbar_colors)
        colors.push(c);
    Value out = Value::object({{"animations", anims},
                               {"image", image},
                               {"scale", scale},
                               {"sing_duration", sing_duration},
                               {"healthicon", healthicon},
                               {"position", array(position)},
                               {"camera_position", array(camera_position)},
                               {"flip_x", flip_x},
                               {"no_antialiasing", no_antialiasing},
                               {"healthbar_colors", colors}});
    if (_editor_isPlayer) out.set("_editor_isPlayer", *_editor_isPlayer);
    return out;
}

// ---- construction -----------------------------------------------------------------------

namespace {

// Fills a texture-atlas player from what the path layer found.
class PlayerTarget final : public backend::AnimateAtlasTarget {
  public:
    // Holds only a reference, so the player must outlive this object. loadCharacterFile meets that
    // by keeping the player in the atlas member and the target in a local.
    explicit PlayerTarget(flxanimate::FlxAnimate& player) : player_(player) {}
    void loadAtlasEx(const core::Ref<flixel::graphics::FlxGraphic>& graphic, const std::string& spriteJson,
                     const std::string& animationJson) override {
        player_.loadAtlasEx(graphic, spriteJson, animationJson);
    }

  private:
    flxanimate::FlxAnimate& player_;
};

std::string defaultCharacterPath() {
    return backend::Paths::getSharedPath("characters/" + Character::DEFAULT_CHARACTER + ".json");
}

// The play state's playback rate, 1 without a play state.
double playbackRate() {
    states::PlayState* ps = states::PlayState::instance;
    if (!ps) return 1;
    // Looked up by name through reflection; a result that is not a number counts as normal speed.
    Value rate = core::Reflect::getProperty(Value(core::Ref<states::PlayState>(ps)), "playbackRate");
    return rate.isNumber() ? rate.asFloat() : 1;
}

// Without a sound system or music the pitch is 1, which leaves the hold time in update unscaled.
double musicPitch() {
    auto* sound = flixel::FlxG::sound;
    if (!sound || !sound->music) return 1;
    return sound->music->get_pitch();
}

} // namespace

// The steps depend on each other: loading fills animOffsets, the miss check and
// recalculateDanceIdle read it, and dance needs the danceIdle they leave behind. A file that
// cannot be loaded is only traced, so the object still exists, possibly without animations.
Character::Character(double x, double y, const std::string& character, bool player)
    // Scripts that leave the key out get "bf", as C++ callers do.
    : FlxSprite(x, y), curCharacter(character.empty() ? "bf" : character), isPlayer(player) {
    // Has to precede the loading below, which registers animations on the controller that
    // animation() returns.
    backend::animation::QuarvAnimationController::install(this);

    // A key that climbs out of the characters folder names no file.
    std::string path;
    if (backend::Paths::isSafeName(curCharacter))
        path = backend::Paths::getPath("characters/" + curCharacter + ".json", "TEXT", "", true);
    // curCharacter keeps the requested key even when the default file is used, so later checks
    // such as isGf go by the key and not by the art.
    if (!backend::Paths::fileAt(path)) path = defaultCharacterPath();
    // Two tries at most: the requested file, then (when it has no image) the default one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            auto text = core::FileSystem::getContent(flixel::system::ContentRoot::resolve(path));
            if (!text) throw core::Error("could not read " + path);
            Value json = core::Json::parse(*text);
            // Only this case leads to a second try. The path comparison keeps the default file
            // from being retried against itself; if that one has no image either, the reader
            // throws and the loop ends.
            if (json.isObject() && !json.get("image").isString() && path != defaultCharacterPath()) {
                core::trace("Error loading character file of \"" + curCharacter + "\": no image");
                path = defaultCharacterPath();
                continue;
            }
            loadCharacterJson(json);
        } catch (const std::exception& e) {
            core::trace("Error loading character file of \"" + curCharacter + "\": " + e.what());
        }
        break;
    }

    // One of the four is enough to set the flag.
    for (const char* miss : {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"})
        if (hasOffset(miss)) hasMissAnimations = true;
    recalculateDanceIdle();
    dance();

    if (curCharacter == "tavro-speaker") {
        // From here on dance returns at once, so the shooting animations are not replaced by an
        // idle.
        skipDance = true;
        loadMappedAnims();
        playAnim("shoot1");
    }
}

// The record is read completely before anything changes, so a file that is refused leaves the
// character as it was. The records are assigned second because loadCharacterFile rebuilds
// animationsArray from its own normalized copies.
void Character::loadCharacterJson(const Value& json) {
    loadCharacterFile(CharacterRecord::read(json));
    // The file's own records, so an editor's changes to them are what it writes back.
    if (Value records = json.get("animations"); records.isArray()) animationsArray = records;
}

// Can run again on a living character to swap its file, which is why it first resets the atlas
// flag and the scale. isPlayer must be set beforehand, since the flip depends on it.
void Character::loadCharacterFile(const CharacterRecord& json) {
    using backend::Paths;
    isAnimateAtlas = false;
    const std::string animationFile =
        Paths::getPath("images/" + json.image + "/Animation.json", "TEXT", "", true);
    // The atlas format is recognised by its Animation.json, looked for on disk and among the
    // assets; without it the image is loaded as a sprite sheet.
    if (Paths::fileAt(animationFile) || openfl::utils::Assets::exists(animationFile, "TEXT"))
        isAnimateAtlas = true;

    // Needed when a file is loaded over another: a new scale of 1 skips the scaling step further
    // down, so the old scale has to be removed here.
    scale->set(1, 1);
    updateHitbox();

    if (!isAnimateAtlas) {
        set_frames(Paths::getAtlas(json.image));
    } else {
        destroyAtlas();
        atlas = core::make<flxanimate::FlxAnimate>();
        atlas->showPivot = false;
        // A failed load is only logged. The player object stays in place, so the code below can
        // still read its size and add animations to it.
        try {
            PlayerTarget target(*atlas);
            Paths::loadAnimateAtlas(target, json.image);
        } catch (const std::exception& e) {
            flixel::FlxG::log->warn("Could not load atlas " + json.image + ": " + e.what());
        }
        // The character's box is the atlas's, so hitbox, origin and flips agree with what it draws.
        frameWidth = atlas->frameWidth;
        frameHeight = atlas->frameHeight;
        updateHitbox();
    }

    imageFile = json.image;
    jsonScale = json.scale;
    if (json.scale != 1) {
        scale->set(jsonScale, jsonScale);
        updateHitbox();
    }

    positionArray = array(json.position);
    cameraPosition = array(json.camera_position);
    healthIcon = json.healthicon;
    singDuration = json.sing_duration;
    // Acts as an exclusive or: art with flip_x false is mirrored for a player, while art with
    // flip_x true is mirrored for everyone else. originalFlipX keeps the file's own value.
    flipX = json.flip_x != isPlayer;
    healthColorArray = Value::array();
    // Needs at least red, green and blue; a shorter list is dropped entirely in favour of a
    // neutral grey.
    if (json.healthbar_colors.size() > 2)
        for (int c : json.healthbar_colors)
            healthColorArray.push(c);
    else
        healthColorArray = Value::array({161, 161, 161});
    originalFlipX = json.flip_x;
    editorIsPlayer = json._editor_isPlayer;
    noAntialiasing = json.no_antialiasing;
    // The file can switch smoothing off but cannot switch it on against the player's preference.
    antialiasing = backend::ClientPrefs::data->antialiasing && !noAntialiasing;

    animationsArray = Value::array();
    for (const CharacterAnimRecord& a : json.animations) {
        animationsArray.push(a.toValue());
        if (!isAnimateAtlas) {
            // With indices only the listed frames are used, in that order; without them the
            // animation takes every frame the name matches.
            if (!a.indices.empty())
                animation()->addByIndices(a.anim, a.name, a.indices, "", a.fps, a.loop);
            else
                animation()->addByPrefix(a.anim, a.name, a.fps, a.loop);
        } else if (!a.indices.empty()) {
            atlas->anim->addBySymbolIndices(a.anim, a.name, a.indices, a.fps, a.loop);
        } else {
            atlas->anim->addBySymbol(a.anim, a.name, a.fps, a.loop);
        }
        // An entry is stored even without usable offsets, because hasOffset treats a missing entry
        // as a missing animation and dance would then skip it.
        if (a.offsets.size() >= 2)
            addOffset(a.anim, a.offsets[0], a.offsets[1]);
        else
            addOffset(a.anim, 0, 0);
    }
    // Gives the new player the character's position, scale and colour right away instead of at the
    // first draw.
    if (isAnimateAtlas) copyAtlasValues();
}

// ---- animations -------------------------------------------------------------------------

bool Character::hasOffset(const std::string& name) const {
    return animOffsets.asMap().exists(Value(name));
}

// Adding a name twice replaces the earlier offset. It also makes the name count as present for
// dance and the "-loop" lookup, whether or not an animation was registered.
void Character::addOffset(const std::string& name, double x, double y) {
    animOffsets.asMap().set(Value(name), Value::array({x, y}));
}

// Registers no offset, so call addOffset as well if dance, the miss check or the "-loop" lookup
// should find the animation.
void Character::quickAnimAdd(const std::string& name, const std::string& anim) {
    animation()->addByPrefix(name, anim, 24, false);
}

bool Character::isGf() const {
    // The dash matters: "gf-car" matches, but a key that merely begins with the letters gf does
    // not.
    return curCharacter == "gf" || curCharacter.starts_with("gf-");
}

bool Character::hasAnimation(const std::string& name) const {
    if (isAnimateAtlas) return atlas && atlas->anim->exists(name);
    return animation()->exists(name);
}

void Character::playAnim(const std::string& animName, bool force, bool reversed, int frame) {
    // Cleared on every call, so code that starts a special animation must set specialAnim after
    // playAnim, not before.
    specialAnim = false;
    // A name never registered plays nothing and keeps the current offset.
    if (hasAnimation(animName)) {
        if (isAnimateAtlas)
            atlas->anim->play(animName, force, reversed, frame);
        else
            animation()->play(animName, force, reversed, frame);
        // A playable name without an entry keeps the offset of the animation before it.
        if (const Value* o = animOffsets.asMap().find(Value(animName)))
            offset->set(o->at(0).toFloat(), o->at(1).toFloat());
    }
    // Keeps the sway going after a sung note. singLEFT sets danced to true, the next dance flips
    // it to false and plays danceLeft; singRIGHT leads to danceRight in the same way. This runs
    // even if the animation itself was not found.
    if (isGf()) {
        if (animName == "singLEFT")
            danced = true;
        else if (animName == "singRIGHT")
            danced = false;
        else if (animName == "singUP" || animName == "singDOWN")
            danced = !danced;
    }
}

// The flag flips before use, so a fresh character, with danced false, starts on danceRight. An
// idleSuffix of "-alt" asks for "danceRight-alt" or "idle-alt". When no matching idle is known,
// the current animation simply stays.
void Character::dance() {
    if (debugMode || skipDance || specialAnim) return;
    if (danceIdle) {
        danced = !danced;
        playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
    } else if (hasOffset("idle" + idleSuffix)) {
        playAnim("idle" + idleSuffix);
    }
}

// Call this after changing idleSuffix or adding dance animations, as danceIdle is not updated
// otherwise.
void Character::recalculateDanceIdle() {
    const bool last = danceIdle;
    danceIdle = hasOffset("danceLeft" + idleSuffix) && hasOffset("danceRight" + idleSuffix);
    // The first call sets the interval outright; later ones scale it, so a custom value survives
    // in proportion.
    if (settingCharacterUp) {
        danceEveryNumBeats = danceIdle ? 1 : 2;
    } else if (last != danceIdle) {
        double calc = danceEveryNumBeats;
        calc = danceIdle ? calc / 2 : calc * 2;
        // Rounds to the nearest whole beat and stays at 1 or above: an interval of 3 halves to 1.5
        // and becomes 2, while 1 halves to 0.5 and becomes 1.
        danceEveryNumBeats = int(std::floor(std::max(calc, 1.0) + 0.5));
    }
    settingCharacterUp = false;
}

// The guard the other animation queries call first, so that they can use the current animation
// without further null checks.
bool Character::isAnimationNull() const {
    if (isAnimateAtlas) return !atlas || !atlas->anim->get_curSymbol();
    return !animation()->curAnim;
}

std::string Character::getAnimationName() const {
    if (isAnimationNull()) return "";
    if (isAnimateAtlas) return atlas->anim->lastPlayedAnim;
    return animation()->curAnim->name;
}

// No animation counts as not finished, so nothing that waits for an end fires without one.
bool Character::isAnimationFinished() const {
    if (isAnimationNull()) return false;
    if (isAnimateAtlas) return atlas->anim->finished;
    return animation()->curAnim->finished;
}

void Character::finishAnimation() {
    if (isAnimationNull()) return;
    if (isAnimateAtlas)
        atlas->anim->set_curFrame(atlas->anim->get_length() - 1);
    else
        animation()->curAnim->finish();
}

bool Character::get_animPaused() const {
    if (isAnimationNull()) return false;
    if (isAnimateAtlas) return !atlas->anim->isPlaying;
    return animation()->curAnim->paused;
}

bool Character::set_animPaused(bool value) {
    // Hands the value back even though there is nothing to pause; a later read then gives false.
    if (isAnimationNull()) return value;
    if (isAnimateAtlas) {
        if (value)
            atlas->anim->pause();
        else
            atlas->anim->resume();
    } else if (value) {
        animation()->curAnim->pause();
    } else {
        animation()->curAnim->resume();
    }
    return value;
}

int Character::currentFrameCount() const {
    if (isAnimationNull()) return 0;
    if (isAnimateAtlas) return atlas->anim->get_length();
    return animation()->curAnim->numFrames();
}

// ---- frames -----------------------------------------------------------------------------

void Character::update(float elapsed) {
    // The atlas advances before the checks below, while a sprite sheet advances in
    // FlxSprite::update at the end. It also keeps running in debug mode, where the automatic
    // switching is skipped.
    if (isAnimateAtlas && atlas) atlas->update(elapsed);
    if (debugMode || isAnimationNull()) {
        FlxSprite::update(elapsed);
        return;
    }

    // While this timer runs, the two branches after it are not reached, so a special animation
    // that has ended holds its pose until the time is up.
    if (heyTimer > 0) {
        // Follows the song's speed: a timer of 0.6 lasts 0.3 seconds at a playback rate of 2.
        heyTimer -= elapsed * playbackRate();
        if (heyTimer <= 0) {
            const std::string name = getAnimationName();
            // Another animation may have started in the meantime; only a hey or cheer still marked
            // special is ended here.
            if (specialAnim && (name == "hey" || name == "cheer")) {
                // Must be cleared first, because dance returns at once while it is set.
                specialAnim = false;
                dance();
            }
            heyTimer = 0;
        }
    } else if (specialAnim && isAnimationFinished()) {
        specialAnim = false;
        dance();
    } else if (getAnimationName().ends_with("miss") && isAnimationFinished()) {
        dance();
        // Applies to the animation dance has just started, so after a miss the character settles
        // on that animation's last frame instead of playing it through.
        finishAnimation();
    }

    if (curCharacter == "tavro-speaker") {
        auto& notes = animationNotes.asArray().items;
        // Only the front entry is looked at, which relies on the sorting in loadMappedAnims. At
        // most one shot is taken per update, so notes that are due together play on successive
        // frames.
        if (!notes.empty() && backend::Conductor::songPosition > notes.front().at(0).toFloat()) {
            int shot = 1;
            if (notes.front().at(1).toFloat() > 2) shot = 3;
            // The random bounds are inclusive: a second value of 3 gives shoot3 or shoot4, and a
            // value of 2 gives shoot1 or shoot2.
            shot += flixel::FlxG::random->int_(0, 1);
            playAnim("shoot" + std::to_string(shot), true);
            notes.erase(notes.begin());
        }
        // Repeats the tail of the shot until the next note: with 10 frames it restarts at frame 7
        // and runs through 8 and 9 again.
        if (isAnimationFinished()) playAnim(getAnimationName(), false, false, currentFrameCount() - 3);
    }

    // Miss animations also start with "sing", so they count as holding. For characters that are
    // not players the timer is reset only when they return to the dance below.
    if (getAnimationName().starts_with("sing"))
        holdTimer += elapsed;
    else if (isPlayer)
        holdTimer = 0;

    // The limit is in seconds: a stepCrochet of 100, pitch 1 and singDuration 4 give 100 * 0.0011
    // * 4 = 0.44, and pitch 2 halves it to 0.22. Player characters are left out, so this check
    // does not end their notes.
    if (!isPlayer && holdTimer >= backend::Conductor::stepCrochet * (0.0011 / musicPitch()) * singDuration) {
        dance();
        holdTimer = 0;
    }

    // Read again here because the steps above may have changed the animation. A finished
    // "singLEFT" moves on to "singLEFT-loop" when that name has an offset, and the hold timer
    // keeps counting since the prefix is the same.
    const std::string name = getAnimationName();
    if (isAnimationFinished() && hasOffset(name + "-loop")) playAnim(name + "-loop");

    FlxSprite::update(elapsed);
}

// Runs before every atlas draw, so changes belong on the character; the same properties set
// directly on the atlas are overwritten.
void Character::copyAtlasValues() {
    if (!atlas) return;
    // An empty list is passed when the character has no cameras of its own, instead of whatever
    // getCameras returns in that case.
    atlas->setCameras(hasOwnCameras() ? getCameras() : CameraList{});
    atlas->scrollFactor = scrollFactor;
    atlas->scale = scale;
    atlas->offset = offset;
    atlas->origin = origin;
    atlas->x = x;
    atlas->y = y;
    atlas->angle = angle;
    atlas->set_alpha(get_alpha());
    atlas->visible = visible;
    atlas->flipX = flipX;
    atlas->flipY = flipY;
    atlas->shader = shader;
    atlas->antialiasing = antialiasing;
    atlas->colorTransform = colorTransform;
    atlas->useColorTransform = useColorTransform;
    atlas->set_color(get_color());
}

void Character::draw() {
    if (isAnimateAtlas) {
        copyAtlasValues();
        if (atlas) atlas->draw();
        // The character's own sprite is not drawn in atlas mode; it only carries the values the
        // atlas copies.
        return;
    }
    FlxSprite::draw();
}

void Character::destroy() {
    FlxSprite::destroy();
    destroyAtlas();
}

// Leaves atlas null, which the update, draw and query code tests for, so calling it twice does no
// harm.
void Character::destroyAtlas() {
    if (atlas) atlas->destroy();
    atlas.reset();
}

// ---- the speaker's notes ----------------------------------------------------------------

void Character::loadMappedAnims() {
    try {
        auto song = states::PlayState::SONG.song();
        if (!song) throw core::Error("no chart");
        // Takes the "tavrospeaker" chart from the current song's folder, so each song can have its
        // own shots.
        backend::ChartSong chart =
            backend::Song::loadFromJson("tavrospeaker", backend::Paths::formatToSongPath(*song));
        Value sections = chart.notes();
        if (!sections.isArray()) throw core::Error("no sections");
        for (const Value& section : sections.asArray().items) {
            Value notes = section.get("sectionNotes");
            if (!notes.isArray()) throw core::Error("a section without notes");
            for (const Value& entry : notes.asArray().items)
                animationNotes.push(entry);
        }
        // Reached only when every section could be read; an exception earlier skips both this
        // assignment and the sorting.
        states::stages::objects::BrennikBG::animationNotes = animationNotes;
        auto& items = animationNotes.asArray().items;
        // Stable, so notes with the same time keep their chart order. Ascending times are what
        // lets update look at the first entry alone.
        std::stable_sort(items.begin(), items.end(),
                         [](const Value& a, const Value& b) { return sortAnims(a, b) < 0; });
    } catch (const std::exception&) {
        // A missing or broken chart leaves the list as far as it was read.
    }
}

// Compares the first element of each note, its time, and returns -1, 0 or 1: times 500 and 750
// give -1.
int Character::sortAnims(const Value& a, const Value& b) {
    const double ta = a.at(0).toFloat(), tb = b.at(0).toFloat();
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

// The script name loadCharacterFile is bound to loadCharacterJson, since scripts hold a parsed
// value and not a CharacterRecord.
REFLECT(objects::Character, "objects.Character", flixel::FlxSprite)
    .ctor<double, double, std::string, bool>(0)
    .staticField("DEFAULT_CHARACTER", &Character::DEFAULT_CHARACTER)
    .field("curCharacter", &Character::curCharacter)
    .field("isPlayer", &Character::isPlayer)
    .field("animOffsets", &Character::animOffsets)
    .field("debugMode", &Character::debugMode)
    .field("extraData", &Character::extraData)
    .field("colorTween", &Character::colorTween)
    .field("holdTimer", &Character::holdTimer)
    .field("heyTimer", &Character::heyTimer)
    .field("specialAnim", &Character::specialAnim)
    .field("animationNotes", &Character::animationNotes)
    .field("stunned", &Character::stunned)
    .field("singDuration", &Character::singDuration)
    .field("idleSuffix", &Character::idleSuffix)
    .field("danceIdle", &Character::danceIdle)
    .field("skipDance", &Character::skipDance)
    .field("healthIcon", &Character::healthIcon)
    .field("animationsArray", &Character::animationsArray)
    .field("positionArray", &Character::positionArray)
    .field("cameraPosition", &Character::cameraPosition)
    .field("healthColorArray", &Character::healthColorArray)
    .field("hasMissAnimations", &Character::hasMissAnimations)
    .field("imageFile", &Character::imageFile)
    .field("jsonScale", &Character::jsonScale)
    .field("noAntialiasing", &Character::noAntialiasing)
    .field("originalFlipX", &Character::originalFlipX)
    .property(
        "editorIsPlayer", [](Character& c) { return c.editorIsPlayer ? Value(*c.editorIsPlayer) : Value(); },
        [](Character& c, const Value& v) {
            // Null clears the setting to absent, while other values count by truthiness, so
            // assigning false stores false and does not remove the key from the saved file.
            c.editorIsPlayer = v.isNull() ? std::nullopt : std::optional<bool>(v.truthy());
        })
    .field("danced", &Character::danced)
    .field("danceEveryNumBeats", &Character::danceEveryNumBeats)
    .field("settingCharacterUp", &Character::settingCharacterUp)
    .field("isAnimateAtlas", &Character::isAnimateAtlas)
    .field("atlas", &Character::atlas)
    .property("animPaused", &Character::get_animPaused, &Character::set_animPaused)
    .method("loadCharacterFile", &Character::loadCharacterJson)
    .method("playAnim", &Character::playAnim)
    .method("dance", &Character::dance)
    .method("recalculateDanceIdle", &Character::recalculateDanceIdle)
    .method("addOffset", &Character::addOffset)
    .method("quickAnimAdd", &Character::quickAnimAdd)
    .method("destroyAtlas", &Character::destroyAtlas)
    .method("copyAtlasValues", &Character::copyAtlasValues)
    .method("isAnimationNull", &Character::isAnimationNull)
    .method("getAnimationName", &Character::getAnimationName)
    .method("isAnimationFinished", &Character::isAnimationFinished)
    .method("finishAnimation", &Character::finishAnimation)
    .method("loadMappedAnims", &Character::loadMappedAnims)
    .staticMethod("sortAnims", &Character::sortAnims);

} // namespace objects
