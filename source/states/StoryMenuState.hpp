#pragma once

#include "backend/MusicBeatState.hpp"
#include "core/Value.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "objects/MenuCharacter.hpp"
#include "objects/MenuItem.hpp"

#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
namespace text {
class FlxText;
}
namespace tweens {
class FlxTween;
}
namespace graphics::frames {
class FlxAtlasFrames;
}
} // namespace flixel
namespace backend {
class WeekData;
}

namespace states {

// The story menu, a week launcher: it works out the week list with its locks, the difficulty and
// the week characters without showing any of it, and starts the current week in its own create.
// A locked current week stays, refused with "cancelMenu"; its keys then pick another week for
// the next visit. Nothing it builds joins its display list.
class StoryMenuState : public backend::MusicBeatState {
  public:
    // Completed weeks: week file name -> true. Filled from the save by the title screen, set by
    // the play state when a story week ends.
    static core::Value weekCompleted;
    static std::string lastDifficultyName;
    // Position in loadedWeeks (the listed weeks), kept from one visit to the next.
    static int curWeek;

    StoryMenuState();
    ~StoryMenuState() override;

    core::Ref<flixel::text::FlxText> scoreText;
    int curDifficulty = 1;
    core::Ref<flixel::text::FlxText> txtWeekTitle;
    core::Ref<flixel::FlxSprite> bgSprite;
    core::Ref<flixel::text::FlxText> txtTracklist;
    core::Ref<flixel::group::FlxTypedGroup<objects::MenuItem>> grpWeekText;
    core::Ref<flixel::group::FlxTypedGroup<objects::MenuCharacter>> grpWeekCharacters;
    core::Ref<flixel::group::FlxTypedGroup<flixel::FlxSprite>> grpLocks;
    core::Ref<flixel::group::FlxTypedGroup<flixel::FlxSprite>> difficultySelectors;
    core::Ref<flixel::FlxSprite> sprDifficulty;
    core::Ref<flixel::FlxSprite> leftArrow;
    core::Ref<flixel::FlxSprite> rightArrow;
    std::vector<core::Ref<backend::WeekData>> loadedWeeks;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    core::Ref<flixel::tweens::FlxTween> tweenDifficulty;
    int lerpScore = 0;
    int intendedScore = 0;

    void create() override;
    void update(float elapsed) override;
    void closeSubState() override;

    void changeWeek(int change = 0);
    void changeDifficulty(int change = 0);
    void updateText();
    bool weekIsLocked(const std::string& name) const;
    // The one lock rule, which freeplay follows too: locked while the week before has no entry
    // in weekCompleted, or an entry of false (any other value, a script's 1 say, is done).
    static bool isWeekLocked(const std::string& name);
    // Accepting does not start a week: the week starts at the end of create.
    void selectWeek() {}

    static void resetForTests();

  private:
    void buildWeekList(const core::Ref<flixel::graphics::frames::FlxAtlasFrames>& uiTex);
    // False when the chart could not be loaded (create then stops where it is).
    bool startWeek();
    backend::WeekData* currentWeek() const;

    // The fade-out of the week start. The fade-in that create opens next takes its place before
    // it ever shows; held here, its tween still runs and asks for the switch when it ends.
    core::Ref<flixel::FlxSubState> weekStartFade_;
    int shownScore_ = 0;
    bool scoreTextSet_ = false;
};

} // namespace states
