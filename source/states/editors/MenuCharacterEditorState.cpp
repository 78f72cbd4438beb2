#include "states/editors/MenuCharacterEditorState.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

MenuCharacterEditorState::MenuCharacterEditorState() : EditorStandIn("Menu Character Editor") {}

} // namespace states::editors

using states::editors::MenuCharacterEditorState;

REFLECT(MenuCharacterEditorState, "states.editors.MenuCharacterEditorState", backend::MusicBeatState)
    .ctor<>();
