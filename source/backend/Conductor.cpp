/*
 * Turns song time into steps and beats, and back, under a tempo that can change during the song.
 * mapBPMChanges walks the chart and stores each accepted tempo change with the step and the ms
 * where it starts; the lookups find the change in force and count on from there. Before the first
 * change they fall back on bpm and stepCrochet, which mapBPMChanges leaves alone, so the chart's
 * opening tempo has to go through set_bpm as well. The end of the code exposes the clock to
 * scripts and converts changes to and from their records.
 */
#include "backend/Conductor.hpp"

#include "core/Math.hpp"
#include "core/Reflect.hpp"
#include "core/Std.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace backend {

Conductor::Tempo Conductor::bpm;
// At the default 100 beats a minute a beat lasts 600 ms and a step 150 ms.
double Conductor::crochet = 60 / defaultBPM * 1000;
double Conductor::stepCrochet = 60 / defaultBPM * 1000 / 4;
double Conductor::songPosition = 0;
double Conductor::offset = 0;
double Conductor::safeZoneOffset = 0;
core::SharedList<BPMChange> Conductor::bpmChangeMap;

namespace {

// The lookups return a change by value, so a script gets a new record here and editing it does not
// touch the map.
core::Value changeRecord(const BPMChange& c) {
    return core::Convert<BPMChange>::to(c);
}

// The text in where completes the sentence, as in "of section 3", and kept is the tempo that stays
// in force.
void traceRefusedTempo(double tempo, const std::string& where, double kept) {
    core::trace("Ignoring the tempo " + core::Std::formatFloat(tempo) + " " + where + ": keeping " +
                core::Std::formatFloat(kept));
}

} // namespace

// Infinity would pass the minimum and make every beat 0 ms long, hence the finite test.
bool Conductor::validTempo(double tempo) noexcept {
    return std::isfinite(tempo) && tempo >= minBPM;
}

// Pure arithmetic with no tempo check: 150 gives 400 ms, 0 gives infinity.
double Conductor::calculateCrochet(double tempo) {
    return 60 / tempo * 1000;
}

// Returns the requested tempo even when it was refused; read bpm to learn which one is in force.
double Conductor::set_bpm(double newBPM) {
    if (!validTempo(newBPM)) {
        traceRefusedTempo(newBPM, "set on the song clock", bpm);
        return newBPM;
    }
    // Written to value_ directly, because assigning to bpm would call set_bpm again without end.
    // Both lengths are renewed with it, as the lookups pair bpm with stepCrochet.
    bpm.value_ = newBPM;
    crochet = 60 / newBPM * 1000;
    stepCrochet = crochet * 0.25;
    return newBPM;
}

void Conductor::mapBPMChanges(const ChartSong& song) {
    // A new list, not the old one emptied: a list a script took from the last song keeps that
    // song's changes, and what it does to them no longer reaches the clock.
    bpmChangeMap = core::SharedList<BPMChange>();

    double curBPM = bpm;
    if (auto songBPM = song.bpm(); songBPM && validTempo(*songBPM))
        curBPM = *songBPM;
    else if (songBPM)
        traceRefusedTempo(*songBPM, "of the chart", curBPM);
    else
        core::trace("The chart has no tempo: keeping " + core::Std::formatFloat(curBPM));
    // Kept as floats so that no chart length can wrap the count; a change stores its step
    // saturated to the int range, so the map stays in order for any finite lengths.
    double totalSteps = 0;
    double totalPos = 0;

    int count = song.sectionCount();
    for (int i = 0; i < count; ++i) {
        ChartSection section = song.section(i);
        if (section.changeBPM()) {
            // A section that repeats the running tempo adds no entry.
            if (auto sectionBPM = section.bpm(); sectionBPM && *sectionBPM != curBPM) {
                if (validTempo(*sectionBPM)) {
                    curBPM = *sectionBPM;
                    // Recorded before this section's length is added, so the change starts where
                    // the section starts. After four 4-beat sections at 100, a change to 200 is
                    // stored as step 64, 9600 ms, with 75 ms steps.
                    bpmChangeMap.push_back(
                        {core::Std::int_(totalSteps), totalPos, curBPM, 60 / curBPM * 1000 / 4});
                } else {
                    traceRefusedTempo(*sectionBPM, "of section " + std::to_string(i), curBPM);
                }
            }
        }
        double beats = getSectionBeats(song, i);
        // A section never runs backwards: a negative length counts as none.
        double deltaSteps = std::max(0.0, std::floor(beats * 4 + 0.5));
        totalSteps += deltaSteps;
        // Uses the tempo after any change above, since a section plays wholly at its own tempo.
        totalPos += (60 / curBPM * 1000 * 0.25) * deltaSteps;
    }

    core::trace("new BPM map BUDDY " + bpmChangeMap.value().toString());
}

BPMChange Conductor::getBPMFromSeconds(double time) {
    BPMChange last{0, 0, bpm, stepCrochet};
    // The scan keeps the last match, so the list must stay in time order. Where changes share a
    // start, after a section of no length, the later one wins.
    for (BPMChange c : bpmChangeMap)
        if (c.songTime <= time) last = c;
    return last;
}

BPMChange Conductor::getBPMFromStep(double step) {
    BPMChange last{0, 0, bpm, stepCrochet};
    for (BPMChange c : bpmChangeMap)
        if (c.stepTime <= step) last = c;
    return last;
}

// The result is in ms. With a change to 200 at step 64 and 9600 ms, beat 16.5 is step 66, two 75
// ms steps later: 9750. This divides by the record's bpm while getStep divides by its stepCrochet,
// so an edited record needs both changed for the two to stay inverse.
double Conductor::beatToSeconds(double beat) {
    double step = beat * 4;
    BPMChange c = getBPMFromStep(step);
    return c.songTime + (step - c.stepTime) / (c.bpm / 60) * 0.25 * 1000;
}

double Conductor::getStep(double time) {
    BPMChange c = getBPMFromSeconds(time);
    return c.stepTime + (time - c.songTime) / c.stepCrochet;
}

// Only the ms since the change are floored, so the step can still have a fraction: 100.9 ms into
// 75 ms steps adds 100 / 75, about 1.33.
double Conductor::getStepRounded(double time) {
    BPMChange c = getBPMFromSeconds(time);
    return c.stepTime + std::floor(time - c.songTime) / c.stepCrochet;
}

double Conductor::getBeat(double time) {
    return getStep(time) * 0.25;
}

int Conductor::getBeatRounded(double time) {
    return core::Math::floor(getStepRounded(time) * 0.25);
}

double Conductor::getCrotchetAtTime(double time) {
    return getBPMFromSeconds(time).stepCrochet * 4;
}

// Zero and negative lengths are returned as they are; mapBPMChanges clamps them itself.
double Conductor::getSectionBeats(const ChartSong& song, int section) {
    std::optional<double> beats = song.section(section).sectionBeats();
    // A broken length would poison every step count after it.
    return beats && std::isfinite(*beats) ? *beats : 4;
}

// Ratings must run from the narrowest window to the widest, and diff is compared as given, so pass
// a distance without sign. Null entries and those without a window are passed over, except in last
// place, which is returned untested.
core::Ref<Rating> Conductor::judgeNote(const std::vector<core::Ref<Rating>>& ratings, double diff) {
    if (ratings.empty()) return {};
    for (std::size_t i = 0; i + 1 < ratings.size(); ++i) {
        const auto& r = ratings[i];
        if (r && r->hitWindow && diff <= *r->hitWindow) return r;
    }
    return ratings.back();
}

// Empties the present list in place, so a handle taken earlier sees it emptied too, unlike after
// mapBPMChanges.
void Conductor::resetForTests() {
    bpm.value_ = defaultBPM;
    crochet = 60 / defaultBPM * 1000;
    stepCrochet = crochet * 0.25;
    songPosition = offset = safeZoneOffset = 0;
    bpmChangeMap.clear();
}

// For scripts bpm is a property, so their writes pass the tempo check; crochet and stepCrochet are
// plain fields and take what is written.
REFLECT(backend::Conductor, "backend.Conductor")
    .staticProperty(
        "bpm", []() { return static_cast<double>(Conductor::bpm); }, [](double v) { Conductor::set_bpm(v); })
    .staticField("crochet", &Conductor::crochet)
    .staticField("stepCrochet", &Conductor::stepCrochet)
    .staticField("songPosition", &Conductor::songPosition)
    .staticField("offset", &Conductor::offset)
    .staticField("safeZoneOffset", &Conductor::safeZoneOffset)
    .staticField("bpmChangeMap", &Conductor::bpmChangeMap)
    .staticMethod("calculateCrochet", &Conductor::calculateCrochet)
    .staticMethod("set_bpm", &Conductor::set_bpm)
    .staticMethod("mapBPMChanges", [](const core::Value& song) { Conductor::mapBPMChanges(ChartSong(song)); })
    .staticMethod("getBPMFromSeconds", [](double t) { return changeRecord(Conductor::getBPMFromSeconds(t)); })
    .staticMethod("getBPMFromStep", [](double s) { return changeRecord(Conductor::getBPMFromStep(s)); })
    .staticMethod("beatToSeconds", &Conductor::beatToSeconds)
    .staticMethod("getStep", &Conductor::getStep)
    .staticMethod("getStepRounded", &Conductor::getStepRounded)
    .staticMethod("getBeat", &Conductor::getBeat)
    .staticMethod("getBeatRounded", &Conductor::getBeatRounded)
    .staticMethod("getCrotchetAtTime", &Conductor::getCrotchetAtTime)
    .staticMethod("getSectionBeats",
                  [](const core::Value& song, int section) {
                      return Conductor::getSectionBeats(ChartSong(song), section);
                  })
    .staticMethod("judgeNote", [](const std::vector<core::Ref<Rating>>& ratings, double diff) {
        return Conductor::judgeNote(ratings, diff);
    });

} // namespace backend

core::Value core::Convert<backend::BPMChange>::to(const backend::BPMChange& c) {
    return Value::object(
        {{"stepTime", c.stepTime}, {"songTime", c.songTime}, {"bpm", c.bpm}, {"stepCrochet", c.stepCrochet}});
}

backend::BPMChange core::Convert<backend::BPMChange>::from(const Value& v) {
    backend::BPMChange c;
    c.stepTime = v.get("stepTime").toInt();
    const Value* time = v.find("songTime");
    // NaN compares false with every time, whereas a 0 here would make a record without a time
    // match from the start of the song.
    c.songTime = time && time->isNumber() ? time->asFloat() : std::numeric_limits<double>::quiet_NaN();
    c.bpm = v.get("bpm").toFloat();
    c.stepCrochet = v.get("stepCrochet").toFloat();
    return c;
}
