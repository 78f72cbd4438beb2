#pragma once

#include "flixel/FlxState.hpp"

#include "core/Value.hpp"

namespace flixel::addons::transition {

// A state with an in and an out transition. The game's transitions are its own
// substates, so the framework's are "none" by default; what matters here are the
// skip flags, which the next switch reads and clears.
class FlxTransitionableState : public FlxState {
public:
    // Skip the next state's in-transition / the current state's out-transition.
    static bool skipNextTransIn;
    static bool skipNextTransOut;
    // The defaults for new states (null: none).
    static core::Value defaultTransIn;
    static core::Value defaultTransOut;

    explicit FlxTransitionableState(core::Value transIn = {}, core::Value transOut = {});

    core::Value transIn;
    core::Value transOut;

    void create() override;
    void startOutro(const std::function<void()>& onOutroComplete) override;

    // Whether the last create skipped its in-transition.
    bool transInSkipped() const { return transInSkipped_; }

private:
    bool transInSkipped_ = false;
};

} // namespace flixel::addons::transition
