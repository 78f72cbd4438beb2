/*
 * Keeps tempo segments with their start in both beats and ms, so a lookup picks the last one begun
 * and extends it in a straight line.
 */
#include "TempoMap.hpp"

namespace contentgen {

TempoMap::TempoMap(double bpm) {
    segments.push_back({0.0, 0.0, bpm > 0 ? bpm : 100.0});
}

void TempoMap::addChange(double beat, double bpm) {
    const Segment& last = segments.back();
    if (bpm <= 0 || bpm == last.bpm || beat < last.beat) return;
    // Four beats at 120 bpm give 4 * 60000 / 120 = 2000 ms. A change on the last segment's own
    // beat replaces that segment, so no zero-length one is left behind.
    double ms = last.ms + (beat - last.beat) * 60000.0 / last.bpm;
    if (beat == last.beat)
        segments.back() = {beat, ms, bpm};
    else
        segments.push_back({beat, ms, bpm});
}

double TempoMap::beatToMs(double beat) const {
    const Segment* s = &segments.front();
    for (const Segment& seg : segments)
        if (seg.beat <= beat) s = &seg;
    return s->ms + (beat - s->beat) * 60000.0 / s->bpm;
}

double TempoMap::msToBeat(double ms) const {
    const Segment* s = &segments.front();
    for (const Segment& seg : segments)
        if (seg.ms <= ms) s = &seg;
    return s->beat + (ms - s->ms) * s->bpm / 60000.0;
}

double TempoMap::bpmAtBeat(double beat) const {
    double bpm = segments.front().bpm;
    for (const Segment& seg : segments)
        if (seg.beat <= beat) bpm = seg.bpm;
    return bpm;
}

} // namespace contentgen
