#pragma once

#include "states/editors/EditorStandIn.hpp"

#include <optional>
#include <string>

namespace states::editors {

// The character editor; for now its screen's name and its two ways out: back to the editors menu,
// or into a new play state when it was opened from one.
class CharacterEditorState : public EditorStandIn {
  public:
    // A null name edits the default character.
    explicit CharacterEditorState(std::optional<std::string> character = std::nullopt,
                                  bool goToPlayState = true);

    std::string _char;
    bool _goToPlayState = true;

  protected:
    void leave() override;
};

} // namespace states::editors
