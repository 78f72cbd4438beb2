#pragma once

#include "backend/MusicBeatState.hpp"

#include "core/SharedList.hpp"
#include "core/Value.hpp"
#include "flixel/util/FlxColor.hpp"

#include <optional>
#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::group {
template <class T> class FlxTypedGroup;
}
namespace flixel::tweens {
class FlxTween;
}
namespace shaders {
class ColorSwap;
}

namespace states {

// The first screen: the game's start-up work that needs a running screen (cache, mod list,
// main save, preferences, scores, full screen), then the flashing-lights warning on a first start
// or the beat-driven intro, and the title proper that leads to the main menu.
class TitleState : public backend::MusicBeatState {
  public:
    using Group = flixel::group::FlxTypedGroup<flixel::FlxBasic>;

    // The intro was built once in this run; the mods menu clears it when it restarts the game.
    static bool initialized;
    // The screen was left once: later visits run no intro schedule.
    static bool closedState;
    // Asks the next skip for the jingle variant (scripts set it).
    static bool playJingle;
    // The newer version the outdated notice names.
    static std::string updateVersion;
    // The volume hotkeys (mute, down, up) as key codes.
    static std::vector<int> muteKeys;
    static std::vector<int> volumeDownKeys;
    static std::vector<int> volumeUpKeys;

    // The jingle keywords of the save's "quarvDevsEasterEgg" and their sounds.
    static constexpr const char* kJingleKeywords[3] = {"ZELQ", "BRIMVALE", "TOLVANE"};
    static constexpr const char* kJingleSounds[3] = {"titleJingleZelq", "titleJingleBrimvale",
                                                     "titleJingleTolvane"};
    // Who the intro credits on its second beat, and that person's credits icon.
    static constexpr const char* kCreditedName = "Ilvo Darrent";
    static constexpr const char* kCreditedIcon = "ilvo";

    explicit TitleState(core::Value transIn = {}, core::Value transOut = {});
    ~TitleState() override;

    void create() override;
    void update(float elapsed) override;
    void beatHit() override;
    void destroy() override;

    void startIntro();
    void skipIntro();
    // Every intro pair of the merged intro lists, each split at "--".
    std::vector<std::vector<std::string>> getIntroTextShit() const;
    void createCoolText(const std::vector<std::string>& textArray, double offset = 0);
    void addMoreText(const std::string& text, double offset = 0);
    void deleteCoolText();

    // The title layout file as read (an object; empty when it could not be read).
    core::Value titleJSON;
    std::vector<std::string> curWacky;

    core::Ref<flixel::FlxSprite> bg;
    core::Ref<flixel::FlxSprite> bgIntro;
    core::Ref<flixel::FlxSprite> makeIntro;
    core::Ref<flixel::FlxSprite> makeIntroFade;
    core::Ref<flixel::FlxSprite> logoBl;
    core::Ref<flixel::FlxSprite> logoDESAT;
    core::Ref<flixel::FlxSprite> titleText;
    core::Ref<flixel::FlxSprite> memberIcon;
    core::Ref<shaders::ColorSwap> swagShader;
    core::Ref<Group> credGroup;
    core::Ref<Group> textGroup;

    bool newTitle = false;
    double titleTimer = 0;
    // The pulse's end points; shared with scripts, so their edits change the pulse.
    core::SharedList<flixel::util::FlxColor> titleTextColors{flixel::util::FlxColor(0xFF33FFFFu),
                                                             flixel::util::FlxColor(0xFF3333CCu)};
    core::SharedList<double> titleTextAlphas{1, 0.64};

    int sickBeats = 0;
    bool skippedIntro = false;
    bool transitioning = false;
    bool mustUpdate = false;

    // The title layout read from its text: an object, else an empty one (traced).
    static core::Value parseTitleJSON(const std::optional<std::string>& text);
    // A number field of the layout; absent or not a number reads 0.
    double titleNumber(const char* field) const;

    static void resetForTests();

  private:
    void playMenuMusic(bool fadeIn);
    void acceptSequence();
    void updatePulse();
    void jingleSkip();
    void removeIntroCredits();

    core::Ref<flixel::tweens::FlxTween> zoomTween;
};

} // namespace states
