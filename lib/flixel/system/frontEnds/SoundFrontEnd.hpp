#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Object.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/sound/FlxSoundGroup.hpp"
#include "flixel/util/FlxSignal.hpp"

namespace platform {
class Mixer;
class SoundBuffer;
} // namespace platform

namespace flixel::input::keyboard {
class FlxKeyboard;
}

namespace flixel::system::frontEnds {

// FlxG.sound: one-shot sounds, the music, the master volume and its hotkeys, and a
// cache of decoded sounds by asset path.
class SoundFrontEnd : public core::Object {
  public:
    using FlxSound = sound::FlxSound;
    using FlxSoundGroup = sound::FlxSoundGroup;
    using Buffer = std::shared_ptr<const platform::SoundBuffer>;

    SoundFrontEnd();
    ~SoundFrontEnd() override;

    // The music; may be null. Kept across state switches.
    core::Ref<FlxSound> music;
    // Every sound made through this front end (and those added by hand).
    core::Ref<group::FlxTypedGroup<FlxSound>> list;
    core::Ref<FlxSoundGroup> defaultMusicGroup;
    core::Ref<FlxSoundGroup> defaultSoundGroup;

    // Settable key lists; an empty list turns that hotkey off.
    std::vector<int> muteKeys;
    std::vector<int> volumeDownKeys;
    std::vector<int> volumeUpKeys;
    bool soundTrayEnabled = true;
    // Volume after a change (0 when muted).
    util::FlxTypedSignal<double> onVolumeChange;

    // A sound ready to play (autoPlay starts it).
    core::Ref<FlxSound> load(const std::string& path, double volume = 1, bool looped = false,
                             FlxSoundGroup* group = nullptr, bool autoDestroy = false, bool autoPlay = false,
                             FlxSound::Callback onComplete = nullptr);
    core::Ref<FlxSound> load(Buffer buffer, double volume = 1, bool looped = false,
                             FlxSoundGroup* group = nullptr, bool autoDestroy = false, bool autoPlay = false,
                             FlxSound::Callback onComplete = nullptr);
    // Plays a sound at once; overlapping plays of one asset each get their own sound.
    core::Ref<FlxSound> play(const std::string& path, double volume = 1, bool looped = false,
                             FlxSoundGroup* group = nullptr, bool autoDestroy = true,
                             FlxSound::Callback onComplete = nullptr);
    core::Ref<FlxSound> play(Buffer buffer, double volume = 1, bool looped = false,
                             FlxSoundGroup* group = nullptr, bool autoDestroy = true,
                             FlxSound::Callback onComplete = nullptr);
    // Replaces the music and plays it (persistent, in the music group).
    void playMusic(const std::string& path, double volume = 1, bool looped = true,
                   FlxSoundGroup* group = nullptr);
    void playMusic(Buffer buffer, double volume = 1, bool looped = true, FlxSoundGroup* group = nullptr);

    // Decoded data for a path, cached; null when missing or unreadable (not cached then).
    Buffer cache(const std::string& path);
    bool hasSound(const std::string& path) const;
    void clearCache();

    // Every sound and the music.
    void pause();
    void resume();
    // At a state switch: destroys sounds that don't persist (all with forceDestroy).
    void destroy(bool forceDestroy);
    void destroy() override { destroy(true); }

    // Once per frame: volume hotkeys, fades' side effects, end callbacks, dead sounds.
    void update(double elapsed);

    double get_volume() const { return volume_; }
    void set_volume(double v); // clamped to 0..1
    bool get_muted() const { return muted_; }
    void set_muted(bool m);
    void toggleMuted();
    // Steps of 0.1, unmuting.
    void changeVolume(double amount);
    void showSoundTray(bool up = true);

    // The keyboard the hotkeys read (FlxG.keys when null).
    input::keyboard::FlxKeyboard* keyboard = nullptr;

  private:
    void applyMaster();
    void saveSoundPreferences();
    core::Ref<FlxSound> makeSound();
    void destroySound(const core::Ref<FlxSound>& s);

    std::unordered_map<std::string, Buffer> cache_;
    double volume_ = 1.0;
    bool muted_ = false;
    // A volume key pressed while typing belongs to the typing until it is let go.
    bool keysHeldByTyping_ = false;
};

} // namespace flixel::system::frontEnds
