#include "Content.hpp"

#include "../Synth.hpp"

#include <functional>

namespace contentgen::content {

namespace {
using synth::Wave;

AudioBuffer scrollMenu() {
    AudioBuffer b(0.09);
    b.mix(synth::blip(1760, 1480, 0.07f, Wave::Triangle, 0.8f), 0);
    b.mix(synth::blip(3520, 2960, 0.03f, Wave::Sine, 0.25f), 0);
    b.master(0.9f);
    return b;
}

AudioBuffer confirmMenu() {
    // A quick rising major arpeggio on a bell, bright and short.
    AudioBuffer b(0.75);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        b.mixAt(synth::bell(synth::midiToHz(notes[i]), 0.6f, 0.55f), i * 0.05);
    b.mix(synth::blip(880, 1760, 0.12f, Wave::Square, 0.12f), 0);
    b.master(0.9f);
    return b;
}

AudioBuffer cancelMenu() {
    AudioBuffer b(0.35);
    b.mix(synth::blip(784, 700, 0.12f, Wave::Triangle, 0.7f), 0);
    b.mixAt(synth::blip(523, 392, 0.2f, Wave::Triangle, 0.7f), 0.09);
    b.master(0.9f);
    return b;
}

struct SoundRow {
    const char* key;
    std::function<AudioBuffer()> render;
};
const SoundRow kSoundRows[] = {
    {"scrollMenu", scrollMenu},
    {"confirmMenu", confirmMenu},
    {"cancelMenu", cancelMenu},
};
constexpr float kSoundQuality = 0.3f; // short files: a cleaner encoding costs almost nothing
} // namespace

void addUiSoundJobs(std::vector<Job>& jobs) {
    for (const SoundRow& row : kSoundRows)
        jobs.push_back({std::string("sounds/") + row.key, [row](Context& ctx) {
                            return ctx.ogg(kSounds + "/" + row.key + ".ogg", row.render(), kSoundQuality);
                        }});
}

} // namespace contentgen::content
