#pragma once

#include "backend/Rating.hpp"
#include "backend/Song.hpp"
#include "core/Object.hpp"
#include "core/SharedList.hpp"

#include <vector>

namespace backend {

// One tempo change of the map.
struct BPMChange {
    int stepTime = 0;    // step at which this tempo starts
    double songTime = 0; // ms at which it starts; NaN never matches a lookup
    double bpm = 0;
    double stepCrochet = 0; // ms per step at this tempo
};

} // namespace backend

// Tempo changes are records to scripts ({stepTime, songTime, bpm, stepCrochet}); any value reads
// as a change, one without a numeric songTime never matching a time lookup.
template <> struct core::Convert<backend::BPMChange> {
    static Value to(const backend::BPMChange& c);
    static backend::BPMChange from(const Value& v);
    static bool fits(const Value&) { return true; }
    static backend::BPMChange missing() { return {}; }
};

namespace backend {

// The song clock: the current tempo and the beat and step lengths from it, the song position,
// and the tempo map of the current chart. Times are ms, a step is a quarter beat.
class Conductor {
  public:
    static constexpr double defaultBPM = 100;
    // The slowest tempo taken from a chart, a section or a script: one beat a minute.
    static constexpr double minBPM = 1;

    // Reads as the current tempo; assigning goes through set_bpm (so `Conductor::bpm = 120` works).
    struct Tempo {
        operator double() const noexcept { return value_; }
        Tempo& operator=(double newBPM) {
            set_bpm(newBPM);
            return *this;
        }
        Tempo& operator=(const Tempo&) = delete;

      private:
        friend class Conductor;
        double value_ = defaultBPM;
    };

    static Tempo bpm;
    static double crochet;     // ms per beat
    static double stepCrochet; // ms per step
    static double songPosition;
    static double offset;
    static double safeZoneOffset;
    // Shared with scripts: a change they make to it (or to a record in it) is the map in use.
    // Each chart load puts a new list here, so C++ reads it through this field every time and
    // keeps no copy of it.
    static core::SharedList<BPMChange> bpmChangeMap;

    static double calculateCrochet(double bpm);
    // A tempo below minBPM, or not finite, is refused with a trace line and the current one kept,
    // so no beat takes forever (or has no length at all).
    static double set_bpm(double newBPM);
    static void mapBPMChanges(const ChartSong& song);

    static BPMChange getBPMFromSeconds(double time);
    static BPMChange getBPMFromStep(double step);
    static double beatToSeconds(double beat);
    static double getStep(double time);
    static double getStepRounded(double time);
    static double getBeat(double time);
    static int getBeatRounded(double time);
    static double getCrotchetAtTime(double time);
    static double getSectionBeats(const ChartSong& song, int section);

    // The first judgement (all but the last) whose window holds diff, else the last; null for an
    // empty list.
    static core::Ref<Rating> judgeNote(const std::vector<core::Ref<Rating>>& ratings, double diff = 0);

    // Finite and at least minBPM: every chart, section and script tempo is checked here.
    static bool validTempo(double bpm) noexcept;
    static void resetForTests();
};

} // namespace backend
