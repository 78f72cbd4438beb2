#include "Content.hpp"

#include "../FileOut.hpp"
#include "../Sequencer.hpp"
#include "../Synth.hpp"

#include <string>
#include <vector>

namespace contentgen::content {

namespace {
using synth::Wave;

struct Chord {
    int root; // semitones above the tune's key
    bool minor;
};

// One looping tune. Patterns have 16 steps per bar (sixteenth notes). Drum rows use 'x' (hit)
// and 'o' (open hat); the bass and lead rows use digits, the index into the bar's chord tones
// (root, third, fifth, octave, and on up), '.' for a rest.
struct MusicRow {
    const char* key;
    double bpm;
    int key0;                  // MIDI note of the key's root for the lead
    std::vector<Chord> chords; // one per bar; the loop is this many bars long
    const char* kick;
    const char* snare;
    const char* hat;
    const char* bass;
    std::vector<const char*> lead; // one pattern per bar, cycling
    synth::Timbre leadTimbre;
    float leadGain, padGain, drumGain;
    bool bellLead;
};

// The title intro is paced by beats of this tune: its bpm must equal the title file's.
const std::vector<MusicRow>& musicRows() {
    static const std::vector<MusicRow> rows = {
        {"jumblyMenu",
         102,
         65,
         {{0, false}, {7, false}, {9, true}, {5, false}, {0, false}, {7, false}, {5, false}, {7, false}},
         "x.....x.x.......",
         "....x.......x...",
         "x.x.x.x.x.x.x.xo",
         "0..0..0.0.3.2.1.",
         {"0.2.4.2.3.2.1.2.", "4.3.2.1.2...0...", "0.2.4.5.4.2.1.2.", "2.1.0.1.2.4.3..."},
         {Wave::Square, 2600, 0.08f, 0.12f, {0.002f, 0.08f, 0.4f, 0.06f}},
         0.35f,
         0.45f,
         0.8f,
         false},
        {"quellory",
         90,
         62,
         {{0, true}, {8, false}, {3, false}, {10, false}, {0, true}, {5, true}},
         "x.......x.......",
         "........x.......",
         "..x...x...x...x.",
         "0.......0...2...",
         {"4...3...2...0...", "2...3...4.....3.", "5...4...2...4...", "3...2...0......."},
         {Wave::Triangle, 3000, 0, 0.05f, {0.002f, 0.3f, 0.2f, 0.3f}},
         0.5f,
         0.6f,
         0.45f,
         true},
        {"sol-varna",
         100,
         57,
         {{0, true}, {5, true}, {7, false}, {0, true}, {3, false}, {7, false}},
         "x.......x..x....",
         "....x.......x...",
         "x.x.x.x.x.x.x.x.",
         "0.0...0.0.0...2.",
         {"0.1.2.3.2.1.0.1.", "2.3.4.3.2...1...", "0.2.1.3.2.4.3.5.", "4.3.2.1.0......."},
         {Wave::Saw, 1800, 0.1f, 0.08f, {0.002f, 0.1f, 0.35f, 0.08f}},
         0.3f,
         0.5f,
         0.6f,
         false},
        // The credits page: a slow, warm showtime waltz-feel loop on bells.
        {"HallOfFame",
         96,
         64,
         {{0, false}, {9, true}, {5, false}, {7, false}, {0, false}, {4, true}, {5, false}, {7, false}},
         "x.......x.......",
         "....x.......x...",
         "x...x...x...x...",
         "0...2...0...2...",
         {"4...2...3...4...", "5...4...2.......", "3...4...5...3...", "2...1...0......."},
         {Wave::Sine, 3000, 0, 0.05f, {0.002f, 0.3f, 0.2f, 0.3f}},
         0.5f,
         0.5f,
         0.5f,
         true},
    };
    return rows;
}

double chordTone(const Chord& c, int index) {
    static const int major[] = {0, 4, 7};
    static const int minor[] = {0, 3, 7};
    int octave = index / 3, step = index % 3;
    return c.root + (c.minor ? minor[step] : major[step]) + 12 * octave;
}

std::vector<double> chordHz(double rootMidi, const Chord& c) {
    return {synth::midiToHz(rootMidi + chordTone(c, 0)), synth::midiToHz(rootMidi + chordTone(c, 1)),
            synth::midiToHz(rootMidi + chordTone(c, 2))};
}

AudioBuffer renderTune(const MusicRow& row) {
    const int bars = static_cast<int>(row.chords.size());
    const double beats = bars * 4.0;
    TempoMap tempo(row.bpm);
    AudioBuffer out(tempo.beatToMs(beats) / 1000.0, 1, true);
    Sequencer seq(out, tempo);
    const double step = 0.25;
    std::uint32_t seed = fnv1a(row.key);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& ch = row.chords[bar];
        double b0 = bar * 4.0;
        seq.steps(
            b0, step, row.kick, [](char, int) { return synth::kick(); }, row.drumGain);
        seq.steps(
            b0, step, row.snare, [&](char, int s) { return synth::snare(seed + bar * 16 + s); },
            row.drumGain * 0.6f);
        seq.steps(
            b0, step, row.hat, [&](char c, int s) { return synth::hat(seed * 3 + bar * 16 + s, c == 'o'); },
            row.drumGain * 0.35f);
        const double bassRoot = row.key0 - 24;
        seq.steps(
            b0, step, row.bass,
            [&](char c, int) {
                return synth::bass(synth::midiToHz(bassRoot + chordTone(ch, c - '0')),
                                   static_cast<float>(seq.seconds(0.2)));
            },
            0.45f);
        seq.at(b0, synth::pad(chordHz(row.key0 - 12, ch), static_cast<float>(seq.seconds(3.8))), row.padGain);
        const char* lead = row.lead[bar % row.lead.size()];
        seq.steps(
            b0, step, lead,
            [&](char c, int s) {
                double hz = synth::midiToHz(row.key0 + chordTone(ch, c - '0'));
                if (row.bellLead) return synth::bell(hz, 1.2f, 0.8f);
                return synth::voice(hz, static_cast<float>(seq.seconds(0.4)), row.leadTimbre,
                                    seed + bar * 31 + s);
            },
            row.leadGain);
    }
    out.master(0.8f);
    return out;
}

// The calibration track: nothing but a click on every beat, a brighter one with a kick under it
// on every fourth, so the beat can be heard exactly and the bar's start told apart.
constexpr double kOffsetSongBpm = 128;
constexpr int kOffsetSongBeats = 32;

AudioBuffer renderOffsetSong() {
    TempoMap tempo(kOffsetSongBpm);
    AudioBuffer out(tempo.beatToMs(kOffsetSongBeats) / 1000.0, 1, true);
    Sequencer seq(out, tempo);
    for (int beat = 0; beat < kOffsetSongBeats; ++beat) {
        const bool downbeat = beat % 4 == 0;
        seq.at(beat, synth::blip(downbeat ? 2400 : 1600, downbeat ? 1800 : 1200, 0.05f, Wave::Square), 0.55f);
        if (downbeat) seq.at(beat, synth::kick(), 0.8f);
    }
    out.master(0.8f);
    return out;
}

constexpr float kMusicQuality = 0.1f;
} // namespace

void addMusicJobs(std::vector<Job>& jobs) {
    for (const MusicRow& row : musicRows())
        jobs.push_back({std::string("music/") + row.key, [&row](Context& ctx) {
                            return ctx.ogg(kMusic + "/" + row.key + ".ogg", renderTune(row), kMusicQuality);
                        }});
    jobs.push_back({"music/offsetSong", [](Context& ctx) {
                        return ctx.ogg(kMusic + "/offsetSong.ogg", renderOffsetSong(), kMusicQuality);
                    }});
}

} // namespace contentgen::content
