#pragma once

#include <cstdint>
#include <optional>

namespace backend {

// The song-clock counters every beat-driven screen and substate keeps: whole and fractional
// step and beat from Conductor.songPosition through the tempo map, and the chart section the
// position is in. The owner calls tick() once per frame and gets the hooks back.
class BeatCounters {
public:
    virtual ~BeatCounters() = default;

    int curSection = 0;
    // First step of the next section; below 1 means not yet computed.
    int stepsToDo = 0;
    int curStep = 0;
    int curBeat = 0;
    double curDecStep = 0;
    double curDecBeat = 0;

    // The hooks, in this order of slots.
    virtual void stepHit() {}
    virtual void beatHit() {}
    virtual void sectionHit() {}

    void updateCurStep();
    void updateBeat();
    void updateSection();
    void rollbackSection();
    double getBeatsOnSection() const;

    // Steps further than this from 0 are held at it, so a wild position (a tempo of 0, a
    // script's huge value) cannot overflow the counters or walk sections for ever.
    static constexpr int kStepLimit = 1 << 24;
    // floor(value) as a step, held to ±kStepLimit; none for NaN (no position).
    static std::optional<int> floorToStep(double value);
    // A section of `beats` beats counts floor(beats × 4 + 0.5) steps (halves go up), at least 0.
    static int stepsForBeats(double beats);

protected:
    // One frame of counting: step and beat, then the step hook and the section walk when the
    // step changed. Returns whether it changed.
    bool tick();
    // The step count of the current section.
    int sectionSteps() const { return stepsForBeats(getBeatsOnSection()); }
};

} // namespace backend
