/*
 * Gives a stage access to the screen it belongs to. attach() finds the current state, and
 * set_game() remembers it and notes whether it is the play state. Members of the play state are
 * then read, written and called by name through reflection, so this code does not depend on that
 * class's definition. Getters turn an unusable value into false, an empty string, 0 or a null Ref,
 * and the calls that make sense only during play do nothing unless onPlayState is set. The table
 * at the end offers the same interface to scripts, often with null in place of those defaults.
 */
#include "backend/BaseStage.hpp"

#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "objects/Character.hpp"
#include "states/ChartEventRecord.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

namespace backend {

using flixel::FlxBasic;

namespace {

// Looked up by name at run time; the result is null when no such class is registered, and the
// callers test for that.
const core::ClassInfo* playStateClass() {
    return core::ClassInfo::find("states.PlayState");
}

// Gives a null value when the class, the member or its getter is absent, so callers need no checks
// of their own.
core::Value playStateStatic(std::string_view name) {
    const core::ClassInfo* cls = playStateClass();
    const core::StaticMember* member = cls ? cls->staticMember(name) : nullptr;
    return member && member->get ? member->get() : core::Value();
}

template <class T> core::Ref<T> asKind(const core::Value& v) {
    return v.template instance<T>();
}

// Lets a script tell a real false from a value that is not there. The C++ getters fold both into
// false.
core::Value flagOrNull(const core::Value& v) {
    return v.isBool() ? v : core::Value();
}

} // namespace

// Construction does not join the stage to a screen; attach() does that as a separate step.
BaseStage::BaseStage() = default;
BaseStage::~BaseStage() = default;

// On failure the stage has already been destroyed when false comes back, so the caller must not go
// on using it.
bool BaseStage::attach() {
    MusicBeatState* state = MusicBeatState::getState();
    if (!state) {
        core::logWarn("Invalid state for the stage added!");
        destroy();
        return false;
    }
    // Comes before the stage enters the list, so game_ and onPlayState are already right when the
    // state first finds it there.
    set_game(state);
    state->stages.push_back(core::Ref<BaseStage>(this));
    attached_ = true;
    return true;
}

MusicBeatState* BaseStage::get_game() const {
    return game_.get();
}

// The one place that keeps onPlayState in step with game_; storing a state directly would leave
// the flag stale. It does not move the stage between the states' lists, which is attach()'s part.
MusicBeatState* BaseStage::set_game(MusicBeatState* state) {
    const core::ClassInfo* play = playStateClass();
    onPlayState = play && play->isInstance(state);
    game_ = state;
    return state;
}

// Without a state the result is a null value, which the typed getters below turn into their
// defaults.
core::Value BaseStage::gameMember(std::string_view name) const {
    MusicBeatState* state = game_.get();
    if (!state) return {};
    return core::Reflect::getProperty(core::Value(core::Ref<MusicBeatState>(state)), name);
}

// A write is dropped without a message when there is no state, or when the member is unknown or
// read-only. Stages can therefore set play-state members while running on another screen.
void BaseStage::setGameMember(std::string_view name, const core::Value& value) {
    MusicBeatState* state = game_.get();
    const core::ClassInfo* cls = state ? state->classInfo() : nullptr;
    const core::Member* member = cls ? cls->member(name) : nullptr;
    if (!member || !member->writable()) return;
    core::Reflect::setProperty(core::Value(core::Ref<MusicBeatState>(state)), name, value);
}

bool BaseStage::get_paused() const {
    return gameMember("paused").truthy();
}
std::string BaseStage::get_songName() const {
    const core::Value v = gameMember("songName");
    return v.isString() ? v.asString() : std::string();
}
// Reads a static of the play state class, so it needs neither a game_ nor an attached stage.
bool BaseStage::get_isStoryMode() {
    return playStateStatic("isStoryMode").truthy();
}
bool BaseStage::get_seenCutscene() {
    return playStateStatic("seenCutscene").truthy();
}
bool BaseStage::get_inCutscene() const {
    return gameMember("inCutscene").truthy();
}
// Returns the requested value even if setGameMember dropped the write; read the getter to learn
// what the state holds.
bool BaseStage::set_inCutscene(bool value) {
    setGameMember("inCutscene", value);
    return value;
}
bool BaseStage::get_canPause() const {
    return gameMember("canPause").truthy();
}
bool BaseStage::set_canPause(bool value) {
    setGameMember("canPause", value);
    return value;
}

using objects::Character;
core::Ref<Character> BaseStage::get_boyfriend() const {
    return asKind<Character>(gameMember("boyfriend"));
}
core::Ref<Character> BaseStage::get_dad() const {
    return asKind<Character>(gameMember("dad"));
}
core::Ref<Character> BaseStage::get_gf() const {
    return asKind<Character>(gameMember("gf"));
}

using flixel::group::FlxSpriteGroup;
core::Ref<FlxSpriteGroup> BaseStage::get_boyfriendGroup() const {
    return asKind<FlxSpriteGroup>(gameMember("boyfriendGroup"));
}
core::Ref<FlxSpriteGroup> BaseStage::get_dadGroup() const {
    return asKind<FlxSpriteGroup>(gameMember("dadGroup"));
}
core::Ref<FlxSpriteGroup> BaseStage::get_gfGroup() const {
    return asKind<FlxSpriteGroup>(gameMember("gfGroup"));
}
core::Ref<flixel::FlxCamera> BaseStage::get_camGame() const {
    return asKind<flixel::FlxCamera>(gameMember("camGame"));
}
core::Ref<flixel::FlxCamera> BaseStage::get_camHUD() const {
    return asKind<flixel::FlxCamera>(gameMember("camHUD"));
}
core::Ref<flixel::FlxCamera> BaseStage::get_camOther() const {
    return asKind<flixel::FlxCamera>(gameMember("camOther"));
}
double BaseStage::get_defaultCamZoom() const {
    return gameMember("defaultCamZoom").toFloat(0);
}
// Unlike the flag setters, this reads the member back. Setting 1.05 on a stage without a state
// writes nothing and returns 0.
double BaseStage::set_defaultCamZoom(double value) {
    setGameMember("defaultCamZoom", value);
    return get_defaultCamZoom();
}
core::Ref<flixel::FlxObject> BaseStage::get_camFollow() const {
    return asKind<flixel::FlxObject>(gameMember("camFollow"));
}

// Without a state the object is not added anywhere, and the caller is not told.
void BaseStage::add(const core::Ref<FlxBasic>& object) {
    if (MusicBeatState* state = game_.get()) state->add(object);
}

void BaseStage::remove(const core::Ref<FlxBasic>& object) {
    if (MusicBeatState* state = game_.get()) state->remove(object.get());
}

void BaseStage::insert(int position, const core::Ref<FlxBasic>& object) {
    if (MusicBeatState* state = game_.get()) state->insert(position, object);
}

// Inserts at the group's own index. With the group at index 4 the object takes 4 and the group
// moves to 5; Flixel draws members in list order, so the object appears behind the group.
void BaseStage::addBehind(std::string_view groupName, const core::Ref<FlxBasic>& object) {
    MusicBeatState* state = game_.get();
    if (!state) return;
    // A missing group must not match an empty slot of the display list.
    core::Ref<FlxSpriteGroup> group = asKind<FlxSpriteGroup>(gameMember(groupName));
    state->insert(group ? state->indexOf(group.get()) : -1, object);
}

void BaseStage::addBehindGF(const core::Ref<FlxBasic>& object) {
    addBehind("gfGroup", object);
}
void BaseStage::addBehindBF(const core::Ref<FlxBasic>& object) {
    addBehind("boyfriendGroup", object);
}
void BaseStage::addBehindDad(const core::Ref<FlxBasic>& object) {
    addBehind("dadGroup", object);
}

// The song's own choice wins: the name is stored only when gfVersion is absent, empty or not a
// string. A song that names "gf-car" keeps it, while one with "" takes the stage's default.
void BaseStage::setDefaultGF(const std::string& name) {
    const core::Value song = playStateStatic("SONG");
    if (!song.isObject()) return;
    const core::Value current = song.get("gfVersion");
    if (current.isString() && !current.asString().empty()) return;
    song.set("gfVersion", name);
}

// The function is wrapped as a script value because the member is set through reflection. Outside
// the play state the callback is dropped.
void BaseStage::setStartCallback(std::function<void()> callback) {
    if (onPlayState) setGameMember("startCallback", core::Convert<std::function<void()>>::to(callback));
}

void BaseStage::setEndCallback(std::function<void()> callback) {
    if (onPlayState) setGameMember("endCallback", core::Convert<std::function<void()>>::to(callback));
}

void BaseStage::precacheImage(const std::string& key) {
    precache(key, "image");
}
void BaseStage::precacheSound(const std::string& key) {
    precache(key, "sound");
}
void BaseStage::precacheMusic(const std::string& key) {
    precache(key, "music");
}

// Does two things: during play it notes the key and its type in the state's precacheList, and on
// any screen it requests the asset at once. The list is keyed by name, so a key used for both an
// image and a sound keeps only the type given last. An unrecognised type is listed but loads
// nothing.
void BaseStage::precache(const std::string& key, const std::string& type) {
    if (onPlayState) {
        const core::Value list = gameMember("precacheList");
        if (list.isMap() || list.isObject()) list.set(key, type);
    }
    if (type == "image")
        Paths::image(key);
    else if (type == "sound")
        Paths::sound(key);
    else if (type == "music")
        Paths::music(key);
}

namespace {
// The method name is resolved at run time, so renaming a method on the play state would not show
// up here as a compile error.
core::Value callOnGame(MusicBeatState* state, std::string_view name, core::Args args = {}) {
    if (!state) return {};
    return core::Reflect::invoke(core::Value(core::Ref<MusicBeatState>(state)), name, args);
}
} // namespace

// False means either that this is not the play state, in which case nothing is called, or that the
// call itself gave a falsy result.
bool BaseStage::startCountdown() {
    return onPlayState && callOnGame(game_.get(), "startCountdown").truthy();
}

bool BaseStage::endSong() {
    return onPlayState && callOnGame(game_.get(), "endSong").truthy();
}

void BaseStage::moveCamera(bool isDad) {
    if (!onPlayState) return;
    // Args is built from a pointer and a count, so the value needs a named variable that lives
    // until the call returns.
    const core::Value arg(isDad);
    callOnGame(game_.get(), "moveCamera", core::Args(&arg, 1));
}

void BaseStage::moveCameraSection() {
    if (onPlayState) callOnGame(game_.get(), "moveCameraSection");
}

namespace {
// Keeps a missing number apart from a real 0, a difference that eventCalled receives as an empty
// optional.
std::optional<double> numberOrNone(const core::Value& v) {
    return v.isNumber() ? std::optional<double>(v.asFloat()) : std::nullopt;
}
} // namespace

// The script side of the class. Several getters are written out here instead of naming the C++
// ones, because scripts get null where C++ gets false, "" or 0. Properties without a setter, such
// as the characters, groups and cameras, can be read but not replaced through the stage.
REFLECT(BaseStage, "backend.BaseStage", flixel::FlxBasic)
    .ctorFn([](core::Args) -> core::Value {
        // What a script makes joins the current screen like a stage class does.
        return core::Convert<core::Ref<BaseStage>>::to(BaseStage::add<BaseStage>());
    })
    .property("game", &BaseStage::get_game, &BaseStage::set_game)
    .method("set_game", &BaseStage::set_game)
    .field("onPlayState", &BaseStage::onPlayState)
    .field("curBeat", &BaseStage::curBeat)
    .field("curDecBeat", &BaseStage::curDecBeat)
    .field("curStep", &BaseStage::curStep)
    .field("curDecStep", &BaseStage::curDecStep)
    .field("curSection", &BaseStage::curSection)
    .property("paused", [](BaseStage& s) { return flagOrNull(s.gameMember("paused")); })
    .property("songName",
              [](BaseStage& s) {
                  // An empty song name still comes back as a string; only a value that is not a
                  // string becomes null.
                  const core::Value v = s.gameMember("songName");
                  return v.isString() ? v : core::Value();
              })
    .property("isStoryMode", [](BaseStage&) { return flagOrNull(playStateStatic("isStoryMode")); })
    .property("seenCutscene", [](BaseStage&) { return flagOrNull(playStateStatic("seenCutscene")); })
    .property(
        "inCutscene", [](BaseStage& s) { return flagOrNull(s.gameMember("inCutscene")); },
        &BaseStage::set_inCutscene)
    .property(
        "canPause", [](BaseStage& s) { return flagOrNull(s.gameMember("canPause")); },
        &BaseStage::set_canPause)
    .property("members",
              [](BaseStage& s) {
                  // Reads the state's display list, not one owned by the stage, and gives null
                  // without a state.
                  MusicBeatState* state = s.get_game();
                  return state ? core::Reflect::getProperty(core::Value(core::Ref<MusicBeatState>(state)),
                                                            "members")
                               : core::Value();
              })
    .property("boyfriend", &BaseStage::get_boyfriend)
    .property("dad", &BaseStage::get_dad)
    .property("gf", &BaseStage::get_gf)
    .property("boyfriendGroup", &BaseStage::get_boyfriendGroup)
    .property("dadGroup", &BaseStage::get_dadGroup)
    .property("gfGroup", &BaseStage::get_gfGroup)
    .property("camGame", &BaseStage::get_camGame)
    .property("camHUD", &BaseStage::get_camHUD)
    .property("camOther", &BaseStage::get_camOther)
    .property(
        "defaultCamZoom",
        [](BaseStage& s) {
            // The C++ getter would report 0 here, which a script could mistake for a real zoom.
            const core::Value v = s.gameMember("defaultCamZoom");
            return v.isNumber() ? v : core::Value();
        },
        &BaseStage::set_defaultCamZoom)
    .property("camFollow", &BaseStage::get_camFollow)
    .method("get_paused", &BaseStage::get_paused)
    .method("get_songName", &BaseStage::get_songName)
    .method("get_isStoryMode", [](BaseStage&) { return BaseStage::get_isStoryMode(); })
    .method("get_seenCutscene", [](BaseStage&) { return BaseStage::get_seenCutscene(); })
    .method("get_inCutscene", &BaseStage::get_inCutscene)
    .method("set_inCutscene", &BaseStage::set_inCutscene)
    .method("get_canPause", &BaseStage::get_canPause)
    .method("set_canPause", &BaseStage::set_canPause)
    .method("get_defaultCamZoom", &BaseStage::get_defaultCamZoom)
    .method("set_defaultCamZoom", &BaseStage::set_defaultCamZoom)
    .method("create", &BaseStage::create)
    .method("createPost", &BaseStage::createPost)
    .method("countdownTick", &BaseStage::countdownTick)
    .method("stepHit", &BaseStage::stepHit)
    .method("beatHit", &BaseStage::beatHit)
    .method("sectionHit", &BaseStage::sectionHit)
    .method("openSubState", &BaseStage::openSubState)
    .method("closeSubState", &BaseStage::closeSubState)
    .method("eventPushed",
            [](BaseStage& s, const core::Ref<states::ChartEventRecord>& event) {
                // The handler takes a reference, so a null event has to be stopped before it is
                // dereferenced.
                if (event) s.eventPushed(*event);
            })
    .method("eventPushedUnique",
            [](BaseStage& s, const core::Ref<states::ChartEventRecord>& event) {
                if (event) s.eventPushedUnique(*event);
            })
    .method("eventCalled",
            [](BaseStage& s, core::Args args) {
                // Scripts may pass fewer than six arguments; the rest read as null. A call with
                // three leaves both optional numbers empty and makes the last one 0.
                auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : core::Value(); };
                s.eventCalled(core::Convert<std::string>::from(arg(0)),
                              core::Convert<std::string>::from(arg(1)),
                              core::Convert<std::string>::from(arg(2)), numberOrNone(arg(3)),
                              numberOrNone(arg(4)), arg(5).toFloat(0));
            })
    .method("add", [](BaseStage& s, const core::Ref<flixel::FlxBasic>& o) { s.add(o); })
    .method("remove", &BaseStage::remove)
    .method("insert", &BaseStage::insert)
    .method("addBehindGF", &BaseStage::addBehindGF)
    .method("addBehindBF", &BaseStage::addBehindBF)
    .method("addBehindDad", &BaseStage::addBehindDad)
    .method("setDefaultGF", [](BaseStage&, const std::string& name) { BaseStage::setDefaultGF(name); })
    .method("setStartCallback", &BaseStage::setStartCallback)
    .method("setEndCallback", &BaseStage::setEndCallback)
    .method("precacheImage", &BaseStage::precacheImage)
    .method("precacheSound", &BaseStage::precacheSound)
    .method("precacheMusic", &BaseStage::precacheMusic)
    .method("precache", &BaseStage::precache)
    .method("startCountdown", &BaseStage::startCountdown)
    .method("endSong", &BaseStage::endSong)
    .method("moveCamera", &BaseStage::moveCamera)
    .method("moveCameraSection", &BaseStage::moveCameraSection);

} // namespace backend
