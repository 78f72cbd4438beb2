#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include "core/SharedList.hpp"
#include "flixel/group/FlxGroup.hpp"

#include <optional>
#include <string>
#include <vector>

namespace flixel::sound {
class FlxSound;
}
namespace flixel::text {
class FlxText;
}
namespace objects {
class Alphabet;
}

namespace substates {

// The menu over a paused song: resume, restart, options or leave, plus the charting rows
// (skip to a time, end the song, practice mode, botplay) when the song came from the chart
// editor. It plays its own looping track, fading in from silence.
class PauseSubState : public backend::MusicBeatSubstate {
  public:
    // The opener's screen position; the menu lays itself out on its own.
    PauseSubState(double x = 0, double y = 0);
    ~PauseSubState() override;

    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpMenuShit;
    // The rows shown now; the same list object as menuItemsOG.
    core::SharedList<std::string> menuItems;
    core::SharedList<std::string> menuItemsOG;
    int curSelected = 0;
    core::Ref<flixel::sound::FlxSound> pauseMusic;
    core::Ref<flixel::text::FlxText> practiceText;
    core::Ref<flixel::text::FlxText> skipTimeText;
    core::Ref<objects::Alphabet> skipTimeTracker;
    double curTime = 0;  // skip-time target, ms
    double holdTime = 0; // seconds left or right has been held on "Skip Time"
    double cantUnpause = 0.1;

    // A music key, or none for the preference's track; "none" in any case means silence.
    static std::optional<std::string> songName;

    void update(float elapsed) override;
    void destroy() override;

    void changeSelection(int change = 0);
    void regenMenu();
    void deleteSkipTimeText();
    void updateSkipTextStuff();
    void updateSkipTimeText();

    // Re-creates the play state; with noTrans the restart skips the fade.
    static void restartSong(bool noTrans = false);

    static void resetForTests();

  private:
    void loadTrack();
    void skipTimeControl(float elapsed);
    void rowAction(const std::string& label);
    void openOptions();
    void exitToMenu();
};

} // namespace substates
