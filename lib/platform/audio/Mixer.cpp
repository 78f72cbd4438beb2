/*
 * Mixes the playing sources into interleaved stereo floats, and can also move them along silently
 * by a clock or a given time. Both ways find a source's end through reachEnd, which loops or stops
 * it and queues an entry in pending_; dispatchCallbacks later runs the end callbacks outside the
 * lock. The shared state is guarded by mutex_: the public entry points take it, while the Locked
 * functions and the small list helpers take none themselves.
 */
#include "platform/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/time/Clock.hpp"

namespace platform {

// The rate is a divisor throughout, so zero or a negative value falls back to 44100.
Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {
    // End callbacks are queued from the device thread: keep that free of allocations.
    pending_.reserve(64);
    playing_.reserve(64);
}

Mixer::~Mixer() = default;

// createSource calls shared_from_this, which works only on an object already owned by a
// shared_ptr.
std::shared_ptr<Mixer> Mixer::create(int sampleRate) { return std::shared_ptr<Mixer>(new Mixer(sampleRate)); }

std::shared_ptr<Source> Mixer::createSource(std::shared_ptr<const SoundBuffer> buffer) {
    std::shared_ptr<Source> s(new Source(shared_from_this(), std::move(buffer)));
    // reachEnd copies self_ into its queue entries, so dispatchCallbacks can tell whether the
    // source still exists.
    s->self_ = s;
    return s;
}

void Mixer::setMasterVolume(float v) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(v, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::setMuted(bool m) {
    std::lock_guard lock(mutex_);
    muted_ = m;
}

bool Mixer::muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void Mixer::followClock(const Clock* clock) {
    std::lock_guard lock(mutex_);
    follow_ = clock;
    // Starting from the clock's present time keeps the first sync from counting time before this
    // call. A null clock turns following off.
    if (clock) followLastMs_ = clock->nowMs();
}

void Mixer::interpolateWith(const Clock* clock) {
    std::lock_guard lock(mutex_);
    interp_ = clock;
}

void Mixer::sync() {
    std::lock_guard lock(mutex_);
    syncLocked();
}

void Mixer::syncLocked() {
    if (!follow_) return;
    double now = follow_->nowMs();
    double d = now - followLastMs_;
    // Moved even when the clock went back: after a jump from 1000 to 400, a reading of 420 counts
    // as 20 ms.
    followLastMs_ = now;
    if (d > 0) advanceLocked(d * sampleRate_ / 1000.0);
}

double Mixer::nowInterpMs() const { return interp_ ? interp_->nowMs() : 0.0; }

// Without a buffer the length is 0, so such a source ends as soon as it is advanced from position
// 0.
double Mixer::lengthFrames(const Source& s) const { return s.buffer_ ? double(s.buffer_->frames()) : 0.0; }

void Mixer::addPlaying(Source* s) {
    // A source listed twice would be advanced and mixed twice per step.
    if (std::find(playing_.begin(), playing_.end(), s) == playing_.end()) playing_.push_back(s);
}

void Mixer::removePlaying(Source* s) {
    auto it = std::find(playing_.begin(), playing_.end(), s);
    if (it != playing_.end()) playing_.erase(it);
}

// The source's position is at or past its end: loop or finish, and queue the end
// callback. Returns true while it keeps playing.
bool Mixer::reachEnd(Source& s) {
    const double len = lengthFrames(s);
    pending_.push_back({s.self_, &s, s.serial_});
    if (s.looping_ && len > 0) {
        double start = s.loopStart_ < len ? s.loopStart_ : 0.0;
        double span = len - start;
        // A long step may pass several loop ends: each one is an end (a few at most are reported).
        double extra = std::floor((s.pos_ - len) / span);
        // With len 100, loop start 20 and position 270, the span is 80 and extra is 2, so three
        // ends are queued with the one above. The position becomes 20 + 170 mod 80 = 30.
        for (int i = 0; i < int(std::min(extra, 15.0)); ++i) pending_.push_back({s.self_, &s, s.serial_});
        s.pos_ = start + std::fmod(s.pos_ - len, span);
        return true;
    }
    s.pos_ = len;
    s.state_ = Source::State::Stopped;
    s.finished_ = true;
    return false;
}

void Mixer::advanceLocked(double frames) {
    // The index moves only past a source that stays, since erasing shifts the next one into this
    // slot.
    for (std::size_t i = 0; i < playing_.size();) {
        Source& s = *playing_[i];
        // Positions count buffer frames, not output frames: a 22050 Hz buffer in a 44100 Hz mixer
        // moves half a frame per output frame.
        double rateRatio = s.buffer_ ? double(s.buffer_->sampleRate()) / sampleRate_ : 1.0;
        s.pos_ += frames * s.pitch_ * rateRatio;
        bool keep = s.pos_ < lengthFrames(s) || reachEnd(s);
        if (keep) ++i;
        else playing_.erase(playing_.begin() + std::ptrdiff_t(i));
    }
}

void Mixer::mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    mixLocked(out, frames);
}

namespace {

// Linear interpolation of `frames` output frames, all of whose samples and next samples lie
// inside the buffer. Returns the position after them.
template <int Channels>
double mixRun(const std::int16_t* data, double pos, double step, float gl, float gr, float* out, int frames,
              int right = 1) {
    // For one-channel data `right` is 0, so both outputs read the same sample.
    const int r = Channels == 2 ? 1 : right;
    for (int f = 0; f < frames; ++f) {
        const std::int64_t i0 = std::int64_t(pos);
        const float frac = float(pos - double(i0));
        const std::int16_t* a = data + i0 * Channels;
        const float l0 = a[0], r0 = a[r];
        const float l1 = a[Channels], r1 = a[Channels + r];
        // Adds to what is there, so sources sum; mixLocked clears the output first.
        out[2 * f] += (l0 + (l1 - l0) * frac) * gl;
        out[2 * f + 1] += (r0 + (r1 - r0) * frac) * gr;
        pos += step;
    }
    return pos;
}

#if defined(__SSE2__) && defined(__x86_64__)
// The stereo run two frames at a time, both channels of both frames in one register: the same
// operations in the same order as mixRun<2>, so the same samples to the bit.
double mixStereoRun(const std::int16_t* data, double pos, double step, float gl, float gr, float* out, int frames) {
    const __m128 gains = _mm_setr_ps(gl, gr, gl, gr);
    int f = 0;
    for (; f + 1 < frames; f += 2) {
        // Stepped by repeated addition, as the plain loop does; pos + 2 * step could round
        // differently and break the bit-for-bit match.
        const double p1 = pos + step;
        const __m128d at = _mm_setr_pd(pos, p1);
        const __m128i whole = _mm_cvttpd_epi32(at);
        const __m128 fracs = _mm_cvtpd_ps(_mm_sub_pd(at, _mm_cvtepi32_pd(whole)));
        const __m128 frac = _mm_unpacklo_ps(fracs, fracs); // fA fA fB fB
        std::uint64_t wa, wb; // this frame's and the next one's samples, both channels
        // Eight bytes are four 16-bit samples, left and right of this frame and of the next.
        // memcpy allows any alignment.
        std::memcpy(&wa, data + std::int64_t(_mm_cvtsi128_si32(whole)) * 2, 8);
        std::memcpy(&wb, data + std::int64_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1))) * 2, 8);
        const __m128i pairs = _mm_unpacklo_epi32(_mm_cvtsi64_si128(std::int64_t(wa)), _mm_cvtsi64_si128(std::int64_t(wb)));
        // Doubling each 16-bit value into 32 bits and shifting right by 16 extends its sign. The
        // low half holds both current frames, the high half both next ones.
        const __m128 s0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(pairs, pairs), 16));
        const __m128 s1 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(pairs, pairs), 16));
        const __m128 v = _mm_mul_ps(_mm_add_ps(s0, _mm_mul_ps(_mm_sub_ps(s1, s0), frac)), gains);
        _mm_storeu_ps(out + 2 * f, _mm_add_ps(_mm_loadu_ps(out + 2 * f), v));
        pos = p1 + step;
    }
    // An odd count leaves one frame for the plain loop.
    if (f < frames) pos = mixRun<2>(data, pos, step, gl, gr, out + 2 * f, frames - f);
    return pos;
}
#endif

double mixStereo(const std::int16_t* data, double pos, double step, float gl, float gr, float* out, int frames,
                 std::int64_t len) {
#if defined(__SSE2__) && defined(__x86_64__)
    // The paired run converts positions to 32-bit frame numbers.
    if (len < (std::int64_t(1) << 31)) return mixStereoRun(data, pos, step, gl, gr, out, frames);
#endif
    (void)len;
    return mixRun<2>(data, pos, step, gl, gr, out, frames);
}

} // namespace

void Mixer::mixLocked(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * std::size_t(frames) * 2);
    const double blockStart = nowInterpMs();
    blockMs_ = frames * 1000.0 / sampleRate_;
    // Muting only zeroes the gain; positions still move and ends are still queued.
    const float master = muted_ ? 0.0f : master_;
    for (std::size_t i = 0; i < playing_.size();) {
        Source& s = *playing_[i];
        // Position and time are recorded together before the source moves, so they describe the
        // start of this block.
        s.anchorPos_ = s.pos_;
        s.anchorMs_ = blockStart;
        const SoundBuffer* b = s.buffer_.get();
        const std::int64_t len = b ? b->frames() : 0;
        const int ch = b ? b->channels() : 1;
        const std::int16_t* data = b ? b->samples().data() : nullptr;
        const double step = s.pitch_ * (b ? double(b->sampleRate()) / sampleRate_ : 1.0);
        const float gain = s.volume_ * master / 32768.0f;
        // Panning only lowers the opposite side: 0.5 halves the left and leaves the right at full
        // gain.
        const float gl = gain * (s.pan_ > 0 ? 1.0f - s.pan_ : 1.0f);
        const float gr = gain * (s.pan_ < 0 ? 1.0f + s.pan_ : 1.0f);
        const std::int64_t loopStart = s.looping_ ? std::min<std::int64_t>(std::int64_t(s.loopStart_), len - 1) : 0;
        const int right = ch >= 2 ? 1 : 0;
        bool keep = true;
        double pos = s.pos_;
        for (int f = 0; f < frames; ++f) {
            // Inside the buffer, with the next sample too, no frame needs the checks below:
            // mix that whole run in one tight loop.
            if (pos >= 0.0 && pos + step * 1 < double(len - 1)) {
                // With len 100, position 10 and step 2, (99 - 10) / 2 gives 44; one less is mixed,
                // and the last frame read starts at 94.
                std::int64_t run = std::int64_t((double(len - 1) - pos) / step);
                run = std::min<std::int64_t>(run, frames - f);
                if (run > 1) {
                    --run; // keep clear of the last sample whatever the rounding
                    if (ch == 2) pos = mixStereo(data, pos, step, gl, gr, out + 2 * f, int(run), len);
                    else pos = mixRun<1>(data, pos, step, gl, gr, out + 2 * f, int(run), right);
                    // The loop's own ++f supplies the last step; `pos` has already moved past the
                    // run.
                    f += int(run) - 1;
                    continue;
                }
            }
            if (pos >= double(len)) {
                s.pos_ = pos;
                // reachEnd works on s.pos_, so the local position is written out before the call
                // and read back after it.
                keep = reachEnd(s);
                if (!keep) break;
                pos = s.pos_;
                if (pos >= double(len)) continue;
            }
            // A position below zero adds no sound but still advances, so the source becomes
            // audible on reaching 0.
            if (pos >= 0.0) {
                std::int64_t i0 = std::int64_t(pos);
                float frac = float(pos - double(i0));
                std::int64_t i1 = i0 + 1;
                // After the last frame a looping source blends towards its loop start, which
                // avoids a step at the seam; any other blends towards silence.
                if (i1 >= len) i1 = s.looping_ ? loopStart : -1;
                const std::int16_t* a = data + i0 * ch;
                float l0 = a[0], r0 = a[right];
                float l1 = 0.0f, r1 = 0.0f;
                if (i1 >= 0) {
                    const std::int16_t* c = data + i1 * ch;
                    l1 = c[0];
                    r1 = c[right];
                }
                out[2 * f] += (l0 + (l1 - l0) * frac) * gl;
                out[2 * f + 1] += (r0 + (r1 - r0) * frac) * gr;
            }
            pos += step;
        }
        if (keep) {
            s.pos_ = pos;
            // An end reached by the block's last step is handled now rather than at the next mix.
            if (s.pos_ >= double(len)) keep = reachEnd(s);
        }
        if (keep) ++i;
        else playing_.erase(playing_.begin() + std::ptrdiff_t(i));
    }
}

void Mixer::advance(double ms) {
    std::lock_guard lock(mutex_);
    if (ms > 0) advanceLocked(ms * sampleRate_ / 1000.0);
}

int Mixer::dispatchCallbacks() {
    std::vector<Pending> ready;
    {
        std::lock_guard lock(mutex_);
        syncLocked();
        ready.assign(pending_.begin(), pending_.end());
        pending_.clear(); // keeps its capacity for the device thread
    }
    int ran = 0;
    for (auto& p : ready) {
        auto s = p.source.lock();
        if (!s) continue;
        std::function<void()> cb;
        {
            std::lock_guard lock(mutex_);
            // Checked per entry, so a callback that restarts a source also drops that source's
            // older entries later in this batch.
            if (s->serial_ != p.serial) continue; // restarted or stopped since
            // Copied under the lock and called outside it, so a slow callback does not hold up
            // mixing.
            cb = s->onEnd_;
        }
        if (cb) {
            cb();
            ++ran;
        }
    }
    return ran;
}

int Mixer::playingCount() const {
    std::lock_guard lock(mutex_);
    // Catching up with the clock first keeps sources whose time has run out from being counted.
    const_cast<Mixer*>(this)->syncLocked();
    return int(playing_.size());
}

} // namespace platform
