#include "states/editors/WeekEditorState.hpp"

#include "backend/WeekData.hpp"

#include "core/Reflect.hpp"

namespace states::editors {

WeekEditorState::WeekEditorState(core::Value week)
    : EditorStandIn("Week Editor"),
      weekFile(week.isNull() ? backend::WeekData::createWeekFile() : std::move(week)) {}

} // namespace states::editors

using states::editors::WeekEditorState;

REFLECT(WeekEditorState, "states.editors.WeekEditorState", backend::MusicBeatState)
    .ctorFn([](core::Args args) -> core::Value {
        return core::Value(core::make<WeekEditorState>(core::detail::argAt(args, 0)));
    })
    .field("weekFile", &WeekEditorState::weekFile);
