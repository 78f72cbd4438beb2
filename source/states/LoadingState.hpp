#pragma once

#include "core/Object.hpp"

namespace flixel {
class FlxState;
}

namespace states {

// The loading screen. So far only its choice of the next state: it selects the asset folder the
// last chart asked for (the stage's directory, "shared" when none) and hands the target on.
class LoadingState {
public:
    static core::Ref<flixel::FlxState> getNextState(const core::Ref<flixel::FlxState>& target);
};

} // namespace states
