#include "Content.hpp"

#include "../Synth.hpp"

#include <cmath>
#include <string>

namespace contentgen::content {

namespace {
using synth::Wave;

// The event marker: a violet diamond with a white flag, readable at 40 px in the grid and at
// 30 px above the event column.
Canvas eventArrow() {
    Canvas c(40, 40);
    c.fill(Shape::polygon({{20, 1}, {39, 20}, {20, 39}, {1, 20}}), Color::rgb(0x1A1030));
    c.fill(Shape::polygon({{20, 4}, {36, 20}, {20, 36}, {4, 20}}),
           Paint::linear(0, 4, Color::rgb(0xB57CFF), 0, 36, Color::rgb(0x6A2FC4)));
    c.fill(Shape::rect(15, 11, 2.5f, 18), Color::rgb(0xFFFFFF));
    c.fill(Shape::polygon({{17.5f, 11}, {27, 14.5f}, {17.5f, 18}}), Color::rgb(0xFFFFFF));
    return c;
}

// The editor's per-direction hitsounds when the player is "gf": four soft bells, one per lane,
// rising left to right.
AudioBuffer gfHit(int direction) {
    const double notes[] = {76, 79, 83, 86};
    AudioBuffer b(0.25);
    b.mix(synth::bell(synth::midiToHz(notes[direction]), 0.22f, 0.6f), 0);
    b.mix(synth::blip(3000, 2400, 0.015f, Wave::Sine, 0.2f), 0);
    b.master(0.8f);
    return b;
}

// A woodblock-like click for the editor's metronome.
AudioBuffer metronomeTick() {
    AudioBuffer b(0.05);
    b.mix(synth::blip(1900, 1300, 0.025f, Wave::Triangle, 0.9f), 0);
    b.master(0.8f);
    return b;
}

// The new chart "Test": eight 4-beat bars at 150 BPM, a drum loop for the instrumental and a
// short sung line on every bar for the voices.
constexpr double kTestBpm = 150;
constexpr int kTestBeats = 32;

AudioBuffer testInst() {
    const double beat = 60.0 / kTestBpm;
    AudioBuffer b(kTestBeats * beat + 0.5, 2);
    for (int i = 0; i < kTestBeats; ++i) {
        b.mixAt(synth::kick(i % 4 == 0 ? 1.0f : 0.8f), i * beat, 0.8f);
        b.mixAt(synth::hat(static_cast<std::uint32_t>(i), false, 0.5f), (i + 0.5) * beat, 0.5f, 0.2f);
        if (i % 2 == 1) b.mixAt(synth::snare(static_cast<std::uint32_t>(100 + i), 0.7f), i * beat, 0.6f);
        if (i % 4 == 0) b.mixAt(synth::bass(synth::midiToHz(i % 8 == 0 ? 40 : 43), 3.6f * beat), i * beat, 0.5f);
    }
    b.master(0.8f);
    return b;
}

AudioBuffer testVoices() {
    const double beat = 60.0 / kTestBpm;
    AudioBuffer b(kTestBeats * beat + 0.5);
    const double line[] = {64, 67, 69, 67};
    for (int i = 0; i < kTestBeats; i += 2)
        b.mixAt(synth::bell(synth::midiToHz(line[(i / 2) % 4]), static_cast<float>(beat * 0.9), 0.4f), i * beat);
    b.master(0.7f);
    return b;
}

constexpr float kQuality = 0.3f;
} // namespace

void addChartEditorJobs(std::vector<Job>& jobs) {
    jobs.push_back({"eventArrow", [](Context& ctx) { return ctx.png(kImages + "/eventArrow.png", eventArrow()); }});
    for (int d = 0; d < 4; ++d) {
        const std::string key = "GF_" + std::to_string(d + 1);
        jobs.push_back({"sounds/" + key,
                        [d, key](Context& ctx) { return ctx.ogg(kSounds + "/" + key + ".ogg", gfHit(d), kQuality); }});
    }
    jobs.push_back({"sounds/Metronome_Tick", [](Context& ctx) {
                        return ctx.ogg(kSounds + "/Metronome_Tick.ogg", metronomeTick(), kQuality);
                    }});
    jobs.push_back({"songs/test", [](Context& ctx) {
                        const bool inst = ctx.ogg("assets/songs/test/Inst.ogg", testInst(), 0.1f);
                        return ctx.ogg("assets/songs/test/Voices.ogg", testVoices(), 0.1f) && inst;
                    }});
}

} // namespace contentgen::content
