#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace objects {
class Alphabet;
class HealthIcon;
} // namespace objects

namespace substates {

// Asks, over a darkened menu, whether to erase the saved score of one song or one week at one
// difficulty. Left and right switch between "Yes" and "No", back cancels, accept applies.
class ResetScoreSubState : public backend::MusicBeatSubstate {
  public:
    // A week index of -1 means a song; the character names the song's icon.
    ResetScoreSubState(const std::string& song, int difficulty, const std::string& character, int week = -1);

    std::string song;
    int difficulty = 0;
    int week = -1;
    bool onYes = false;
    core::Ref<flixel::FlxSprite> bg;
    std::vector<core::Ref<objects::Alphabet>> alphabetArray;
    core::Ref<objects::HealthIcon> icon;
    core::Ref<objects::Alphabet> yesText;
    core::Ref<objects::Alphabet> noText;

    void update(float elapsed) override;
    void updateOptions();

  private:
    // Whether the week and difficulty indices point into their lists.
    bool weekInList() const;
    bool difficultyInList() const;
    void resetScore();
};

} // namespace substates
