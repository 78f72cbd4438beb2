/*
 * Plays one decoded buffer through a mixer source and keeps the volume, pitch, pan, loop and pause
 * state that is pushed to it. Loading wipes the previous state and creates a new source if the
 * buffer has frames; play, pause, resume and stop then drive that source, and a natural end comes
 * back through onSourceEnd. Setters store their value and forward it only when a source exists, so
 * an empty sound still answers queries. Callbacks given to the source and the fade tween hold weak
 * references, while code that may drop the last reference holds a strong one.
 */
#include "flixel/sound/FlxSound.hpp"

#include <algorithm>
#include <cmath>

#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/sound/FlxSoundGroup.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "platform/App.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/audio/Source.hpp"

namespace flixel::sound {

namespace {
std::shared_ptr<platform::Mixer>& explicitMixer() {
    static std::shared_ptr<platform::Mixer> m;
    return m;
}
} // namespace

std::shared_ptr<platform::Mixer> FlxSound::mixer() {
    if (explicitMixer()) return explicitMixer();
    if (platform::App* app = platform::App::current()) return app->mixerPtr();
    // No game and no App: a mixer that never advances keeps sounds usable but silent.
    static std::shared_ptr<platform::Mixer> fallback = platform::Mixer::create();
    return fallback;
}

// Affects only sources created afterwards: a sound that is already loaded keeps its source until
// the next load. Passing null removes the override.
void FlxSound::setMixer(std::shared_ptr<platform::Mixer> m) { explicitMixer() = std::move(m); }

FlxSound::FlxSound() { visible = false; }

FlxSound::~FlxSound() {
    // The source is shared and may outlive this object, so the callback is detached.
    if (source_) source_->setOnEnd(nullptr);
}

// Leaves group_ and persist alone, so a reloaded sound stays in its group.
void FlxSound::resetForLoad() {
    if (fadeTween) {
        fadeTween->cancel();
        fadeTween = nullptr;
    }
    if (source_) {
        // Detached before the stop, so the old buffer cannot report an end into the newly loaded
        // state.
        source_->setOnEnd(nullptr);
        source_->stop();
    }
    source_.reset();
    buffer_.reset();
    volume_ = 1.0;
    pitch_ = 1.0;
    pan_ = 0.0;
    looped_ = false;
    loopTime_ = 0;
    endTime = 0;
    paused_ = false;
    pausedTime_ = 0;
    autoDestroy = false;
    onComplete = nullptr;
    assetKey.clear();
}

FlxSound& FlxSound::loadEmbedded(const std::string& path, bool looped, bool autoDestroy_, Callback onComplete_) {
    Buffer b;
    if (FlxG::sound)
        b = FlxG::sound->cache(path);
    else
        b = platform::SoundBuffer::loadOgg(path);
    // A failed load carries on with a null buffer, which still replaces the previous sound.
    if (!b) core::logWarn("Could not load sound \"" + path + "\"");
    loadEmbedded(std::move(b), looped, autoDestroy_, std::move(onComplete_));
    // Set after the inner load, because resetForLoad clears it.
    assetKey = path;
    return *this;
}

FlxSound& FlxSound::loadEmbedded(Buffer buffer, bool looped, bool autoDestroy_, Callback onComplete_) {
    if (isDestroyed()) return *this;
    // The buffer was taken by value, so loading a sound from its own buffer survives this reset.
    resetForLoad();
    buffer_ = std::move(buffer);
    looped_ = looped;
    autoDestroy = autoDestroy_;
    onComplete = std::move(onComplete_);
    // play() ignores a sound that does not exist, so loading brings a killed one back.
    exists = true;
    // Without frames there is no source: play() then does nothing and get_playing() stays false.
    if (buffer_ && buffer_->frames() > 0) {
        source_ = mixer()->createSource(buffer_);
        // The sound owns the source and the source owns this callback; a strong reference here
        // would keep both alive forever.
        core::WeakRef<FlxSound> weak(this);
        source_->setOnEnd([weak] {
            FlxSound* s = weak.get();
            if (s && !s->isDestroyed()) s->onSourceEnd();
        });
        applySource();
    }
    return *this;
}

// Pushes the whole stored state at once. Pitch has a floor at the source only: after set_pitch(-1)
// the source gets 0.001 while get_pitch() still returns -1.
void FlxSound::applySource() {
    if (!source_) return;
    source_->setVolume(float(getActualVolume()));
    source_->setPitch(float(std::max(pitch_, 0.001)));
    source_->setPan(float(pan_));
    source_->setLooping(looped_, loopTime_);
}

// A volume of 0.8 in a group at 0.5 gives 0.4; without a group the factor is 1.
double FlxSound::getActualVolume() const { return volume_ * (group_ ? group_->get_volume() : 1.0); }

void FlxSound::updateTransform() {
    if (source_) source_->setVolume(float(getActualVolume()));
}

// forceRestart clears the pause state first, so the sound starts anew at startTime. Without it a
// paused sound resumes where it was and startTime is ignored.
FlxSound& FlxSound::play(bool forceRestart, double startTime) {
    if (!exists || isDestroyed()) return *this;
    if (forceRestart)
        cleanup(false, true);
    else if (get_playing())
        return *this;
    if (paused_)
        resume();
    else
        startSound(startTime);
    return *this;
}

void FlxSound::startSound(double startMs) {
    paused_ = false;
    pausedTime_ = 0;
    if (!source_) return;
    applySource();
    source_->play(startMs);
    active = true;
}

void FlxSound::pause() {
    if (!source_ || !source_->playing()) return;
    source_->pause();
    // Read after the source has paused, so it is the position where playback stopped.
    pausedTime_ = source_->positionMs();
    paused_ = true;
    active = false;
}

// Does nothing unless pause() came before, so a stopped sound is not started by it.
void FlxSound::resume() {
    if (!paused_) return;
    paused_ = false;
    if (!source_) return;
    source_->resume();
    active = true;
}

// With autoDestroy the sound cannot be used again, since play and loadEmbedded return at once on a
// destroyed sound.
void FlxSound::stop() { cleanup(autoDestroy, true); }

// Shared stop path; it does not call onComplete itself. resetPosition clears only the pause state
// and has no effect when the sound is destroyed.
void FlxSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        destroy();
        return;
    }
    if (source_) source_->stop();
    active = false;
    if (resetPosition) {
        paused_ = false;
        pausedTime_ = 0;
    }
}

// Reached from the source's end callback and from update() when endTime is hit. A looping sound
// only reports the end and plays on.
void FlxSound::onSourceEnd() {
    if (looped_) {
        // The mixer already went back to loopTime.
        if (onComplete) onComplete();
        return;
    }
    // The callback may release the last outside reference. It may also reload the sound, which
    // clears onComplete and autoDestroy, so both are copied first.
    core::Ref<FlxSound> keep(this);
    Callback cb = onComplete;
    const bool destroyAfter = autoDestroy;
    // Stopping before the callback lets a play() inside it start the sound instead of returning
    // early as already playing.
    cleanup(false);
    if (cb) cb();
    // The callback may have started the sound again.
    if (destroyAfter && !get_playing() && !isDestroyed()) destroy();
}

void FlxSound::update(float elapsed) {
    FlxBasic::update(elapsed);
    // Checked once per update, so the end can come slightly late. With endTime 2000 and loopTime
    // 500, a looping sound that reaches 2000 jumps to 500; another one ends as if its data ran
    // out.
    if (endTime > 0 && get_playing() && get_time() >= endTime) {
        if (looped_) {
            source_->setPositionMs(loopTime_);
            if (onComplete) onComplete();
        } else {
            onSourceEnd();
        }
    }
}

void FlxSound::kill() {
    FlxBasic::kill();
    // Stops without destroying, even when autoDestroy is set.
    cleanup(false);
}

void FlxSound::destroy() {
    if (isDestroyed()) return;
    // The group's list may hold the last reference, and removing the sound from it below would
    // delete this object halfway through.
    core::Ref<FlxSound> keep(this);
    if (fadeTween) {
        fadeTween->cancel();
        fadeTween = nullptr;
    }
    if (source_) {
        source_->setOnEnd(nullptr);
        source_->stop();
        source_.reset();
    }
    buffer_.reset();
    onComplete = nullptr;
    // The group clears group_ and calls updateTransform(), which finds no source by now and does
    // nothing.
    if (group_) group_->remove(keep);
    paused_ = false;
    pausedTime_ = 0;
    FlxBasic::destroy();
    exists = false;
    active = false;
}

double FlxSound::get_time() const { return source_ ? source_->positionMs() : pausedTime_; }

// Without a source the value is only remembered, and get_time() returns it.
void FlxSound::set_time(double ms) {
    if (!std::isfinite(ms)) return;
    if (source_)
        source_->setPositionMs(ms);
    else
        pausedTime_ = ms;
    if (paused_) pausedTime_ = ms;
}

double FlxSound::get_length() const { return buffer_ ? buffer_->lengthMs() : 0.0; }

void FlxSound::set_volume(double v) {
    // std::clamp would let NaN through, so it is rejected first; the old volume stays.
    if (!std::isfinite(v)) return;
    volume_ = std::clamp(v, 0.0, 1.0);
    updateTransform();
}

void FlxSound::set_pitch(double p) {
    if (!std::isfinite(p)) return;
    pitch_ = p;
    if (source_) source_->setPitch(float(std::max(p, 0.001)));
}

void FlxSound::set_pan(double p) {
    if (!std::isfinite(p)) return;
    pan_ = std::clamp(p, -1.0, 1.0);
    if (source_) source_->setPan(float(pan_));
}

bool FlxSound::get_playing() const { return source_ && source_->playing(); }

void FlxSound::set_looped(bool on) {
    looped_ = on;
    if (source_) source_->setLooping(on, loopTime_);
}

// Negative, NaN and infinite values become 0. The source takes the flag and loop point together,
// so both are sent.
void FlxSound::set_loopTime(double ms) {
    loopTime_ = std::max(0.0, std::isfinite(ms) ? ms : 0.0);
    if (source_) source_->setLooping(looped_, loopTime_);
}

double FlxSound::get_amplitude() const {
    if (!buffer_ || !get_playing()) return 0.0;
    const int ch = buffer_->channels();
    const std::int64_t frames = buffer_->frames();
    // At 44100 Hz and 1000 ms, end is frame 44100 and start is 44100 - 882 = 43218. A position
    // before 0 gives an empty range and a peak of 0.
    const std::int64_t end = std::int64_t(get_time() * buffer_->sampleRate() / 1000.0);
    const std::int64_t start = std::max<std::int64_t>(0, end - buffer_->sampleRate() / 50);
    int peak = 0;
    const auto& s = buffer_->samples();
    // Samples are interleaved by channel, and the end is capped because the position may lie past
    // the data.
    for (std::int64_t f = start; f < std::min(end, frames); ++f)
        for (int c = 0; c < ch; ++c) peak = std::max(peak, std::abs(int(s[std::size_t(f * ch + c)])));
    // The cap matters for a sample of -32768, whose magnitude is just above the divisor.
    return std::min(1.0, peak / 32767.0) * getActualVolume();
}

void FlxSound::set_group(FlxSoundGroup* g) {
    if (g == group_) return;
    core::Ref<FlxSound> self(this);
    // add() also takes the sound out of its old group, and the groups themselves write group_.
    if (g)
        g->add(self);
    else if (group_)
        group_->remove(self);
}

// A paused sound is resumed by the same play() call.
FlxSound& FlxSound::fadeIn(double duration, double from, double to, TweenCallback done) {
    if (!get_playing()) play();
    return fadeBetween(from, to, duration, std::move(done));
}

// Starts from the sound's own volume, without the group's factor. Only the volume changes: the
// sound plays on at `to` unless `done` stops it.
FlxSound& FlxSound::fadeOut(double duration, double to, TweenCallback done) {
    return fadeBetween(volume_, to, duration, std::move(done));
}

FlxSound& FlxSound::fadeBetween(double from, double to, double duration, TweenCallback done) {
    if (fadeTween) {
        fadeTween->cancel();
        fadeTween = nullptr;
    }
    tweens::TweenOptions options;
    options.onComplete = std::move(done);
    // A persistent sound's fade (the music's) outlives the state that started it.
    options.frameworkOwned = persist;
    // The sound holds the tween and the tween holds this lambda, so a strong reference would form
    // a cycle.
    core::WeakRef<FlxSound> weak(this);
    fadeTween = tweens::FlxTween::num(from, to, duration, std::move(options), [weak](double v) {
        FlxSound* s = weak.get();
        if (s && !s->isDestroyed()) s->set_volume(v);
    });
    return *this;
}

} // namespace flixel::sound

using flixel::sound::FlxSound;
REFLECT(FlxSound, "flixel.sound.FlxSound", flixel::FlxBasic)
    .ctor<>()
    .property("time", &FlxSound::get_time, &FlxSound::set_time)
    .property("length", &FlxSound::get_length)
    .property("volume", &FlxSound::get_volume, &FlxSound::set_volume)
    .property("pitch", &FlxSound::get_pitch, &FlxSound::set_pitch)
    .property("pan", &FlxSound::get_pan, &FlxSound::set_pan)
    .property("playing", &FlxSound::get_playing)
    .property("paused", &FlxSound::get_paused)
    .property("looped", &FlxSound::get_looped, &FlxSound::set_looped)
    .property("loopTime", &FlxSound::get_loopTime, &FlxSound::set_loopTime)
    .property("amplitude", &FlxSound::get_amplitude)
    .property("group", &FlxSound::get_group, &FlxSound::set_group)
    .field("endTime", &FlxSound::endTime)
    .field("persist", &FlxSound::persist)
    .field("autoDestroy", &FlxSound::autoDestroy)
    .field("onComplete", &FlxSound::onComplete)
    .field("fadeTween", &FlxSound::fadeTween)
    .method("loadEmbedded",
            [](FlxSound& s, core::Value asset, bool looped, bool autoDestroy, FlxSound::Callback done) -> FlxSound* {
                // Another FlxSound lends its decoded buffer, so nothing is decoded again; other
                // values are taken as a path.
                if (auto other = asset.instance<FlxSound>())
                    s.loadEmbedded(other->buffer(), looped, autoDestroy, std::move(done));
                else
                    s.loadEmbedded(asset.isNull() ? std::string() : asset.toString(), looped, autoDestroy,
                                   std::move(done));
                return &s;
            })
    .method("loadStream",
            [](FlxSound& s, std::string path, bool looped, bool autoDestroy, FlxSound::Callback done) -> FlxSound* {
                return &s.loadStream(path, looped, autoDestroy, std::move(done));
            })
    .method("play", [](FlxSound& s, bool force, double start) -> FlxSound* { return &s.play(force, start); })
    .method("pause", &FlxSound::pause)
    .method("resume", &FlxSound::resume)
    .method("stop", &FlxSound::stop)
    .method("fadeIn",
            [](FlxSound& s, core::Args a) -> FlxSound* {
                // Missing arguments read as null; a null duration or target volume becomes 1.
                auto at = [&](std::size_t i) { return i < a.size() ? a[i] : core::Value(); };
                return &s.fadeIn(at(0).isNull() ? 1.0 : at(0).toFloat(1), at(1).toFloat(0),
                                 at(2).isNull() ? 1.0 : at(2).toFloat(1), flixel::tweens::TweenOptions::callbackOf(at(3)));
            })
    .method("fadeOut",
            [](FlxSound& s, core::Args a) -> FlxSound* {
                auto at = [&](std::size_t i) { return i < a.size() ? a[i] : core::Value(); };
                return &s.fadeOut(at(0).isNull() ? 1.0 : at(0).toFloat(1), at(1).toFloat(0),
                                  flixel::tweens::TweenOptions::callbackOf(at(2)));
            })
    .method("getActualVolume", &FlxSound::getActualVolume);
