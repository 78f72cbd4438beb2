#pragma once

#include "backend/Section.hpp"
#include "core/Object.hpp"
#include "core/Reflect.hpp"
#include "core/Value.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

// A chart: a handle on the "song" record the reader parsed, kept as the file gives it (every
// key, explicit nulls, ints and floats as written, mixed lists), so the editor writes back what
// it read and scripts see the same data the game does. Copies share the record. A default
// handle is "no chart".
class ChartSong {
  public:
    ChartSong() = default;
    explicit ChartSong(core::Value record) : data(std::move(record)) {}

    core::Value data;

    bool exists() const noexcept { return data.isObject(); }
    explicit operator bool() const noexcept { return exists(); }

    // A key's text (absent, null or not a text: nullopt).
    std::optional<std::string> text(std::string_view key) const;
    // A key's number (absent or not a number: nullopt).
    std::optional<double> number(std::string_view key) const;
    // A key's truth (absent: false).
    bool flag(std::string_view key) const;

    std::optional<std::string> song() const { return text("song"); }
    std::optional<std::string> stage() const { return text("stage"); }
    std::optional<double> bpm() const { return number("bpm"); }
    std::optional<double> speed() const { return number("speed"); }
    bool needsVoices() const { return flag("needsVoices"); }

    // The section list and event list (null when absent).
    core::Value notes() const { return data.get("notes"); }
    core::Value events() const { return data.get("events"); }
    int sectionCount() const;
    // A section by index; an empty handle past the end or for an entry that is not a record.
    ChartSection section(int index) const;
};

// One entry of a section's note list: [strum time, lane value, sustain length, note type].
struct ChartNoteEntry {
    double strumTime = 0;
    double laneValue = 0;
    double sustainLength = 0;
    std::string noteType; // empty: a plain note

    // Reads an entry; numeric note types of older charts become their type names here.
    static ChartNoteEntry from(const core::Value& entry);
    // The lane on screen (0-3) and whether the entry is the player's, by the section's side.
    int lane() const;
    bool isPlayers(bool mustHitSection) const;
    // False when the time or the lane is not a finite number (1e999 reads as Infinity): such an
    // entry places no note.
    bool finite() const noexcept;
};

// The chart reader, and the script-facing form of a chart with its constructor defaults.
class Song : public core::Object {
  public:
    Song(std::string song, core::Value notes, double bpm);

    core::Value song;
    core::Value notes;
    core::Value events;
    double bpm = 0;
    bool needsVoices = true;
    core::Value arrowSkin, splashSkin, gameOverChar, gameOverSound, gameOverLoop, gameOverEnd;
    bool disableNoteRGB = false;
    double speed = 1;
    core::Value stage, player1, player2, gfVersion;

    // Note types of older charts, stored by index.
    static const std::vector<std::string>& defaultNoteTypes();
    // A note entry's type as a name: a text as it is, an index through defaultNoteTypes ("" for
    // an index outside it), anything else "".
    static std::string noteTypeName(const core::Value& type);

    // Reads data/<folder>/<jsonInput>.json (both in song-path form; without a folder the chart
    // name is the folder too), the mod copy first. Anything after the last "}" is cut; records the
    // stage's asset directory unless jsonInput is "events"; converts the older layouts.
    // Throws core::Error: a missing file, malformed JSON (a core::JsonError), no "song" record.
    static ChartSong loadFromJson(const std::string& jsonInput,
                                  const std::optional<std::string>& folder = std::nullopt);
    // What a player is told when a chart did not load: "Missing file: " + the chart's path below
    // data/ ("glissom/glissom-hard.json") when the file is not there, else the error's own text.
    static std::string loadErrorMessage(const std::exception& error);
    // The same, never throwing: nullopt with the error traced and in *error when given.
    static std::optional<ChartSong> tryLoadFromJson(const std::string& jsonInput,
                                                    const std::optional<std::string>& folder = std::nullopt,
                                                    std::string* error = nullptr);
    // Strict JSON; the root's "song" record (an empty handle when there is none). Throws
    // core::JsonError on malformed text.
    static ChartSong parseJSONshit(std::string_view rawJson);
    // Converts the older layouts in place (player3, events among the notes). Throws
    // core::Error on an absent chart, or when both "events" and "notes" are absent.
    static void onLoadJson(const ChartSong& songJson);
};

} // namespace backend

// Charts travel to scripts as their record, shared.
template <> struct core::Convert<backend::ChartSong> {
    static core::Value to(const backend::ChartSong& s) { return s.data; }
    static backend::ChartSong from(const core::Value& v) {
        if (v.isNull() || v.isObject()) return backend::ChartSong(v);
        detail::invalidCast();
    }
    static bool fits(const core::Value& v) { return v.isNull() || v.isObject(); }
    static backend::ChartSong missing() { return {}; }
};
