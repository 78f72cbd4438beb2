#include "states/LoadingState.hpp"

#include "backend/Paths.hpp"
#include "backend/StageData.hpp"

#include "flixel/FlxState.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

namespace states {

core::Ref<flixel::FlxState> LoadingState::getNextState(const core::Ref<flixel::FlxState>& target) {
    std::optional<std::string> forced = std::move(backend::StageData::forceNextDirectory);
    backend::StageData::forceNextDirectory.reset();
    const std::string directory = forced && !forced->empty() ? *forced : "shared";
    backend::Paths::setCurrentLevel(directory);
    core::trace("Setting asset folder to " + directory);
    return target;
}

} // namespace states

using states::LoadingState;

REFLECT(LoadingState, "states.LoadingState")
    .staticMethod("getNextState", [](core::Ref<flixel::FlxState> target) { return LoadingState::getNextState(target); });
