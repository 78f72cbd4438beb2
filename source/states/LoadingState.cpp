/*
 * Shows a loading screen while a song's sounds and a week's library load, then switches to the
 * target state. Work starts in create, which gets the songs library; success and failure both lead
 * to onSongsReady. That builds a MultiCallback counter, and each pending load, plus a minimum-time
 * timer, takes a callback from it. When the last one fires, the counter calls onLoad, which makes
 * the switch. update reads the same counter to drive the progress bar. The static
 * loadAndSwitchState takes a shorter path: it sets the asset folder and switches straight to the
 * target without building this screen.
 */
#include "states/LoadingState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/StageData.hpp"
#include "states/PlayState.hpp"

#include "ManifestResources.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/lime/app/Future.hpp"
#include "flixel/lime/utils/AssetLibrary.hpp"
#include "flixel/lime/utils/AssetManifest.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/util/FlxSignal.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>

namespace states {

using flixel::FlxG;
using flixel::FlxSprite;
using openfl::utils::Assets;

// ---- MultiCallback ----

MultiCallback::MultiCallback(Callback callback, std::optional<std::string> logId)
    : callback(std::move(callback)), logId(std::move(logId)) {}

// The id starts with the running count, so two adds under the same name stay apart: adding "a"
// twice to a new counter gives "0:a" and "1:a". The returned function holds the counter weakly, so
// a load that finishes after the counter is gone does nothing.
MultiCallback::Callback MultiCallback::add(const std::string& name) {
    std::string id = std::to_string(length_) + ":" + name;
    length_++;
    numRemaining_++;
    core::WeakRef<MultiCallback> self(this);
    Callback fn = [self, id] {
        if (MultiCallback* counter = self.get()) counter->fire(id);
    };
    unfired_[id] = fn;
    return fn;
}

std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> ids;
    ids.reserve(unfired_.size());
    for (const auto& [id, fn] : unfired_)
        ids.push_back(id);
    return ids;
}

void MultiCallback::log(const std::string& message) const {
    if (logId) core::trace(*logId + ": " + message);
}

// An id counts once: it leaves unfired_ on its first firing, so a repeat call is logged and
// ignored and cannot push numRemaining_ below zero. The final callback runs whenever the count
// reaches zero, so a caller must add its callbacks before the earlier ones can all fire.
void MultiCallback::fire(const std::string& id) {
    auto it = unfired_.find(id);
    if (it == unfired_.end()) {
        log("already fired " + id);
        return;
    }
    // The final callback may drop the counter's last owner (the loading screen switches away).
    core::Ref<MultiCallback> keep(this);
    unfired_.erase(it);
    fired_.push_back(id);
    numRemaining_--;
    log("fired " + id + ", " + std::to_string(numRemaining_) + " remaining");
    if (numRemaining_ == 0) {
        log("all callbacks fired");
        if (callback) callback();
    }
}

// ---- LoadingState ----

namespace {

// Falls back to smoothing on when no preferences have been loaded.
bool antialiasingPref() {
    return backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

// Looks at the declared library names, not at what is loaded; checkLibrary uses this to tell a
// library that can still arrive from one that cannot.
bool libraryDeclared(const std::string& name) {
    const auto& declared = Assets::libraryPaths();
    return std::any_of(declared.begin(), declared.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

std::string failureText(const core::Value& message) {
    return core::Std::string(message);
}

} // namespace

LoadingState::LoadingState(core::Ref<flixel::FlxState> target, bool stopMusic,
                           std::optional<std::string> directory)
    : target(std::move(target)), stopMusic(stopMusic), directory(std::move(directory)) {}

LoadingState::~LoadingState() = default;

void LoadingState::create() {
    // No base create: the screen opens without the fade-in and keeps the camera it finds.
    const bool smooth = antialiasingPref();
    auto bg = core::make<FlxSprite>(0, 0);
    bg->makeGraphic(FlxG::width, FlxG::height, flixel::util::FlxColor(0xFFCAFF4Du));
    bg->antialiasing = smooth;
    add(bg);

    zibbit = core::make<FlxSprite>(0, 0);
    // Through the asset layer, so a week library's copy is found as well as the shared one.
    if (auto picture = Assets::getBitmapData(backend::Paths::getPath("images/zibbit.png", "IMAGE")))
        zibbit->loadGraphic(picture);
    else
        core::trace("Could not load the loading screen's picture");
    // A width of 0 keeps the picture's proportions while it is fitted to the screen height.
    // updateHitbox must follow, because screenCenter below and the easing in update work from the
    // sprite's width and height, which scaling alone does not change.
    zibbit->setGraphicSize(0, FlxG::height);
    zibbit->updateHitbox();
    add(zibbit);
    zibbit->antialiasing = smooth;
    zibbit->scrollFactor->set(0, 0);
    zibbit->screenCenter();

    // The bar is made at full screen width, so its scale.x is directly the share of the screen it
    // covers. update moves that scale.
    loadBar = core::make<FlxSprite>(0, FlxG::height - 20);
    loadBar->makeGraphic(FlxG::width, 10, flixel::util::FlxColor(0xFFFF16D2u));
    loadBar->screenCenter(flixel::util::FlxAxes::X);
    add(loadBar);

    // The library may finish loading after the player has left, so the handlers hold the screen
    // weakly and also check that it has not been destroyed.
    core::WeakRef<LoadingState> self(this);
    initSongsManifest()
        ->onComplete([self](const core::Ref<lime::utils::AssetLibrary>&) {
            if (LoadingState* screen = self.get(); screen && !screen->isDestroyed()) screen->onSongsReady();
        })
        .onError([self](const core::Value& message) {
            // Without the songs library the sounds cannot load either; the screen still moves on.
            core::trace(failureText(message));
            if (LoadingState* screen = self.get(); screen && !screen->isDestroyed()) screen->onSongsReady();
        });
}

// Must run after the songs library has been tried, because the song paths are looked up in it. The
// counter's callback holds the screen weakly: the screen owns the counter, and a strong reference
// back would keep both alive.
void LoadingState::onSongsReady() {
    core::WeakRef<LoadingState> self(this);
    callbacks = core::make<MultiCallback>([self] {
        if (LoadingState* screen = self.get(); screen && !screen->isDestroyed()) screen->onLoad();
    });
    // Taken before any load is started. It stays unfired until the timer below ends, so the count
    // cannot reach zero while songs are still being added, even if a load reports back at once.
    MultiCallback::Callback introComplete = callbacks->add("introComplete");
    if (PlayState::SONG) {
        checkLoadSong(getSongPath());
        if (PlayState::SONG.needsVoices()) checkLoadSong(getVocalPath());
    }
    if (directory && !directory->empty() && *directory != "shared") checkLibrary("week_assets");

    if (FlxG::camera) FlxG::camera->fade(FlxG::camera->bgColor, 0.5, true);
    // The 0.5 seconds cover the fade-in above, so the screen stays up for MIN_TIME after the fade
    // even when everything was already cached.
    flixel::util::FlxTimer::wait(0.5 + MIN_TIME, introComplete);
}

// A cached sound returns without taking a callback, so it adds nothing to the wait. A failed load
// still calls done: the error is traced and the screen moves on instead of waiting for ever.
// callbacks must already be set.
void LoadingState::checkLoadSong(const std::string& path) {
    if (Assets::cache.hasSound(path)) return;
    MultiCallback::Callback done = callbacks->add("song:" + path);
    Assets::loadSound(path)
        ->onComplete([done](const Assets::Sound&) { done(); })
        .onError([done](const core::Value& message) {
            core::trace(failureText(message));
            done();
        });
}

// Like checkLoadSong, a failed load counts as finished. The callback is taken only after both
// early returns, since one taken before them would never fire.
void LoadingState::checkLibrary(const std::string& library) {
    const bool loaded = Assets::hasLibrary(library);
    core::trace(loaded ? "true" : "false");
    if (loaded) return;
    if (!libraryDeclared(library)) {
        // An undeclared library can never arrive; waiting on it would hold the screen for ever.
        core::trace("Missing library: " + library);
        return;
    }
    MultiCallback::Callback done = callbacks->add("library:" + library);
    Assets::loadLibrary(library)
        ->onComplete([done](const core::Ref<lime::utils::AssetLibrary>&) { done(); })
        .onError([done](const core::Value& message) {
            core::trace(failureText(message));
            done();
        });
}

// Runs as the counter's final callback. The music is left playing until this point, so it covers
// the loading time when stopMusic is set.
void LoadingState::onLoad() {
    if (stopMusic && FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
    backend::MusicBeatState::switchState(target);
}

void LoadingState::update(float elapsed) {
    backend::MusicBeatState::update(elapsed);

    const double goal = 0.88 * FlxG::width;
    // Each call closes a tenth of the gap to the goal and cuts to whole pixels. On a 1280-wide
    // screen the goal is 1126.4, so a width of 1226 becomes 1216.04, cut to 1216. Coming from
    // below, the cut stops the growth a little short: 1117 gives 1117.94 and stays at 1117. The
    // step ignores elapsed, so its speed follows the frame rate.
    zibbit->setGraphicSize(std::trunc(goal + 0.9 * (zibbit->width - goal)));
    zibbit->updateHitbox();
    if (get_controls() && get_controls()->ACCEPT()) {
        // Accepting does not skip the wait; it widens the picture by 60 pixels, which the easing
        // above then takes back over the next frames.
        zibbit->setGraphicSize(std::trunc(zibbit->width + 60));
        zibbit->updateHitbox();
    }

    if (callbacks) {
        // The cast keeps this from being an integer division. With three callbacks and one fired,
        // the target is 1 - 2/3, about 0.33. length is not zero here, because onSongsReady adds
        // introComplete in the same call that creates the counter. The bar then covers half of the
        // remaining distance per frame.
        targetShit = 1 - static_cast<double>(callbacks->numRemaining()) / callbacks->length();
        loadBar->scale->x += 0.5 * (targetShit - loadBar->scale->x);
    }
}

void LoadingState::destroy() {
    backend::MusicBeatState::destroy();
    // Loads still running hold the counter weakly, so once it is released their late results
    // cannot trigger the switch.
    callbacks = nullptr;
}

core::Ref<flixel::FlxState> LoadingState::getNextState(const core::Ref<flixel::FlxState>& target,
                                                       bool stopMusic) {
    // The forced directory applies to one switch. Moving from the optional leaves it holding a
    // moved-from string, so the reset is what really clears it. With none set, or an empty one,
    // "shared" is used.
    std::optional<std::string> forced = std::move(backend::StageData::forceNextDirectory);
    backend::StageData::forceNextDirectory.reset();
    const std::string directory = forced && !forced->empty() ? *forced : "shared";
    backend::Paths::setCurrentLevel(directory);
    core::trace("Setting asset folder to " + directory);
    if (stopMusic && FlxG::sound && FlxG::sound->music) FlxG::sound->music->stop();
    return target;
}

void LoadingState::loadAndSwitchState(const core::Ref<flixel::FlxState>& target, bool stopMusic) {
    backend::MusicBeatState::switchState(getNextState(target, stopMusic));
}

namespace {
// Reads PlayState::SONG at the time of the call, so the song must be set before a path is asked
// for; a song without a name gives a path built from the empty name.
std::string songAsset(const std::string& file) {
    const std::string folder = backend::Paths::formatToSongPath(PlayState::SONG.song().value_or(""));
    return backend::Paths::getPath(folder + "/" + file + "." + backend::Paths::SOUND_EXT, "SOUND", "songs");
}
} // namespace

std::string LoadingState::getSongPath() {
    return songAsset("Inst");
}
std::string LoadingState::getVocalPath() {
    return songAsset("Voices");
}

// Gives back a future that is already complete when the library is loaded. Otherwise the future is
// handed out at once and the manifest handlers, which keep it alive, complete or fail it later.
core::Ref<LoadingState::LibraryFuture> LoadingState::initSongsManifest() {
    const std::string id = "songs";
    if (core::Ref<lime::utils::AssetLibrary> loaded = Assets::getLibrary(id))
        return LibraryFuture::withValue(loaded);

    std::string path = id;
    std::string rootPath;
    const auto& declared = Assets::libraryPaths();
    auto entry = std::find_if(declared.begin(), declared.end(), [&](const auto& e) { return e.first == id; });
    if (entry != declared.end()) {
        path = entry->second;
        // Our manifests give their rootPath from the game's root folder, not from their own.
        rootPath = ManifestResources::rootPath;
    } else {
        // With no declared path, the id itself serves as the path and rootPath stays empty.
        path = Assets::cacheBreak(path);
    }

    auto promise = core::make<LibraryFuture>();
    Assets::loadManifest(path, rootPath)
        ->onComplete([promise, id](const lime::utils::AssetManifest& manifest) {
            core::Ref<lime::utils::AssetLibrary> library = lime::utils::AssetLibrary::fromManifest(manifest);
            if (!library) {
                promise->fail(core::Value("Cannot open library \"" + id + "\""));
                return;
            }
            // Registered before the future completes, so that handlers such as onSongsReady can
            // already find assets in the library.
            Assets::registerLibrary(id, library);
            promise->complete(library);
        })
        .onError([promise, id, path](const core::Value&) {
            // A manifest file that is there but unreadable is not a missing library.
            if (!lime::utils::AssetManifest::locate(path).empty())
                promise->fail(core::Value("Cannot parse asset manifest for library \"" + id + "\""));
            else
                promise->fail(core::Value("There is no asset library with an ID of \"" + id + "\""));
        });
    return promise;
}

} // namespace states

using states::LoadingState;
using states::MultiCallback;

namespace {
core::Ref<flixel::FlxState> stateArg(core::Args args) {
    return args.empty() ? nullptr : core::Convert<core::Ref<flixel::FlxState>>::from(args[0]);
}
// Only a real boolean true counts; a missing argument or another type means the music is left
// alone.
bool stopMusicArg(core::Args args) {
    return args.size() > 1 && args[1].isBool() && args[1].asBool();
}
// Optional texts travel as a text or null.
core::Value optionalText(const std::optional<std::string>& text) {
    return text ? core::Value(*text) : core::Value();
}
// A missing argument, null or any value that is not a string gives no text.
std::optional<std::string> textOrNone(core::Args args, std::size_t i) {
    if (i < args.size() && args[i].isString()) return args[i].asString();
    return std::nullopt;
}
} // namespace

// Constructing without a function as first argument gives null. Writing logId wraps the value as a
// one-item argument list to share textOrNone, so assigning something other than a string turns
// logging off.
REFLECT(MultiCallback, "states.MultiCallback")
    .ctorFn([](core::Args args) -> core::Value {
        if (args.empty() || !args[0].isFunction()) return {};
        return core::Value(core::make<MultiCallback>(core::Convert<MultiCallback::Callback>::from(args[0]),
                                                     textOrNone(args, 1)));
    })
    .field("callback", &MultiCallback::callback)
    .property(
        "logId", [](MultiCallback& m) { return optionalText(m.logId); },
        [](MultiCallback& m, const core::Value& v) { m.logId = textOrNone(core::Args(&v, 1), 0); })
    .property("length", &MultiCallback::length)
    .property("numRemaining", &MultiCallback::numRemaining)
    .method("add",
            [](MultiCallback& m, core::Args args) {
                // A missing or non-string name becomes "untitled"; the count in front still keeps
                // such ids apart.
                return m.add(!args.empty() && args[0].isString() ? args[0].asString() : "untitled");
            })
    .method("getFired", &MultiCallback::getFired)
    .method("getUnfired", &MultiCallback::getUnfired)
    .method("log", &MultiCallback::log);

// Script access to the screen. Missing constructor arguments give a null target, music left
// playing and no directory; directory is read and written the same way as logId above.
REFLECT(LoadingState, "states.LoadingState", backend::MusicBeatState)
    .ctorFn([](core::Args args) -> core::Value {
        return core::Value(core::make<LoadingState>(stateArg(args), stopMusicArg(args), textOrNone(args, 2)));
    })
    .constant("MIN_TIME", core::Value(LoadingState::MIN_TIME))
    .field("target", &LoadingState::target)
    .field("stopMusic", &LoadingState::stopMusic)
    .property(
        "directory", [](LoadingState& s) { return optionalText(s.directory); },
        [](LoadingState& s, const core::Value& v) { s.directory = textOrNone(core::Args(&v, 1), 0); })
    .field("callbacks", &LoadingState::callbacks)
    .field("targetShit", &LoadingState::targetShit)
    .field("zibbit", &LoadingState::zibbit)
    .field("loadBar", &LoadingState::loadBar)
    .method("checkLoadSong", &LoadingState::checkLoadSong)
    .method("checkLibrary", &LoadingState::checkLibrary)
    .method("onLoad", &LoadingState::onLoad)
    .staticMethod("getNextState",
                  [](core::Args args) {
                      return core::Value(LoadingState::getNextState(stateArg(args), stopMusicArg(args)));
                  })
    .staticMethod("loadAndSwitchState",
                  [](core::Args args) {
                      LoadingState::loadAndSwitchState(stateArg(args), stopMusicArg(args));
                      return core::Value();
                  })
    .staticMethod("getSongPath", &LoadingState::getSongPath)
    .staticMethod("getVocalPath", &LoadingState::getVocalPath)
    .staticMethod("initSongsManifest", &LoadingState::initSongsManifest);
