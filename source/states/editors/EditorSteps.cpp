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

namespace states::editors {

using flixel::FlxG;

bool EditorSteps::typingBlocksKeys(const InputList& blockPressWhileTypingOn, const EnterHandler& onEnter) {
    for (const auto& input : blockPressWhileTypingOn) {
        if (!input || !input->get_hasFocus()) continue;
        backend::ClientPrefs::toggleVolumeKeys(false);
        if (FlxG::keys && FlxG::keys->justPressed->check(flixel::input::keyboard::FlxKey::ENTER)) {
            if (onEnter)
                onEnter(*input);
            else
                input->set_hasFocus(false);
        }
        return true;
    }
    backend::ClientPrefs::toggleVolumeKeys(true);
    return false;
}

void EditorSteps::leaveToEditorsMenu() {
    backend::MusicBeatState::switchState(core::make<MasterEditorMenu>());
    if (FlxG::sound) FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 1, true);
}

} // namespace states::editors
