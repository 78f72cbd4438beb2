#pragma once

#include "flixel/group/FlxGroup.hpp"

#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::ui {
class FlxBar;
}
namespace states {
class FreeplayState;
}

namespace objects {

// The freeplay screen's listening overlay: title, position and length, a progress bar and the
// playback rate of the song being previewed, with keys to seek, scrub, change the rate, restart
// and (through the screen) pause. Off, it is invisible and inactive and the screen shows its
// personal best instead.
class MusicPlayer : public flixel::group::FlxTypedGroup<flixel::FlxBasic> {
  public:
    explicit MusicPlayer(states::FreeplayState* instance);
    ~MusicPlayer() override;

    // The screen that owns the player (it owns the player too, so this is never left dangling
    // while the player updates).
    states::FreeplayState* instance = nullptr;

    bool playingMusic = false;
    // Target of a seek or scrub, in milliseconds.
    double curTime = 0;

    core::Ref<flixel::FlxSprite> songBG;
    core::Ref<flixel::text::FlxText> songTxt;
    core::Ref<flixel::text::FlxText> timeTxt;
    core::Ref<flixel::ui::FlxBar> progressBar;
    core::Ref<flixel::FlxSprite> playbackBG;
    // The up arrow, then the down arrow, around the rate text.
    std::vector<core::Ref<flixel::text::FlxText>> playbackSymbols;
    core::Ref<flixel::text::FlxText> playbackTxt;

    // The music was playing when a seek key paused it; it resumes when the key is released.
    bool wasPlaying = false;
    double holdPitchTime = 0;

    bool get_playing() const;
    bool get_paused() const;
    double get_playbackRate() const { return playbackRate_; }
    // Rounds to two decimals and keeps the rate within 0.25 and 3; the sounds keep their pitch.
    double set_playbackRate(double value);

    void update(float elapsed) override;

    void switchPlayMusic();
    void pauseOrResume(bool resume = false);
    void positionSong();
    void setPlaybackRate();
    void updateTimeTxt();
    void updatePlaybackTxt();

    // The rate as the player shows it, without the "x": 1 -> "1.00", 1.1 -> "1.10".
    static std::string rateText(double rate);

  private:
    void seekKeys();
    void scrub(float elapsed);
    void rateKeys(float elapsed);
    void resyncVocals();
    void setTimes(double ms);
    // Characters of the selected song's name (0 without a selection).
    int nameLength() const;

    double playbackRate_ = 1;
};

} // namespace objects
