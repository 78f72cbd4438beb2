#pragma once

#include "backend/MusicBeatState.hpp"

namespace states::editors {

// The editors menu. An empty screen so far; the main menu's debug key already switches to it.
class MasterEditorMenu : public backend::MusicBeatState {
  public:
    MasterEditorMenu();
    ~MasterEditorMenu() override;
};

} // namespace states::editors
