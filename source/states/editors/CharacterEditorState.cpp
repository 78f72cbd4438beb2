#include "states/editors/CharacterEditorState.hpp"

#include "backend/MusicBeatState.hpp"
#include "objects/Character.hpp"
#include "states/PlayState.hpp"
#include "states/editors/EditorSteps.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

CharacterEditorState::CharacterEditorState(std::optional<std::string> character, bool goToPlayState)
    : EditorStandIn("Character Editor"), _char(character.value_or(objects::Character::DEFAULT_CHARACTER)),
      _goToPlayState(goToPlayState) {}

void CharacterEditorState::leave() {
    if (flixel::FlxG::mouse) flixel::FlxG::mouse->hide();
    // From the play state it goes back there, without menu music.
    if (_goToPlayState)
        backend::MusicBeatState::switchState(core::make<PlayState>());
    else
        EditorSteps::leaveToEditorsMenu();
}

} // namespace states::editors

using states::editors::CharacterEditorState;

REFLECT(CharacterEditorState, "states.editors.CharacterEditorState", backend::MusicBeatState)
    .ctorFn([](core::Args args) -> core::Value {
        const core::Value& name = core::detail::argAt(args, 0);
        const core::Value& toPlay = core::detail::argAt(args, 1);
        return core::Value(core::make<CharacterEditorState>(
            name.isString() ? std::optional<std::string>(name.asString()) : std::nullopt,
            toPlay.isNull() ? true : toPlay.asBool()));
    })
    .field("_char", &CharacterEditorState::_char)
    .field("_goToPlayState", &CharacterEditorState::_goToPlayState);
