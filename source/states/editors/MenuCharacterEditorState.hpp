#pragma once

#include "states/editors/EditorStandIn.hpp"

namespace states::editors {

// The menu character editor; for now its screen's name and the way back to the editors menu.
class MenuCharacterEditorState : public EditorStandIn {
  public:
    MenuCharacterEditorState();
};

} // namespace states::editors
