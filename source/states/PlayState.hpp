#pragma once

#include "backend/Song.hpp"
#include "flixel/FlxState.hpp"

#include <string>

namespace states {

// The song play screen. For now only the statics the menus, the week list, the difficulties
// and the beat-driven screens share with it.
class PlayState : public flixel::FlxState {
  public:
    // The chart being played, or last loaded for play or editing; none at start.
    static backend::ChartSong SONG;
    static bool isStoryMode;
    // The demo's last song has been completed; the credits page shows its notice then.
    static bool endDEMO;
    // Index into WeekData.weeksList.
    static int storyWeek;
    // Index into Difficulty.list.
    static int storyDifficulty;
    // The stage's interface style; "pixel" or any "-pixel" name is a pixel-art stage.
    static std::string stageUI;
    // Pixel-art stages draw everything this many times larger.
    static double daPixelZoom;
    // Left edge of the strum lines, normally and with middle scroll.
    static double STRUM_X;
    static double STRUM_X_MIDDLESCROLL;
    // The play state being shown, or null.
    static PlayState* instance;

    static bool get_isPixelStage();

    // Empties the note-type file cache, so a file edited since is read again next time.
    void destroy() override;

    static void resetForTests();
};

} // namespace states
