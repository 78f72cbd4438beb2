#pragma once

#include "backend/MusicBeatState.hpp"

#include "flixel/group/FlxGroup.hpp"

#include <string>
#include <vector>

namespace objects {
class Alphabet;
}

namespace options {

// The options hub: six page labels in the sprite font with arrows around the picked one.
// A page opens over the hub (the calibration screen replaces it); closing a page saves the
// preferences. Back leads to the main menu, or into the song the pause menu came from.
class OptionsState : public backend::MusicBeatState {
  public:
    // The picked label, kept between visits.
    static int curSelected;
    // Set by whoever opens the hub: true returns to a new play state of the current chart.
    static bool onPlayState;

    OptionsState();
    ~OptionsState() override;

    std::vector<std::string> options;
    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpOptions;
    core::Ref<objects::Alphabet> selectorLeft;
    core::Ref<objects::Alphabet> selectorRight;

    void create() override;
    void update(float elapsed) override;
    void closeSubState() override;
    void destroy() override;

    void changeSelection(int change = 0);
    void openSelectedSubstate(const std::string& label);

    static void resetForTests();

  private:
    bool leaving_ = false;
};

} // namespace options
