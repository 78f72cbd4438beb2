#pragma once

#include "backend/MusicBeatState.hpp"

#include "flixel/group/FlxGroup.hpp"

#include <functional>
#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::sound {
class FlxSound;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::tweens {
class FlxTween;
}
namespace flixel::util {
class FlxTimer;
}
namespace objects {
class Alphabet;
class HealthIcon;
class MusicPlayer;
} // namespace objects

namespace states {

class SongMetadata;

// Freeplay: every song of every unlocked week, one art picture per list position, the chosen
// difficulty and the personal best at the top right. Space previews the song through the music
// player; Enter flashes, fades and starts it. The sprite-font name rows and icons are kept up to
// date for scripts but never drawn.
class FreeplayState : public backend::MusicBeatState {
  public:
    FreeplayState(core::Value transIn = {}, core::Value transOut = {});
    ~FreeplayState() override;

    // The selection and difficulty name carry over to the next visit.
    static int curSelected;
    static int curWeek;
    static std::string lastDifficultyName;
    // The song's voices while the menu's player previews it; outlives the menu.
    static core::Ref<flixel::sound::FlxSound> vocals;
    // Stops and drops the preview's voices, when there are any.
    static void destroyFreeplayVocals();

    // The art keys of list positions 0-5 ("freeplayArt/" + key).
    static const std::vector<std::string> artKeys;

    std::vector<core::Ref<SongMetadata>> songs;
    core::Ref<flixel::FlxSprite> selector;
    double lerpSelected = 0;
    int curDifficulty = -1;
    std::vector<std::string> loadedWeeks;
    core::Ref<flixel::FlxSprite> scoreBG;
    core::Ref<flixel::text::FlxText> scoreText;
    core::Ref<flixel::text::FlxText> diffText;
    int lerpScore = 0;
    double lerpRating = 0;
    int intendedScore = 0;
    double intendedRating = 0;
    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpSongs;
    bool curPlaying = false;
    // While set, every frame silences the music (the start sequence).
    bool silenceNOW = false;
    bool starting = false;
    std::vector<core::Ref<objects::HealthIcon>> iconArray;
    core::Ref<flixel::FlxSprite> bg;
    core::Ref<flixel::FlxSprite> bgMonitor;
    core::Ref<flixel::FlxSprite> glitch;
    int intendedColor = 0;
    core::Ref<flixel::tweens::FlxTween> colorTween;
    core::Ref<flixel::FlxSprite> art;
    bool play = false;
    core::Ref<flixel::FlxSprite> blackScreenFADE;
    core::Ref<flixel::FlxSprite> blackScreenEffect;
    core::Ref<flixel::FlxSprite> missingTextBG;
    core::Ref<flixel::text::FlxText> missingText;
    core::Ref<flixel::text::FlxText> tipText;
    std::string bottomString;
    core::Ref<flixel::text::FlxText> bottomText;
    core::Ref<flixel::FlxSprite> bottomBG;
    core::Ref<objects::MusicPlayer> player;
    std::vector<std::string> leSongs;
    std::string jeje;
    std::string siMeSeElName;
    core::Ref<flixel::group::FlxTypedGroup<flixel::FlxSprite>> artsGroup;
    std::vector<std::string> optionShit = artKeys;
    // The song whose preview is loaded; -1 for none.
    int instPlaying = -1;
    // Seconds a song-change key has been held (also the music player's seek hold).
    double holdTime = 0;
    int _drawDistance = 4;
    std::vector<int> _lastVisibles;

    void create() override;
    void update(float elapsed) override;
    void destroy() override;
    void closeSubState() override;
    void beatHit() override;

    void addSong(const std::string& songName, int weekNum, const std::string& songCharacter, int color);
    bool weekIsLocked(const std::string& name) const;
    void effect();
    void changeSelection(int change = 0, bool playSound = true);
    void changeDiff(int change = 0);
    void _updateSongLastDifficulty();
    void positionHighscore();
    void updateTexts(float elapsed = 0);

    // "PERSONAL BEST: " accuracy, two decimals cut, never rounded: 0.98765 -> "98.76".
    static std::string ratingText(double rating);

    static void resetForTests();

  private:
    SongMetadata* selectedSong() const;
    void updateScoreDisplay(float elapsed);
    void updateBrowsing(float elapsed, int shiftMult);
    void leave();
    void preview();
    void startSong(float elapsed);
    void loadChartAndPlay(float elapsed);
    void showChartError(const std::string& message, float elapsed);
    void undoStart();
    // Runs fn later only while this screen is still alive.
    std::function<void()> whileAlive(std::function<void(FreeplayState&)> fn);

    // The start sequence's running effects, cancelled when the chart does not load.
    std::vector<core::Ref<flixel::tweens::FlxTween>> startTweens;
    core::Ref<flixel::util::FlxTimer> fadeTimer;
    core::Ref<flixel::util::FlxTimer> loadTimer;
    double volumeBeforeStart = 1;
};

} // namespace states
