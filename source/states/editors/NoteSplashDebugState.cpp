#include "states/editors/NoteSplashDebugState.hpp"

#include "backend/Controls.hpp"
#include "states/editors/EditorSteps.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

NoteSplashDebugState::NoteSplashDebugState() : EditorStandIn("Note Splash Debug") {}

bool NoteSplashDebugState::leavePressed() {
    backend::Controls* controls = get_controls();
    return controls && controls->BACK();
}

void NoteSplashDebugState::leave() {
    EditorSteps::leaveToEditorsMenu();
    if (flixel::FlxG::mouse) flixel::FlxG::mouse->hide();
}

} // namespace states::editors

REFLECT(states::editors::NoteSplashDebugState, "states.editors.NoteSplashDebugState", backend::MusicBeatState)
    .ctor<>();
