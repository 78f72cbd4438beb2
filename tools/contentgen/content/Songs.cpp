#include "Content.hpp"

#include "../Chart.hpp"
#include "../FileOut.hpp"
#include "../Sequencer.hpp"
#include "../Synth.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace contentgen::content {

namespace {
using synth::Wave;

// A song's composition: sections of 16 sixteenth-note steps. A section pattern holds one
// character per step: a digit is a note in that lane (0 left, 1 down, 2 up, 3 right), '-'
// holds the previous note one more step, '.' is a rest. Easy keeps the notes on beats, Normal
// those on eighths, Hard all of them, so every easier chart is a subset of the harder ones
// and one audio rendering serves all three.
struct SectionPlan {
    const char* pattern;
    char singer;    // 'o' opponent, 'p' player, '-' nobody (intro, outro)
    double bpm = 0; // a tempo change starting with this section (0: none)
};

struct Chord {
    int root;
    bool minor;
};

// One chart file of a song: its file-name suffix and the difficulty it is composed at.
struct ChartFile {
    const char* suffix;
    int difficulty; // 0 easy, 1 normal, 2 hard
};
const std::vector<ChartFile> kThreeDifficulties = {{"-easy", 0}, {"", 1}, {"-hard", 2}};

struct SongRow {
    const char* name;   // display name, as the week file lists it
    const char* folder; // formatToSongPath(name)
    double bpm;
    double speeds[3];               // easy, normal, hard
    int key0;                       // MIDI root of the opponent's voice; the player sings an octave up
    std::vector<Chord> progression; // one chord per call-and-response pair of sections
    int shiftAfterChange;           // key change (semitones) from the first tempo change on
    std::vector<SectionPlan> sections;
    std::vector<ChartEvent> events;
    Wave opponentWave, playerWave;
    // The hardest file last: the instrumental is rendered from it.
    std::vector<ChartFile> files = kThreeDifficulties;
};

const char* const A = "0...1...2...3...";
const char* const B = "0.1.2.3.3.2.1.0.";
const char* const C = "0.0.1.2.3...2.1.";
const char* const D = "2--.1.0.1.2--...";
const char* const E = "0.12.3.21.0.3.2.";
const char* const F = "3.2.1.0.0123....";
const char* const G = "0--.2--.1--.3--.";
const char* const H = "01230.3.2.1032..";
const char* const REST = "................";

std::vector<SectionPlan> callAndResponse(std::initializer_list<const char*> patterns, double firstBpm = 0) {
    std::vector<SectionPlan> out;
    bool first = true;
    for (const char* p : patterns) {
        out.push_back({p, 'o', first ? firstBpm : 0});
        out.push_back({p, 'p', 0});
        first = false;
    }
    return out;
}

const std::vector<SongRow>& songRows() {
    static const std::vector<SongRow> rows = [] {
        // The demo song: a call-and-response duet with one tempo change (120 to 150 bpm).
        SongRow tindlewop{"Tindlewop", "tindlewop",
                          120,         {2.0, 2.4, 2.8},
                          60,          {{0, false}, {9, true}, {5, false}, {7, false}},
                          2,           {},
                          {},          Wave::Square,
                          Wave::Saw};
        tindlewop.sections = {{REST, '-'}, {REST, '-'}};
        for (auto& s : callAndResponse({A, B, C, D, E, F, G}))
            tindlewop.sections.push_back(s);
        for (auto& s : callAndResponse({B, E, H, C, D, F, H, E, G}, 150))
            tindlewop.sections.push_back(s);
        tindlewop.sections.push_back({"0.1.2.3.2--.....", 'o'});
        tindlewop.sections.push_back({"3.2.1.0---......", 'p'});
        tindlewop.events = {
            {31500, {{"Hey!", "BF", "0.6"}}},
            {32000, {{"Add Camera Zoom", "0.03", "0.06"}, {"Set GF Speed", "2", ""}}},
            {62800, {{"Hey!", "GF", "1"}}},
        };

        // The other two songs of the default week: shorter, one tempo each.
        SongRow glissom{"Glissom",   "glissom",
                        100,         {1.8, 2.2, 2.6},
                        57,          {{0, true}, {5, true}, {8, false}, {7, false}},
                        0,           {},
                        {},          Wave::Triangle,
                        Wave::Square};
        glissom.sections = {{REST, '-'}, {REST, '-'}};
        for (auto& s : callAndResponse({A, C, B, D, E, G, F, C, H}))
            glissom.sections.push_back(s);
        glissom.sections.push_back({REST, '-'});
        glissom.events = {{24000, {{"Set GF Speed", "2", ""}}}, {38400, {{"Set GF Speed", "1", ""}}}};

        SongRow vornHal{"Vorn Hal",  "vorn-hal",
                        140,         {2.2, 2.6, 3.1},
                        62,          {{0, true}, {10, false}, {8, false}, {7, false}},
                        0,           {},
                        {},          Wave::Saw,
                        Wave::Square};
        vornHal.sections = {{REST, '-'}, {REST, '-'}};
        for (auto& s : callAndResponse({B, E, D, H, C, F, E, H, G, B}))
            vornHal.sections.push_back(s);
        vornHal.sections.push_back({"0.1.2.3.0---....", 'p'});
        vornHal.sections.push_back({REST, '-'});

        // The second week's song; the credits page also starts it by its "-normal" chart.
        SongRow tosk{"tosk",
                     "tosk",
                     128,
                     {2.0, 2.5, 2.9},
                     59,
                     {{0, false}, {7, false}, {9, true}, {5, false}},
                     0,
                     {},
                     {},
                     Wave::Square,
                     Wave::Triangle};
        tosk.sections = {{REST, '-'}, {REST, '-'}};
        for (auto& s : callAndResponse({A, C, E, B, H, D, G, F}))
            tosk.sections.push_back(s);
        tosk.sections.push_back({"3.2.1.0.0---....", 'p'});
        tosk.sections.push_back({REST, '-'});
        tosk.files = {{"-easy", 0}, {"", 1}, {"-normal", 1}, {"-hard", 2}};

        // The hidden song behind the credits page: one chart only, never listed in a week.
        SongRow hollowmere{"Hollowmere",
                           "hollowmere",
                           150,
                           {2.4, 2.8, 3.2},
                           56,
                           {{0, true}, {8, false}, {3, false}, {10, false}},
                           0,
                           {},
                           {},
                           Wave::Saw,
                           Wave::Square};
        hollowmere.sections = {{REST, '-'}};
        for (auto& s : callAndResponse({H, E, F, B, G, H}))
            hollowmere.sections.push_back(s);
        hollowmere.sections.push_back({"0.1.2.3.3.2.1.0-", 'o'});
        hollowmere.sections.push_back({REST, '-'});
        hollowmere.files = {{"-normal", 1}};
        return std::vector<SongRow>{tindlewop, glissom, vornHal, tosk, hollowmere};
    }();
    return rows;
}

std::string chartPath(const SongRow& song, const ChartFile& file) {
    return kShared + "/data/" + song.folder + "/" + song.folder + file.suffix + ".json";
}

bool keepStep(int step, int difficulty) {
    if (difficulty == 0) return step % 4 == 0;
    if (difficulty == 1) return step % 2 == 0;
    return true;
}

Chart compose(const SongRow& song, int difficulty) {
    Chart c;
    c.song = song.name;
    c.bpm = song.bpm;
    c.speed = song.speeds[difficulty];
    double bpm = song.bpm;
    double ms = 0;
    for (const SectionPlan& plan : song.sections) {
        ChartSection sec;
        if (plan.bpm > 0) {
            sec.changeBPM = true;
            bpm = plan.bpm;
        }
        sec.bpm = bpm;
        sec.mustHit = plan.singer == 'p';
        const double stepMs = 60000.0 / bpm / 4.0;
        const std::string pattern = plan.pattern;
        for (int s = 0; s < static_cast<int>(pattern.size()); ++s) {
            char ch = pattern[s];
            if (ch < '0' || ch > '3' || plan.singer == '-' || !keepStep(s, difficulty)) continue;
            int held = 0;
            while (s + 1 + held < static_cast<int>(pattern.size()) && pattern[s + 1 + held] == '-')
                ++held;
            ChartNote n;
            n.time = ms + s * stepMs;
            n.lane = ch - '0';
            n.player = plan.singer == 'p';
            n.sustain = held * stepMs;
            sec.notes.push_back(n);
        }
        ms += 16 * stepMs;
        c.sections.push_back(std::move(sec));
    }
    return c;
}

// --- rendering the audio from the charts ---

struct SectionSpan {
    double startMs, endMs, startBeat, beats;
};

std::vector<SectionSpan> spans(const Chart& chart) {
    TempoMap tempo = chart.tempo();
    std::vector<SectionSpan> out;
    double beat = 0;
    for (const ChartSection& s : chart.sections) {
        out.push_back({tempo.beatToMs(beat), tempo.beatToMs(beat + s.beats), beat, s.beats});
        beat += s.beats;
    }
    return out;
}

Chord chordOf(const SongRow& song, std::size_t section) {
    Chord c = song.progression[(section / 2) % song.progression.size()];
    // The key lifts with the first tempo change.
    for (std::size_t i = 0; i <= section && i < song.sections.size(); ++i)
        if (song.sections[i].bpm > 0) {
            c.root += song.shiftAfterChange;
            break;
        }
    return c;
}

std::size_t sectionAt(const std::vector<SectionSpan>& sp, double ms) {
    for (std::size_t i = 0; i < sp.size(); ++i)
        if (ms < sp[i].endMs) return i;
    return sp.empty() ? 0 : sp.size() - 1;
}

double laneTone(const Chord& c, int lane) {
    // Lanes sing the chord from the bottom up: root, third, fifth, octave.
    static const int major[] = {0, 4, 7, 12};
    static const int minor[] = {0, 3, 7, 12};
    return c.root + (c.minor ? minor[lane & 3] : major[lane & 3]);
}

// The song's audio lasts to the end of its last section plus a short ring-out.
double songSeconds(const std::vector<SectionSpan>& sp, double lastNoteEnd) {
    double end = sp.empty() ? 0 : sp.back().endMs;
    return std::max(end, lastNoteEnd) / 1000.0 + 1.5;
}

AudioBuffer renderInst(const SongRow& song, const Chart& chart) {
    auto sp = spans(chart);
    TempoMap tempo = chart.tempo();
    AudioBuffer out(songSeconds(sp, chart.endMs()));
    Sequencer seq(out, tempo);
    std::uint32_t seed = fnv1a(song.folder);
    for (std::size_t i = 0; i < sp.size(); ++i) {
        const SectionSpan& s = sp[i];
        Chord ch = chordOf(song, i);
        bool fast = tempo.bpmAtBeat(s.startBeat) > song.bpm;
        int steps = static_cast<int>(std::lround(s.beats * 4));
        for (int k = 0; k < steps; ++k) {
            double beat = s.startBeat + k * 0.25;
            std::uint32_t n = seed + static_cast<std::uint32_t>(i * 64 + k);
            // A drum hit on every beat (kick on 1 and 3, snare on 2 and 4), so the beat grid
            // is audible at either tempo; hats on the eighths.
            if (k % 8 == 0) seq.at(beat, synth::kick(), 0.9f);
            if (k % 8 == 4) seq.at(beat, synth::snare(n), 0.55f);
            if (fast && k % 8 == 6) seq.at(beat, synth::kick(0.7f), 0.9f);
            if (k % 2 == 0) seq.at(beat, synth::hat(n * 7, k % 8 == 6), k % 4 == 0 ? 0.3f : 0.22f);
            bool bassStep = fast ? (k % 2 == 0) : (k % 4 == 0 || k % 8 == 6);
            if (bassStep) {
                double tone = song.key0 - 24 + ch.root + ((k % 8 == 6) ? 12 : 0);
                seq.at(beat,
                       synth::bass(synth::midiToHz(tone),
                                   static_cast<float>(60.0 / tempo.bpmAtBeat(beat) * 0.4)),
                       0.45f);
            }
        }
        std::vector<double> hz;
        for (int lane = 0; lane < 3; ++lane)
            hz.push_back(synth::midiToHz(song.key0 - 12 + laneTone(ch, lane)));
        seq.at(s.startBeat, synth::pad(hz, static_cast<float>((s.endMs - s.startMs) / 1000.0 - 0.1)), 0.35f);
    }
    // Ring out on the home chord.
    if (!sp.empty()) {
        Chord home = chordOf(song, sp.size() - 1);
        out.mixAt(synth::kick(), sp.back().endMs / 1000.0, 0.9f);
        out.mixAt(synth::bell(synth::midiToHz(song.key0 + home.root + 12), 1.4f, 0.5f),
                  sp.back().endMs / 1000.0, 0.6f);
    }
    out.master(0.7f);
    return out;
}

synth::Timbre singerTimbre(const SongRow& song, bool player) {
    if (player) return {song.playerWave, 3200, 0.1f, 0.4f, {0.0015f, 0.07f, 0.45f, 0.04f}};
    return {song.opponentWave, 2200, 0.0f, 0.4f, {0.0015f, 0.07f, 0.45f, 0.04f}};
}

AudioBuffer renderVoices(const SongRow& song, const std::vector<Chart>& charts) {
    const Chart& main = charts.back();
    auto sp = spans(main);
    // Every note of every difficulty, once: the easier charts are subsets, so this is the
    // hard chart, but an edited chart still gets a sound for each of its notes.
    std::vector<ChartNote> notes;
    double lastEnd = 0;
    for (const Chart& c : charts)
        for (const ChartNote& n : c.allNotes()) {
            bool seen = std::any_of(notes.begin(), notes.end(), [&](const ChartNote& m) {
                return std::abs(m.time - n.time) < 0.5 && m.lane == n.lane && m.player == n.player;
            });
            if (!seen) notes.push_back(n);
            lastEnd = std::max(lastEnd, n.time + n.sustain);
        }
    AudioBuffer out(songSeconds(sp, lastEnd));
    std::uint32_t seed = fnv1a(song.folder) ^ 0xA5A5A5A5u;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const ChartNote& n = notes[i];
        Chord ch = chordOf(song, sectionAt(sp, n.time));
        double midi = song.key0 + laneTone(ch, n.lane) + (n.player ? 12 : 0);
        // A tap rings for a short moment; a hold sounds for its whole length.
        float hold = n.sustain > 0 ? static_cast<float>(n.sustain / 1000.0) : 0.075f;
        out.mixAt(synth::voice(synth::midiToHz(midi), hold, singerTimbre(song, n.player),
                               seed + static_cast<std::uint32_t>(i)),
                  n.time / 1000.0, 0.8f);
    }
    out.master(0.9f);
    return out;
}

constexpr float kSongQuality = 0.1f;

bool renderSong(Context& ctx, const SongRow& song) {
    std::vector<Chart> charts;
    for (const ChartFile& file : song.files) {
        std::string rel = chartPath(song, file);
        bool ok = false;
        std::string text = FileOut::readText(ctx.source(rel), &ok);
        if (!ok) return ctx.fail("missing chart " + rel + " (run contentgen --compose-charts)");
        std::string why;
        auto chart = Chart::fromJson(text, &why);
        if (!chart) return ctx.fail(rel + ": " + why);
        charts.push_back(std::move(*chart));
    }
    std::string dir = "assets/songs/" + std::string(song.folder);
    bool ok = ctx.ogg(dir + "/Inst.ogg", renderInst(song, charts.back()), kSongQuality);
    return ctx.ogg(dir + "/Voices.ogg", renderVoices(song, charts), kSongQuality) && ok;
}
} // namespace

void addSongJobs(std::vector<Job>& jobs) {
    for (const SongRow& song : songRows())
        jobs.push_back(
            {std::string("songs/") + song.folder, [&song](Context& ctx) { return renderSong(ctx, song); }});
}

bool composeSongCharts(const std::filesystem::path& sourceRoot, std::string* error) {
    for (const SongRow& song : songRows()) {
        for (const ChartFile& file : song.files) {
            if (!FileOut::writeText(sourceRoot / chartPath(song, file),
                                    compose(song, file.difficulty).toJson())) {
                if (error) *error = "cannot write " + chartPath(song, file);
                return false;
            }
        }
        std::string events = kShared + "/data/" + song.folder + "/events.json";
        if (!song.events.empty() &&
            !FileOut::writeText(sourceRoot / events, Chart::eventsJson(song.events))) {
            if (error) *error = "cannot write " + events;
            return false;
        }
    }
    return true;
}

} // namespace contentgen::content
