/*
 * Turns the song position into steps, beats and chart sections. Each tick() first reads the tempo
 * map into curStep and then derives curBeat from it. When the step has changed, it calls stepHit()
 * for steps above 0 and, with a chart loaded, walks the sections on or recounts them from the
 * start. That order matters, because the beat and the section are both worked out from the curStep
 * just written.
 */
#include "backend/BeatCounters.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/Section.hpp"
#include "states/PlayState.hpp"

#include <cmath>

namespace backend {

std::optional<int> BeatCounters::floorToStep(double value) {
    if (std::isnan(value)) return std::nullopt;
    double f = std::floor(value);
    // Compared while still a double: casting an out-of-range or infinite value to int is undefined
    // behaviour.
    if (f >= kStepLimit) return kStepLimit;
    if (f <= -kStepLimit) return -kStepLimit;
    return static_cast<int>(f);
}

int BeatCounters::stepsForBeats(double beats) {
    std::optional<int> steps = floorToStep(beats * 4 + 0.5);
    // Missing-looking values count as the 4 beats a section has by default.
    if (!steps) return 16;
    return *steps < 0 ? 0 : *steps;
}

void BeatCounters::updateCurStep() {
    const double position = Conductor::songPosition;
    const BPMChange change = Conductor::getBPMFromSeconds(position);
    const double offset = ClientPrefs::data ? static_cast<double>(ClientPrefs::data->noteOffset) : 0.0;
    // The tempo change is looked up with the raw position and the offset is taken off afterwards,
    // so steps can be negative just after a change: at position 1020, with a change at 1000,
    // offset 50 and step length 100, it is -0.3, which floors to -1.
    const double steps = ((position - offset) - change.songTime) / change.stepCrochet;
    std::optional<int> whole = floorToStep(steps);
    // A position that is not a number leaves the counters where they were.
    if (!whole) return;
    curDecStep = change.stepTime + steps;
    long long step = static_cast<long long>(change.stepTime) + *whole;
    if (step > kStepLimit) step = kStepLimit;
    if (step < -kStepLimit) step = -kStepLimit;
    curStep = static_cast<int>(step);
}

void BeatCounters::updateBeat() {
    // Floor division, so steps -4 to -1 are beat -1.
    curBeat = curStep >= 0 ? curStep / 4 : -((-curStep + 3) / 4);
    curDecBeat = curDecStep * 0.25;
}

namespace {
// The chart's section list; a chart without one counts as having no sections.
core::Value chartSections() {
    core::Value notes = states::PlayState::SONG.notes();
    return notes.isArray() ? notes : core::Value();
}
int sectionCount(const core::Value& notes) { return notes.isArray() ? notes.length() : 0; }
} // namespace

double BeatCounters::getBeatsOnSection() const {
    // Past the chart's end sections keep coming at 4 beats, or 16 steps, each.
    if (!states::PlayState::SONG || curSection < 0) return 4;
    const core::Value notes = chartSections();
    if (curSection >= sectionCount(notes)) return 4;
    std::optional<double> beats = ChartSection(notes.at(curSection)).sectionBeats();
    return beats ? *beats : 4;
}

void BeatCounters::updateSection() {
    if (stepsToDo < 1) stepsToDo = sectionSteps();
    while (curStep >= stepsToDo) {
        // Moved on first, so that sectionSteps() below measures the section just entered. With
        // 4-beat sections, step 16 gives section 1 and a next border of 32. A jump over several
        // borders calls sectionHit() for each.
        ++curSection;
        // Sections of 0 steps still move the counter on; the limit keeps the sum in range.
        long long next = static_cast<long long>(stepsToDo) + sectionSteps();
        stepsToDo = static_cast<int>(next > 2LL * kStepLimit ? 2LL * kStepLimit : next);
        sectionHit();
    }
}

void BeatCounters::rollbackSection() {
    if (curStep < 0) return;
    const int lastSection = curSection;
    // Recounted from 0: at step 20 with 16-step sections, the first border 16 is passed and 32
    // stops the loop, leaving section 1.
    curSection = 0;
    stepsToDo = 0;
    const core::Value notes = chartSections();
    const int count = sectionCount(notes);
    for (int i = 0; i < count; ++i) {
        if (notes.at(i).isNull()) continue;
        stepsToDo += sectionSteps();
        if (stepsToDo > curStep) break;
        ++curSection;
    }
    if (curSection > lastSection) sectionHit();
}

bool BeatCounters::tick() {
    const int oldStep = curStep;
    updateCurStep();
    updateBeat();
    if (curStep == oldStep) return false;
    // Runs before the section walk, so a stepHit() override still sees the previous curSection.
    if (curStep > 0) stepHit();
    if (states::PlayState::SONG) {
        if (oldStep < curStep)
            updateSection();
        else
            rollbackSection();
    }
    return true;
}

} // namespace backend
