#pragma once

#include "states/editors/EditorStandIn.hpp"

namespace states::editors {

// The dialogue editor; for now its screen's name and the way back to the editors menu.
class DialogueEditorState : public EditorStandIn {
  public:
    DialogueEditorState();
};

} // namespace states::editors
