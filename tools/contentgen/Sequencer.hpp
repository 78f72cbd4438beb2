#pragma once

#include "AudioBuffer.hpp"
#include "TempoMap.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace contentgen {

// Places sounds on a beat grid: step patterns written as text ("x...x...") or single hits.
class Sequencer {
  public:
    using Sound = std::function<std::vector<float>(char symbol, int step)>;

    Sequencer(AudioBuffer& out, const TempoMap& tempo) : out(out), tempo(tempo) {}

    double seconds(double beat) const { return tempo.beatToMs(beat) / 1000.0; }
    void at(double beat, const std::vector<float>& sound, float gain = 1.0f, float pan = 0.0f);
    // Each character is one step of `stepBeats` from `startBeat`; '.' and ' ' are rests.
    void steps(double startBeat, double stepBeats, std::string_view pattern, const Sound& sound,
               float gain = 1.0f, float pan = 0.0f);

  private:
    AudioBuffer& out;
    const TempoMap& tempo;
};

} // namespace contentgen
