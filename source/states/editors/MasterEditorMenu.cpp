#include "states/editors/MasterEditorMenu.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

MasterEditorMenu::MasterEditorMenu() = default;
MasterEditorMenu::~MasterEditorMenu() = default;

} // namespace states::editors

REFLECT(states::editors::MasterEditorMenu, "states.editors.MasterEditorMenu", backend::MusicBeatState)
    .ctor<>();
