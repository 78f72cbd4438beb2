#include "states/editors/ChartingState.hpp"

#include "backend/Song.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

std::vector<std::string> ChartingState::noteTypeList = backend::Song::defaultNoteTypes();

ChartingState::ChartingState() : EditorStandIn("Chart Editor") {}

bool ChartingState::leavePressed() {
    using flixel::FlxG;
    return FlxG::keys && FlxG::keys->justPressed->check(flixel::input::keyboard::FlxKey::BACKSPACE);
}

} // namespace states::editors

REFLECT(states::editors::ChartingState, "states.editors.ChartingState", backend::MusicBeatState)
    .ctor<>()
    .staticField("noteTypeList", &states::editors::ChartingState::noteTypeList);
