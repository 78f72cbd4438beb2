#pragma once
#include <functional>
#include <memory>

#include "platform/audio/SoundBuffer.hpp"

namespace platform {

class Mixer;

// One playing voice over a shared SoundBuffer. Every method is safe from the main
// thread while the device mixes on its own; end callbacks come back through
// Mixer::dispatchCallbacks on the main thread.
class Source {
  public:
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Starts from `startMs` (restarting if already playing).
    void play(double startMs = 0.0);
    void pause();
    // Continues a paused source; starts a stopped one from its position.
    void resume();
    // Stops without calling the end callback; the position goes back to 0.
    void stop();
    bool playing() const;
    bool paused() const;
    // True once a non-looping source reached its end by itself.
    bool finished() const;

    void setVolume(float v); // 0..1
    float volume() const;
    void setPan(float p);    // -1 (left) .. 1 (right)
    float pan() const;
    void setPitch(float p);  // playback rate, > 0
    float pitch() const;
    void setLooping(bool on, double loopStartMs = 0.0);
    bool looping() const;
    double loopStartMs() const;

    // Position in ms of the sound. Settable at any time, also while paused, below 0
    // (silence until 0) or past the end (the end is reached at the next mix).
    double positionMs() const;
    void setPositionMs(double ms);
    double lengthMs() const;

    // Called on the main thread after a natural end (each loop's end when looping).
    void setOnEnd(std::function<void()> callback);

    const std::shared_ptr<const SoundBuffer>& buffer() const { return buffer_; }
    Mixer& mixer() const { return *mixer_; }

  private:
    friend class Mixer;
    Source(std::shared_ptr<Mixer> mixer, std::shared_ptr<const SoundBuffer> buffer);

    enum class State { Stopped, Playing, Paused };
    std::shared_ptr<Mixer> mixer_;
    std::shared_ptr<const SoundBuffer> buffer_;
    std::weak_ptr<Source> self_;
    // Guarded by the mixer's lock.
    State state_ = State::Stopped;
    bool finished_ = false;
    double pos_ = 0.0;          // in buffer frames
    double anchorPos_ = 0.0;    // interpolation: position at anchorMs_ on the device clock
    double anchorMs_ = 0.0;
    float volume_ = 1.0f, pan_ = 0.0f, pitch_ = 1.0f;
    bool looping_ = false;
    double loopStart_ = 0.0;    // in buffer frames
    std::function<void()> onEnd_;
    std::uint64_t serial_ = 0;  // changes with every play/seek so stale end callbacks are dropped
};

} // namespace platform
