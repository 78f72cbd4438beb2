/*
 * Keeps an editor's shortcuts and the volume keys from reacting while text is being typed, and
 * provides the way back to the editors menu. typingBlocksKeys is meant to be asked before handling
 * shortcuts: true means skip them. It also switches the volume keys, so its answer and their state
 * go together.
 */
#include "states/editors/EditorSteps.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "states/editors/MasterEditorMenu.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>

namespace states::editors {

using flixel::FlxG;

bool EditorSteps::typing() {
    return FlxG::keys && FlxG::keys->typing();
}

bool EditorSteps::typingBlocksKeys(const InputList& blockPressWhileTypingOn, const EnterHandler& onEnter,
                                   bool otherwiseBlocked) {
    flixel::addons::ui::FlxUIInputText* focused = nullptr;
    for (const auto& input : blockPressWhileTypingOn)
        if (input && input->get_hasFocus()) {
            focused = input.get();
            break;
        }
    // Fields the list does not name (a stepper's value field) take typing all the same.
    if (!focused && typing()) focused = flixel::addons::ui::FlxUIInputText::focused();
    if (focused || typing()) {
        backend::ClientPrefs::toggleVolumeKeys(false);
        // Enter goes to the handler only for a field in the caller's list, and the handler then
        // decides about focus. Any other field, or a missing handler, simply loses focus.
        if (focused && FlxG::keys && FlxG::keys->justPressed->check(flixel::input::keyboard::FlxKey::ENTER)) {
            const bool listed = std::any_of(blockPressWhileTypingOn.begin(), blockPressWhileTypingOn.end(),
                                            [focused](const auto& input) { return input.get() == focused; });
            if (onEnter && listed)
                onEnter(*focused);
            else
                focused->set_hasFocus(false);
        }
        return true;
    }
    // Returns before the volume keys are turned back on, so they keep whatever state they had.
    if (otherwiseBlocked) return true;
    backend::ClientPrefs::toggleVolumeKeys(true);
    return false;
}

void EditorSteps::leaveToEditorsMenu() {
    backend::MusicBeatState::switchState(core::make<MasterEditorMenu>());
    // Starts the menu music at full volume, looping; without a sound front end only the state
    // changes.
    if (FlxG::sound) FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 1, true);
}

} // namespace states::editors
