#include "Content.hpp"

#include "../Synth.hpp"

#include <functional>
#include <vector>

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

AudioBuffer changeFreeplay() {
    // A short static tick with a falling tone under it, like flicking a channel.
    AudioBuffer b(0.16);
    synth::Noise noise(0x51F7u);
    std::vector<float> crackle(static_cast<std::size_t>(0.05 * synth::kRate));
    for (std::size_t i = 0; i < crackle.size(); ++i)
        crackle[i] = noise.next() * 0.35f * (1.0f - static_cast<float>(i) / crackle.size());
    b.mix(crackle, 0);
    b.mix(synth::blip(1200, 600, 0.1f, Wave::Square, 0.3f), 0);
    b.master(0.85f);
    return b;
}

AudioBuffer cancelFREE() {
    // Two low descending steps, darker than the menus' cancel.
    AudioBuffer b(0.45);
    b.mix(synth::blip(440, 330, 0.16f, Wave::Saw, 0.45f), 0);
    b.mixAt(synth::blip(294, 196, 0.24f, Wave::Saw, 0.45f), 0.12);
    b.master(0.8f);
    return b;
}

AudioBuffer freeOK() {
    // A swelling rise into a bright bell: the song is about to start.
    AudioBuffer b(1.4);
    b.mix(synth::blip(220, 880, 0.5f, Wave::Triangle, 0.45f), 0);
    const double notes[] = {69, 76, 81, 88};
    for (int i = 0; i < 4; ++i)
        b.mixAt(synth::bell(synth::midiToHz(notes[i]), 0.9f, 0.5f), 0.35 + i * 0.07);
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
    {"changeFreeplay", changeFreeplay},
    {"cancelFREE", cancelFREE},
    {"freeOK", freeOK},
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
