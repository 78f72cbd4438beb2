#pragma once

#include <vector>

namespace contentgen {

// Beats to milliseconds for a song with tempo changes, as the game's song clock counts them:
// each change starts at a beat, and time runs on at the new tempo from there.
class TempoMap {
  public:
    explicit TempoMap(double bpm);
    // Changes must be added in beat order; a change at the current tempo is ignored.
    void addChange(double beat, double bpm);

    double beatToMs(double beat) const;
    double msToBeat(double ms) const;
    double bpmAtBeat(double beat) const;

  private:
    struct Segment {
        double beat, ms, bpm;
    };
    std::vector<Segment> segments;
};

} // namespace contentgen
