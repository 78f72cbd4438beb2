#include "states/editors/DialogueEditorState.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

DialogueEditorState::DialogueEditorState() : EditorStandIn("Dialogue Editor") {}

} // namespace states::editors

using states::editors::DialogueEditorState;

REFLECT(DialogueEditorState, "states.editors.DialogueEditorState", backend::MusicBeatState).ctor<>();
