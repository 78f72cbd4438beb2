/*
 * Converts beats to seconds and mixes sounds into the buffer at that time.
 */
#include "Sequencer.hpp"

namespace contentgen {

void Sequencer::at(double beat, const std::vector<float>& sound, float gain, float pan) {
    out.mixAt(sound, seconds(beat), gain, pan);
}

void Sequencer::steps(double startBeat, double stepBeats, std::string_view pattern, const Sound& sound,
                      float gain, float pan) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '.' || c == ' ') continue;
        // Rests still take up a step: in "x..x" with 0.25-beat steps, the second hit falls 0.75
        // beats in.
        at(startBeat + stepBeats * static_cast<double>(i), sound(c, static_cast<int>(i)), gain, pan);
    }
}

} // namespace contentgen
