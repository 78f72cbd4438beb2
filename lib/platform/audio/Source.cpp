/*
 * Playback control for one voice, whose state is shared with the mixer and guarded by the mixer's
 * mutex. Methods that change or report moving state first call syncLocked, so time already passed
 * is applied under the old settings. Starting and stopping also keep the mixer's playing list in
 * step with `state_`. When the mixer has an interpolation clock, positionMs estimates from an
 * anchor, a position paired with the clock time it was taken at.
 */
#include "platform/audio/Source.hpp"

#include <algorithm>

#include "platform/audio/Mixer.hpp"

namespace platform {

Source::Source(std::shared_ptr<Mixer> mixer, std::shared_ptr<const SoundBuffer> buffer)
    : mixer_(std::move(mixer)), buffer_(std::move(buffer)) {}

// The playing list holds raw pointers, so a source must leave it under the lock before its memory
// goes away.
Source::~Source() {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->removePlaying(this);
}

namespace {
// The fallback rate keeps the conversions between ms and frames free of division by zero when
// there is no buffer.
double rateOf(const std::shared_ptr<const SoundBuffer>& b) { return b && b->sampleRate() > 0 ? b->sampleRate() : 44100; }
} // namespace

void Source::play(double startMs) {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    // Converts ms to buffer frames: 500 ms at 44100 Hz is frame 22050.
    pos_ = startMs * rateOf(buffer_) / 1000.0;
    finished_ = false;
    ++serial_;
    state_ = State::Playing;
    mixer_->addPlaying(this);
    anchorPos_ = pos_;
    anchorMs_ = mixer_->nowInterpMs();
}

void Source::pause() {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    // Tested after the sync, since moving the sources on can bring this one to its end. `pos_` is
    // kept for resume.
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    mixer_->removePlaying(this);
}

// Unlike play, this leaves `pos_` and `serial_` alone, so it goes on from wherever pause, stop or
// setPositionMs left the position.
void Source::resume() {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    if (state_ == State::Playing) return;
    state_ = State::Playing;
    finished_ = false;
    mixer_->addPlaying(this);
    anchorPos_ = pos_;
    anchorMs_ = mixer_->nowInterpMs();
}

void Source::stop() {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    state_ = State::Stopped;
    pos_ = 0.0;
    ++serial_;
    mixer_->removePlaying(this);
}

bool Source::playing() const {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    return state_ == State::Playing;
}

bool Source::paused() const {
    std::lock_guard lock(mixer_->mutex_);
    return state_ == State::Paused;
}

bool Source::finished() const {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    return finished_;
}

void Source::setVolume(float v) {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    volume_ = std::clamp(v, 0.0f, 1.0f);
}

float Source::volume() const {
    std::lock_guard lock(mixer_->mutex_);
    return volume_;
}

void Source::setPan(float p) {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    pan_ = std::clamp(p, -1.0f, 1.0f);
}

float Source::pan() const {
    std::lock_guard lock(mixer_->mutex_);
    return pan_;
}

void Source::setPitch(float p) {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    // Re-anchor so the interpolated position does not jump with the new rate.
    if (state_ == State::Playing && mixer_->interp_) {
        // Time since the anchor is settled at the old pitch: 10 ms at pitch 1 and 44100 Hz moves
        // the anchor on by 441 frames, and the new pitch counts from there.
        double now = mixer_->nowInterpMs();
        double ahead = std::clamp(now - anchorMs_, 0.0, mixer_->blockMs_);
        anchorPos_ += ahead * pitch_ * rateOf(buffer_) / 1000.0;
        anchorMs_ = now;
    }
    pitch_ = std::clamp(p, 0.0f, 16.0f);
}

float Source::pitch() const {
    std::lock_guard lock(mixer_->mutex_);
    return pitch_;
}

void Source::setLooping(bool on, double loopStartMs) {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    looping_ = on;
    loopStart_ = std::max(0.0, loopStartMs * rateOf(buffer_) / 1000.0);
}

bool Source::looping() const {
    std::lock_guard lock(mixer_->mutex_);
    return looping_;
}

double Source::loopStartMs() const {
    std::lock_guard lock(mixer_->mutex_);
    return loopStart_ * 1000.0 / rateOf(buffer_);
}

double Source::positionMs() const {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    const double rate = rateOf(buffer_);
    if (state_ != State::Playing || !mixer_->interp_) return pos_ * 1000.0 / rate;
    // Between device blocks, move on from the block's start at the playback rate, at most one block.
    double ahead = std::clamp(mixer_->nowInterpMs() - anchorMs_, 0.0, mixer_->blockMs_);
    // With the anchor at 1000 ms and pitch 2, 5 ms on the clock gives 1010 ms.
    double ms = anchorPos_ * 1000.0 / rate + ahead * pitch_;
    // The estimate stops at the sound's end, even when looping. lengthMs takes no lock, which
    // matters because the mutex held here is not recursive.
    return std::min(ms, lengthMs());
}

// Leaves `state_` as it is, and moves the anchor too so that positionMs does not go on from the
// old place.
void Source::setPositionMs(double ms) {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->syncLocked();
    pos_ = ms * rateOf(buffer_) / 1000.0;
    finished_ = false;
    anchorPos_ = pos_;
    anchorMs_ = mixer_->nowInterpMs();
}

double Source::lengthMs() const { return buffer_ ? buffer_->lengthMs() : 0.0; }

void Source::setOnEnd(std::function<void()> callback) {
    std::lock_guard lock(mixer_->mutex_);
    onEnd_ = std::move(callback);
}

} // namespace platform
