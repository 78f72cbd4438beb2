#pragma once

#include "backend/BeatCounters.hpp"

#include "flixel/FlxSubState.hpp"

namespace backend {

class Controls;

// The base of the game's substates: its own step, beat and section counters from the song
// clock, counted from its first update, and the same three hooks as a screen.
class MusicBeatSubstate : public flixel::FlxSubState, public BeatCounters {
public:
    MusicBeatSubstate();
    ~MusicBeatSubstate() override;

    Controls* get_controls() const;

    void update(float elapsed) override;
    // Calls beatHit on every fourth step.
    void stepHit() override;
};

} // namespace backend
