#pragma once

#include "core/Value.hpp"
#include "states/editors/EditorStandIn.hpp"

namespace states::editors {

// The week editor; for now its screen's name and the way back to the editors menu.
class WeekEditorState : public EditorStandIn {
  public:
    // Edits the given record itself, or a new default week when none is given.
    explicit WeekEditorState(core::Value weekFile = {});

    core::Value weekFile;
};

} // namespace states::editors
