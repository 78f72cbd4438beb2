#include "states/editors/DialogueCharacterEditorState.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

DialogueCharacterEditorState::DialogueCharacterEditorState() : EditorStandIn("Dialogue Portrait Editor") {}

} // namespace states::editors

using states::editors::DialogueCharacterEditorState;

REFLECT(DialogueCharacterEditorState, "states.editors.DialogueCharacterEditorState", backend::MusicBeatState)
    .ctor<>();
