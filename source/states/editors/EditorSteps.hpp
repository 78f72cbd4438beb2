#pragma once

#include "core/Object.hpp"

#include <functional>
#include <vector>

namespace flixel::addons::ui {
class FlxUIInputText;
}

namespace states::editors {

// The steps every editor takes the same way each frame and when it is left.
class EditorSteps {
  public:
    using InputList = std::vector<core::Ref<flixel::addons::ui::FlxUIInputText>>;
    using EnterHandler = std::function<void(flixel::addons::ui::FlxUIInputText&)>;

    // Whether some text or number field has the keyboard focus (the framework's one query).
    static bool typing();
    // The typing guard, once a frame: true while one of the inputs (the first in list order), or any
    // other field that takes typing, has the keyboard focus; then the volume keys are off, ENTER
    // takes the focus away (or goes to `onEnter` when given and the field is listed) and the editor
    // handles no other key this frame. Otherwise, when `otherwiseBlocked` (an open drop-down the
    // editor honours) it answers true and leaves the volume keys as they are; else the volume keys
    // are on again and it answers false.
    static bool typingBlocksKeys(const InputList& blockPressWhileTypingOn, const EnterHandler& onEnter = {},
                                 bool otherwiseBlocked = false);

    // Leaves an editor for a new editors menu and starts the menu music again, looping.
    static void leaveToEditorsMenu();
};

} // namespace states::editors
