/*
 * Converts charts between their in-memory form and the game's JSON, and derives timing facts from
 * the sections. In memory a note names its side outright, while in the file the side depends on
 * the section's mustHit flag, so toJson and fromJson hold two halves of one mapping and must
 * change together. Sections carry lengths in beats and notes carry times in ms; tempo() links the
 * two by summing beats. The text is assembled by hand to control its line layout, and only reading
 * goes through the JSON parser.
 */
#include "Chart.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace contentgen {

namespace {
std::string num(double v) {
    char buf[64];
    // Values within 1e-9 of a whole number print as integers, so 120.0 becomes 120 and tiny
    // rounding errors leave no decimals.
    if (std::abs(v - std::round(v)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
    else {
        std::snprintf(buf, sizeof buf, "%.4f", v);
        std::string s = buf;
        while (s.back() == '0')
            s.pop_back();
        return s;
    }
    return buf;
}

// Lets the JSON library add the quotes and escapes, so a name containing a quote or backslash
// stays one valid string. It throws on text that is not valid UTF-8.
std::string str(const std::string& s) {
    return nlohmann::json(s).dump();
}
const char* boolean(bool b) {
    return b ? "true" : "false";
}
} // namespace

TempoMap Chart::tempo() const {
    TempoMap map(bpm);
    double beat = 0;
    for (const auto& s : sections) {
        // A change takes effect at the section's first beat, so it is added before the section's
        // own length: with three 4-beat sections and the flag on the third, it lands on beat 8.
        if (s.changeBPM) map.addChange(beat, s.bpm);
        beat += s.beats;
    }
    return map;
}

// An index past the end gives the total length in beats.
double Chart::sectionStartBeat(std::size_t index) const {
    double beat = 0;
    for (std::size_t i = 0; i < index && i < sections.size(); ++i)
        beat += sections[i].beats;
    return beat;
}

std::vector<ChartNote> Chart::allNotes() const {
    std::vector<ChartNote> out;
    for (const auto& s : sections)
        out.insert(out.end(), s.notes.begin(), s.notes.end());
    // Stable, so notes struck at the same time keep their section order and the result is the same
    // on every run.
    std::stable_sort(out.begin(), out.end(),
                     [](const ChartNote& a, const ChartNote& b) { return a.time < b.time; });
    return out;
}

// Checks every note, since a long hold can outlast notes that start after it. A chart without
// notes ends at 0.
double Chart::endMs() const {
    double end = 0;
    for (const auto& n : allNotes())
        end = std::max(end, n.time + n.sustain);
    return end;
}

// Writes the sections with their notes in stored order, without sorting. The `events` member is
// not read here: the list is written empty, and eventsJson serialises events separately.
std::string Chart::toJson() const {
    std::string o = "{\n\t\"song\": {\n";
    o += "\t\t\"song\": " + str(song) + ",\n";
    o += "\t\t\"bpm\": " + num(bpm) + ",\n";
    o += "\t\t\"speed\": " + num(speed) + ",\n";
    o += std::string("\t\t\"needsVoices\": ") + boolean(needsVoices) + ",\n";
    o += "\t\t\"player1\": " + str(player1) + ",\n";
    o += "\t\t\"player2\": " + str(player2) + ",\n";
    o += "\t\t\"gfVersion\": " + str(gfVersion) + ",\n";
    o += "\t\t\"stage\": " + str(stage) + ",\n";
    // No splash skin: the player's chosen one applies (an empty name would be looked up as a file).
    o += "\t\t\"arrowSkin\": \"\",\n\t\t\"disableNoteRGB\": false,\n";
    o += "\t\t\"gameOverChar\": \"\",\n\t\t\"gameOverSound\": \"\",\n\t\t\"gameOverLoop\": "
         "\"\",\n\t\t\"gameOverEnd\": \"\",\n";
    o += "\t\t\"events\": [],\n";
    o += "\t\t\"notes\": [";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const ChartSection& s = sections[i];
        // The comma goes before every entry but the first, because strict JSON allows none after
        // the last.
        o += i ? ",\n" : "\n";
        o += "\t\t\t{\n";
        o += "\t\t\t\t\"sectionBeats\": " + num(s.beats) + ",\n";
        o += std::string("\t\t\t\t\"mustHitSection\": ") + boolean(s.mustHit) + ",\n";
        o += std::string("\t\t\t\t\"gfSection\": ") + boolean(s.gf) + ",\n";
        o += std::string("\t\t\t\t\"altAnim\": ") + boolean(s.alt) + ",\n";
        o += std::string("\t\t\t\t\"changeBPM\": ") + boolean(s.changeBPM) + ",\n";
        o += "\t\t\t\t\"bpm\": " + num(s.bpm) + ",\n";
        o += "\t\t\t\t\"typeOfSection\": 0,\n";
        o += "\t\t\t\t\"sectionNotes\": [";
        for (std::size_t k = 0; k < s.notes.size(); ++k) {
            const ChartNote& n = s.notes[k];
            // Values 0 to 3 belong to the side the section focuses on, 4 to 7 to the other. Lane 2
            // for the player is 2 in a mustHit section and 6 otherwise; for the opponent it is the
            // reverse.
            int value = n.lane + (n.player == s.mustHit ? 0 : 4);
            o += k ? ",\n" : "\n";
            o += "\t\t\t\t\t[" + num(n.time) + ", " + std::to_string(value) + ", " + num(n.sustain) + ", " +
                 str(n.type) + "]";
        }
        o += s.notes.empty() ? "]\n" : "\n\t\t\t\t]\n";
        o += "\t\t\t}";
    }
    o += "\n\t\t]\n\t}\n}\n";
    return o;
}

// Each event becomes [time, [[name, value 1, value 2], ...]], so several items can share one time.
std::string Chart::eventsJson(const std::vector<ChartEvent>& events) {
    std::string o = "{\n\t\"song\": {\n\t\t\"events\": [";
    for (std::size_t i = 0; i < events.size(); ++i) {
        o += i ? ",\n" : "\n";
        o += "\t\t\t[" + num(events[i].time) + ", [";
        for (std::size_t k = 0; k < events[i].items.size(); ++k) {
            const auto& it = events[i].items[k];
            o += (k ? ", [" : "[") + str(it[0]) + ", " + str(it[1]) + ", " + str(it[2]) + "]";
        }
        o += "]]";
    }
    o += events.empty() ? "]\n" : "\n\t\t]\n";
    o += "\t}\n}\n";
    return o;
}

// Builds a chart from the text, or returns nothing and puts a reason in `error` when that is
// given. Absent keys take the defaults below, which are not all those of the class: bpm falls back
// to 100 here, but a fresh Chart has 120. Events are not loaded.
std::optional<Chart> Chart::fromJson(std::string_view text, std::string* error) {
    using nlohmann::json;
    // The false turns exceptions off, so bad text comes back as a discarded value to be tested.
    json root = json::parse(text, nullptr, false);
    auto fail = [&](const std::string& why) -> std::optional<Chart> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object() || !root.contains("song") || !root["song"].is_object())
        return fail("no \"song\" object");
    const json& s = root["song"];
    if (!s.contains("notes") || !s["notes"].is_array()) return fail("no \"notes\" list");
    Chart c;
    c.song = s.value("song", std::string());
    c.bpm = s.value("bpm", 100.0);
    c.speed = s.value("speed", 1.0);
    c.needsVoices = s.value("needsVoices", true);
    c.player1 = s.value("player1", std::string("bf"));
    c.player2 = s.value("player2", std::string("dad"));
    c.gfVersion = s.value("gfVersion", std::string("gf"));
    c.stage = s.value("stage", std::string("stage"));
    for (const json& js : s["notes"]) {
        if (!js.is_object()) return fail("a section is not an object");
        ChartSection sec;
        sec.beats = js.value("sectionBeats", 4.0);
        sec.mustHit = js.value("mustHitSection", true);
        sec.gf = js.value("gfSection", false);
        sec.alt = js.value("altAnim", false);
        sec.changeBPM = js.value("changeBPM", false);
        sec.bpm = js.value("bpm", 0.0);
        if (js.contains("sectionNotes") && js["sectionNotes"].is_array()) {
            for (const json& jn : js["sectionNotes"]) {
                // A malformed note is dropped and loading goes on, whereas a malformed section
                // fails the whole chart.
                if (!jn.is_array() || jn.size() < 2 || !jn[0].is_number() || !jn[1].is_number()) continue;
                double value = jn[1].get<double>();
                if (value < 0) continue; // an event kept among the notes
                ChartNote n;
                n.time = jn[0].get<double>();
                int v = static_cast<int>(value);
                n.lane = v % 4;
                // Undoes the mapping in toJson: value 6 with mustHit false gives lane 2 for the
                // player. Values of 8 and above fold onto the four lanes and count as the second
                // group, so they are not written back unchanged.
                n.player = (v < 4) == sec.mustHit;
                if (jn.size() > 2 && jn[2].is_number()) n.sustain = jn[2].get<double>();
                if (jn.size() > 3 && jn[3].is_string()) n.type = jn[3].get<std::string>();
                sec.notes.push_back(std::move(n));
            }
        }
        c.sections.push_back(std::move(sec));
    }
    return c;
}

} // namespace contentgen
