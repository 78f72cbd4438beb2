#include "states/editors/ChartingState.hpp"

#include "backend/Song.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

std::vector<std::string> ChartingState::noteTypeList = backend::Song::defaultNoteTypes();

REFLECT(states::editors::ChartingState, "states.editors.ChartingState")
    .staticField("noteTypeList", &ChartingState::noteTypeList);

} // namespace states::editors
