/*
 * Plays sounds and music, caches decoded buffers by path and holds the master volume and mute
 * state. The path versions of load, play and playMusic fetch a buffer from the cache and pass it
 * to the buffer versions, which set up a sound from the list or the single music sound. Each frame
 * update() advances the sounds, sweeps out destroyed ones and then reads the volume hot keys.
 * Volume and mute changes go through applyMaster to the mixer and are announced through
 * onVolumeChange; only the hot-key style calls also save them.
 */
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>
#include <cmath>

#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/audio/SoundBuffer.hpp"

namespace flixel::system::frontEnds {

using input::keyboard::FlxKey::MINUS;
using input::keyboard::FlxKey::NUMPADMINUS;
using input::keyboard::FlxKey::NUMPADPLUS;
using input::keyboard::FlxKey::PLUS;
using input::keyboard::FlxKey::ZERO;

SoundFrontEnd::SoundFrontEnd()
    : list(core::make<group::FlxTypedGroup<FlxSound>>()), defaultMusicGroup(core::make<FlxSoundGroup>()),
      defaultSoundGroup(core::make<FlxSoundGroup>()), muteKeys{ZERO}, volumeDownKeys{MINUS, NUMPADMINUS},
      volumeUpKeys{PLUS, NUMPADPLUS} {}

SoundFrontEnd::~SoundFrontEnd() = default;

// Returns null for a missing or undecodable file. Failures are not remembered, so a file that
// appears later is found by the next call, and a broken one is decoded and warned about each time.
SoundFrontEnd::Buffer SoundFrontEnd::cache(const std::string& path) {
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second;
    if (!core::FileSystem::exists(path)) return nullptr;
    std::string error;
    auto buffer = platform::SoundBuffer::loadOgg(path, &error);
    if (!buffer) {
        core::logWarn("Could not decode sound \"" + path + "\": " + error);
        return nullptr;
    }
    cache_[path] = buffer;
    return buffer;
}

bool SoundFrontEnd::hasSound(const std::string& path) const {
    return cache_.count(path) != 0;
}

void SoundFrontEnd::clearCache() {
    cache_.clear();
}

// Reuses a sound that no longer exists for the game but has not been destroyed; destroyed ones are
// left for update() to sweep out. A caller that keeps a finished sound may therefore see it come
// back with another buffer.
core::Ref<sound::FlxSound> SoundFrontEnd::makeSound() {
    // A finished one-shot is reused rather than growing the list for every hit sound.
    for (auto& s : list->members)
        if (s && !s->exists && !s->isDestroyed()) return s;
    auto s = core::make<FlxSound>();
    list->add(s);
    return s;
}

core::Ref<sound::FlxSound> SoundFrontEnd::load(const std::string& path, double volume, bool looped,
                                               FlxSoundGroup* group, bool autoDestroy, bool autoPlay,
                                               FlxSound::Callback onComplete) {
    // A null buffer from a failed lookup is passed on too, so the caller still gets a sound
    // object.
    auto s = load(cache(path), volume, looped, group, autoDestroy, autoPlay, std::move(onComplete));
    // Set after the load, so with autoPlay the sound has been told to play before its key is in
    // place.
    s->assetKey = path;
    return s;
}

core::Ref<sound::FlxSound> SoundFrontEnd::load(Buffer buffer, double volume, bool looped,
                                               FlxSoundGroup* group, bool autoDestroy, bool autoPlay,
                                               FlxSound::Callback onComplete) {
    auto s = makeSound();
    s->loadEmbedded(std::move(buffer), looped, autoDestroy, std::move(onComplete));
    // Without a group of its own the sound joins the default one, so it is never left ungrouped
    // here.
    s->set_group(group ? group : defaultSoundGroup.get());
    s->set_volume(volume);
    if (autoPlay) s->play();
    return s;
}

core::Ref<sound::FlxSound> SoundFrontEnd::play(const std::string& path, double volume, bool looped,
                                               FlxSoundGroup* group, bool autoDestroy,
                                               FlxSound::Callback onComplete) {
    return load(path, volume, looped, group, autoDestroy, true, std::move(onComplete));
}

core::Ref<sound::FlxSound> SoundFrontEnd::play(Buffer buffer, double volume, bool looped,
                                               FlxSoundGroup* group, bool autoDestroy,
                                               FlxSound::Callback onComplete) {
    return load(std::move(buffer), volume, looped, group, autoDestroy, true, std::move(onComplete));
}

void SoundFrontEnd::playMusic(const std::string& path, double volume, bool looped, FlxSoundGroup* group) {
    playMusic(cache(path), volume, looped, group);
    // The call above has made sure that music is not null.
    music->assetKey = path;
}

// There is one music sound, reused from track to track, so a reference to it stays good until it
// is destroyed. A playing track is stopped before the new buffer goes in.
void SoundFrontEnd::playMusic(Buffer buffer, double volume, bool looped, FlxSoundGroup* group) {
    if (!music || music->isDestroyed())
        music = core::make<FlxSound>();
    else
        music->stop();
    music->loadEmbedded(std::move(buffer), looped);
    music->set_volume(volume);
    // Lets the music survive destroy() unless that is forced.
    music->persist = true;
    music->set_group(group ? group : defaultMusicGroup.get());
    music->play();
}

// Sounds that have finished and wait in the list for reuse are skipped.
void SoundFrontEnd::pause() {
    if (music) music->pause();
    for (auto& s : list->members)
        if (s && s->exists) s->pause();
}

void SoundFrontEnd::resume() {
    if (music) music->resume();
    for (auto& s : list->members)
        if (s && s->exists) s->resume();
}

// Leaves the group first, so the group does not hold on to a destroyed sound.
void SoundFrontEnd::destroySound(const core::Ref<FlxSound>& s) {
    if (!s) return;
    if (auto* g = s->get_group()) g->remove(s);
    s->destroy();
}

// Destroys the music and the listed sounds, sparing persistent ones unless forced.
void SoundFrontEnd::destroy(bool forceDestroy) {
    if (music && (forceDestroy || !music->persist)) {
        destroySound(music);
        music = nullptr;
    }
    // Survivors are gathered in a new list in their old order; null slots are dropped on the way.
    std::vector<core::Ref<FlxSound>> keep;
    for (auto& s : list->members) {
        if (!s) continue;
        if (forceDestroy || !s->persist)
            destroySound(s);
        else
            keep.push_back(s);
    }
    list->members.swap(keep);
}

void SoundFrontEnd::update(double elapsed) {
    const float dt = float(elapsed);
    // Runs before the sounds update, so what the callbacks change is seen in this same frame.
    FlxSound::mixer()->dispatchCallbacks();
    if (music && music->exists && music->active) music->update(dt);
    list->update(dt);
    // Swept after the group's update, so the list does not shrink while the group is going through
    // it.
    std::erase_if(list->members, [](const core::Ref<FlxSound>& s) { return !s || s->isDestroyed(); });

    // A keyboard set on this object takes precedence over the global one; with neither, the hot
    // keys are skipped.
    const input::keyboard::FlxKeyboard* keys = keyboard ? keyboard : FlxG::keys;
    // The hot keys act on release: a key that went down while typing is let go for the typing too.
    bool typed = false;
    if (keys && keys->typing()) {
        keysHeldByTyping_ = typed = true;
    } else if (keys && keysHeldByTyping_) {
        // Still counts as typing on the frame of the release itself. If 0 is held when typing
        // ends, the flag stays set while it is down; on release the flag clears but `typed` is
        // true, so the sound is not muted. The next press and release of 0 works as a hot key.
        typed = true;
        keysHeldByTyping_ =
            keys->anyPressed(muteKeys) || keys->anyPressed(volumeUpKeys) || keys->anyPressed(volumeDownKeys);
    }
    // Turning the sound tray off turns the hot keys off as well. One action is taken per frame,
    // with mute first, then up, then down.
    if (keys && soundTrayEnabled && !typed) {
        if (!muteKeys.empty() && keys->anyJustReleased(muteKeys))
            toggleMuted();
        else if (!volumeUpKeys.empty() && keys->anyJustReleased(volumeUpKeys))
            changeVolume(0.1);
        else if (!volumeDownKeys.empty() && keys->anyJustReleased(volumeDownKeys))
            changeVolume(-0.1);
    }
}

// Volume and mute are sent separately, so unmuting brings back the volume set before.
void SoundFrontEnd::applyMaster() {
    auto m = FlxSound::mixer();
    m->setMasterVolume(float(volume_));
    m->setMuted(muted_);
}

// Values that are not finite are ignored, as clamping would let NaN through; the rest are held to
// 0..1. Listeners receive the audible level, so while muted they get 0 even though the new volume
// is kept.
void SoundFrontEnd::set_volume(double v) {
    if (!std::isfinite(v)) return;
    volume_ = std::clamp(v, 0.0, 1.0);
    applyMaster();
    onVolumeChange.dispatch(muted_ ? 0.0 : volume_);
}

void SoundFrontEnd::set_muted(bool m) {
    muted_ = m;
    applyMaster();
    onVolumeChange.dispatch(muted_ ? 0.0 : volume_);
}

void SoundFrontEnd::toggleMuted() {
    set_muted(!muted_);
    saveSoundPreferences();
    showSoundTray(true);
}

// Any step unmutes, a step down too. The sum is rounded to a tenth and then clamped by set_volume:
// 0.72 plus 0.1 is 0.82 and becomes 0.8, while 1.0 plus 0.1 stays at 1.0.
void SoundFrontEnd::changeVolume(double amount) {
    // Cleared directly, since the set_volume call that follows sends both values to the mixer and
    // tells listeners once.
    muted_ = false;
    // Whole tenths, so repeated steps never drift to 0.7999.
    set_volume(std::round((volume_ + amount) * 10.0) / 10.0);
    saveSoundPreferences();
    showSoundTray(amount > 0);
}

void SoundFrontEnd::saveSoundPreferences() {
    // The preference loader reads these back at the next start.
    util::FlxSave* save = FlxG::save;
    // Without a bound save the change lasts for this run only.
    if (!save || !save->isBound()) return;
    // The real volume is stored beside the mute flag: muted at 0.6, the save holds 0.6 and true.
    save->data.set("volume", volume_);
    save->data.set("mute", muted_);
    save->flush();
}

// Writes the state to the trace, with the volume rounded to tens of percent: 0.74 shows as 70%.
// Toggling mute passes true, so muting reads "Volume up: muted".
void SoundFrontEnd::showSoundTray(bool up) {
    if (!soundTrayEnabled) return;
    core::trace(std::string("Volume ") + (up ? "up" : "down") + ": " +
                (muted_ ? std::string("muted") : std::to_string(int(std::lround(volume_ * 10)) * 10) + "%"));
}

} // namespace flixel::system::frontEnds

using flixel::system::frontEnds::SoundFrontEnd;
// The lambdas for play, playMusic and load take their arguments by position: sound, volume,
// looped, group, autoDestroy and then a last one that differs by method.
REFLECT(SoundFrontEnd, "flixel.system.frontEnds.SoundFrontEnd")
    .field("music", &SoundFrontEnd::music)
    .field("list", &SoundFrontEnd::list, core::ReadOnly)
    .field("defaultMusicGroup", &SoundFrontEnd::defaultMusicGroup)
    .field("defaultSoundGroup", &SoundFrontEnd::defaultSoundGroup)
    .field("muteKeys", &SoundFrontEnd::muteKeys)
    .field("volumeDownKeys", &SoundFrontEnd::volumeDownKeys)
    .field("volumeUpKeys", &SoundFrontEnd::volumeUpKeys)
    .field("soundTrayEnabled", &SoundFrontEnd::soundTrayEnabled)
    .property("volume", &SoundFrontEnd::get_volume, &SoundFrontEnd::set_volume)
    .property("muted", &SoundFrontEnd::get_muted, &SoundFrontEnd::set_muted)
    .method("play",
            [](SoundFrontEnd& f, core::Args a) {
                // Arguments left off the end read as null, so they fall to the same defaults as an
                // explicit null.
                auto at = [&](std::size_t i) { return i < a.size() ? a[i] : core::Value(); };
                auto group = at(3).instance<flixel::sound::FlxSoundGroup>();
                // Something that does not convert to a callback is treated as no callback.
                flixel::sound::FlxSound::Callback done =
                    core::Convert<flixel::sound::FlxSound::Callback>::fits(at(5))
                        ? core::Convert<flixel::sound::FlxSound::Callback>::from(at(5))
                        : nullptr;
                const double volume = at(1).isNull() ? 1.0 : at(1).toFloat(1);
                const bool autoDestroy = at(4).isNull() ? true : at(4).truthy();
                // Given a sound in place of a path, its buffer is played through a sound from the
                // list, and the one passed in is not started.
                if (auto other = at(0).instance<flixel::sound::FlxSound>())
                    return f.play(other->buffer(), volume, at(2).truthy(), group.get(), autoDestroy,
                                  std::move(done));
                // Null becomes an empty path rather than the text form of null.
                return f.play(at(0).isNull() ? std::string() : at(0).toString(), volume, at(2).truthy(),
                              group.get(), autoDestroy, std::move(done));
            })
    .method("playMusic",
            [](SoundFrontEnd& f, core::Args a) {
                auto at = [&](std::size_t i) { return i < a.size() ? a[i] : core::Value(); };
                auto group = at(3).instance<flixel::sound::FlxSoundGroup>();
                const double volume = at(1).isNull() ? 1.0 : at(1).toFloat(1);
                // Music loops unless told otherwise, whereas play loops only on request.
                const bool looped = at(2).isNull() ? true : at(2).truthy();
                if (auto other = at(0).instance<flixel::sound::FlxSound>())
                    f.playMusic(other->buffer(), volume, looped, group.get());
                else
                    f.playMusic(at(0).isNull() ? std::string() : at(0).toString(), volume, looped,
                                group.get());
            })
    .method("load",
            [](SoundFrontEnd& f, core::Args a) {
                auto at = [&](std::size_t i) { return i < a.size() ? a[i] : core::Value(); };
                auto group = at(3).instance<flixel::sound::FlxSoundGroup>();
                // Here autoDestroy is off when omitted, unlike in play, and the sixth argument is
                // autoPlay, not a callback.
                return f.load(at(0).isNull() ? std::string() : at(0).toString(),
                              at(1).isNull() ? 1.0 : at(1).toFloat(1), at(2).truthy(), group.get(),
                              at(4).truthy(), at(5).truthy());
            })
    .method("cache", [](SoundFrontEnd& f, std::string path) { return f.cache(path) != nullptr; })
    .method("hasSound", &SoundFrontEnd::hasSound)
    .method("pause", &SoundFrontEnd::pause)
    .method("resume", &SoundFrontEnd::resume)
    .method("toggleMuted", &SoundFrontEnd::toggleMuted)
    .method("changeVolume", &SoundFrontEnd::changeVolume)
    .method("destroy", [](SoundFrontEnd& f, bool force) { f.destroy(force); });
