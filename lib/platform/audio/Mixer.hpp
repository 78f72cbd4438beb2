#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/Source.hpp"

namespace platform {

class Clock;

// Mixes every playing source into stereo float at the device rate, with per-source
// volume, pan and pitch (linear-interpolation resampling), master volume and mute.
//
// Time: a device calls mix() from its thread. Headless, the mixer follows a clock
// instead: every query first moves the sources on by the clock time since the last
// one, so sound time equals test time exactly.
class Mixer : public std::enable_shared_from_this<Mixer> {
  public:
    static std::shared_ptr<Mixer> create(int sampleRate = 44100);
    ~Mixer();

    std::shared_ptr<Source> createSource(std::shared_ptr<const SoundBuffer> buffer);

    int sampleRate() const { return sampleRate_; }
    void setMasterVolume(float v);
    float masterVolume() const;
    void setMuted(bool m);
    bool muted() const;

    // Writes `frames` interleaved stereo frames (L, R) and moves the sources on.
    void mix(float* out, int frames);
    // Moves the sources on by `ms` without making sound.
    void advance(double ms);

    // Headless: follow `clock` (null stops following).
    void followClock(const Clock* clock);
    // Device: interpolate positions between blocks with this clock, at most one block ahead.
    void interpolateWith(const Clock* clock);
    // Brings a clock-following mixer up to the clock's present.
    void sync();

    // Runs the end callbacks queued since the last call, on the calling thread. Returns how many ran.
    int dispatchCallbacks();
    int playingCount() const;

  private:
    friend class Source;
    explicit Mixer(int sampleRate);
    void syncLocked();
    void advanceLocked(double frames);
    void mixLocked(float* out, int frames);
    bool reachEnd(Source& s);
    double nowInterpMs() const;
    double lengthFrames(const Source& s) const;
    void addPlaying(Source* s);
    void removePlaying(Source* s);

    int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<Source*> playing_; // sources in the Playing state
    float master_ = 1.0f;
    bool muted_ = false;
    const Clock* follow_ = nullptr;
    mutable double followLastMs_ = 0.0;
    const Clock* interp_ = nullptr;
    double blockStartMs_ = 0.0;
    double blockMs_ = 0.0;
    struct Pending {
        std::weak_ptr<Source> source;
        Source* raw;
        std::uint64_t serial;
    };
    mutable std::vector<Pending> pending_;
};

} // namespace platform
