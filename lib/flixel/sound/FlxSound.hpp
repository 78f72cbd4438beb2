#pragma once
#include <functional>
#include <memory>
#include <string>

#include "flixel/FlxBasic.hpp"

namespace platform {
class Mixer;
class Source;
class SoundBuffer;
} // namespace platform

namespace flixel::tweens {
class FlxTween;
}

namespace flixel::sound {

class FlxSoundGroup;

// A sound over the platform mixer. Times are in milliseconds and read live from the
// mixer (interpolated between device blocks), so `time` is exact inside a key event.
// A sound whose asset is missing or broken loads as an empty, silent sound.
class FlxSound : public FlxBasic {
  public:
    using Buffer = std::shared_ptr<const platform::SoundBuffer>;
    using Callback = std::function<void()>;
    using TweenCallback = std::function<void(tweens::FlxTween&)>;

    FlxSound();
    ~FlxSound() override;

    // An Ogg file (by path) or decoded data. The sound stops and keeps nothing of the
    // previous one except its group; pitch goes back to 1.
    FlxSound& loadEmbedded(const std::string& path, bool looped = false, bool autoDestroy = false,
                           Callback onComplete = nullptr);
    FlxSound& loadEmbedded(Buffer buffer, bool looped = false, bool autoDestroy = false, Callback onComplete = nullptr);
    // Same as loadEmbedded: everything is decoded up front.
    FlxSound& loadStream(const std::string& path, bool looped = false, bool autoDestroy = false,
                         Callback onComplete = nullptr) {
        return loadEmbedded(path, looped, autoDestroy, std::move(onComplete));
    }

    // Resumes a paused sound; leaves a playing one alone unless forceRestart.
    FlxSound& play(bool forceRestart = false, double startTime = 0.0);
    void pause();
    void resume();
    // Stops without the end callback (and destroys the sound when autoDestroy).
    void stop();

    void update(float elapsed) override;
    void destroy() override;
    void kill() override;

    double get_time() const;
    // Seeks; allowed while paused, also before 0 or past the end.
    void set_time(double ms);
    double get_length() const;
    double get_volume() const { return volume_; }
    void set_volume(double v); // clamped to 0..1
    double get_pitch() const { return pitch_; }
    void set_pitch(double p);
    double get_pan() const { return pan_; }
    void set_pan(double p); // -1..1
    bool get_playing() const;
    bool get_paused() const { return paused_; }
    bool get_looped() const { return looped_; }
    void set_looped(bool on);
    double get_loopTime() const { return loopTime_; }
    void set_loopTime(double ms);
    // Peak level of the last 20 ms played, 0..1.
    double get_amplitude() const;

    FlxSoundGroup* get_group() const { return group_; }
    void set_group(FlxSoundGroup* group);

    // Fades the volume linearly; fadeIn starts a stopped sound. A new fade cancels the old one.
    FlxSound& fadeIn(double duration = 1, double from = 0, double to = 1, TweenCallback onComplete = nullptr);
    FlxSound& fadeOut(double duration = 1, double to = 0, TweenCallback onComplete = nullptr);

    // Stops at this time (ms) as if the sound ended there; <= 0 for none.
    double endTime = 0;
    // Survives state switches (the music does).
    bool persist = false;
    bool autoDestroy = false;
    // After a natural end only (each loop's end for looping sounds); never after stop().
    Callback onComplete;
    core::Ref<tweens::FlxTween> fadeTween;
    // What loadEmbedded was given (empty for data).
    std::string assetKey;

    const Buffer& buffer() const { return buffer_; }
    // Volume as heard, before the master volume: volume x group volume.
    double getActualVolume() const;
    // The group changed its volume.
    void updateTransform();

    // The mixer every sound plays on. Unless set, the running App's, else a private
    // headless one that follows the platform clock.
    static std::shared_ptr<platform::Mixer> mixer();
    static void setMixer(std::shared_ptr<platform::Mixer> mixer);

  private:
    friend class FlxSoundGroup;
    void startSound(double startMs);
    void resetForLoad();
    FlxSound& fadeBetween(double from, double to, double duration, TweenCallback done);
    void applySource();
    void onSourceEnd();
    void cleanup(bool destroySound, bool resetPosition = true);

    Buffer buffer_;
    std::shared_ptr<platform::Source> source_;
    FlxSoundGroup* group_ = nullptr;
    double volume_ = 1.0, pitch_ = 1.0, pan_ = 0.0;
    bool looped_ = false;
    double loopTime_ = 0;
    bool paused_ = false;
    double pausedTime_ = 0; // position kept while paused or stopped
};

} // namespace flixel::sound
