#pragma once

#include "options/BaseOptionsMenu.hpp"

namespace options {

// The "Gameplay" page: scroll and note layout, cinematics, ghost tapping, auto-pause (applied
// at once), the reset key, the hit-sound volume (heard as it changes), the rating offset, the
// judgement windows, the safe frames and held-note handling.
class GameplaySettingsSubState : public BaseOptionsMenu {
  public:
    GameplaySettingsSubState();
    ~GameplaySettingsSubState() override;

    void onChangeAutoPause();
    void onChangeHitsoundVolume();
};

} // namespace options
