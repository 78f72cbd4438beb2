#pragma once

#include "states/editors/EditorStandIn.hpp"

namespace states::editors {

// The dialogue portrait editor; for now its screen's name and the way back to the editors menu.
class DialogueCharacterEditorState : public EditorStandIn {
  public:
    DialogueCharacterEditorState();
};

} // namespace states::editors
