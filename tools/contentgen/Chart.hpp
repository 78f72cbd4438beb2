#pragma once

#include "TempoMap.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contentgen {

struct ChartNote {
    double time = 0;     // ms from the start of the song
    int lane = 0;        // 0 left, 1 down, 2 up, 3 right
    bool player = false; // the player's side (else the opponent's)
    double sustain = 0;  // ms
    std::string type;    // "" for a plain note
};

struct ChartSection {
    double beats = 4;
    bool mustHit = true;
    bool gf = false;
    bool alt = false;
    bool changeBPM = false;
    double bpm = 0;
    std::vector<ChartNote> notes;
};

struct ChartEvent {
    double time = 0;
    std::vector<std::array<std::string, 3>> items; // name, value 1, value 2
};

// One song at one difficulty, in the game's chart format: read to render the song's audio
// from its own notes, and written by the composer.
class Chart {
  public:
    std::string song;
    double bpm = 120;
    double speed = 1;
    bool needsVoices = true;
    std::string player1 = "bf", player2 = "dad", gfVersion = "gf", stage = "stage";
    std::vector<ChartSection> sections;
    std::vector<ChartEvent> events;

    TempoMap tempo() const;
    double sectionStartBeat(std::size_t index) const;
    std::vector<ChartNote> allNotes() const; // every note, sorted by time
    double endMs() const;                    // end of the last note (sustain included)

    // Strict JSON, one section per block and one note per line.
    std::string toJson() const;
    static std::string eventsJson(const std::vector<ChartEvent>& events);
    static std::optional<Chart> fromJson(std::string_view text, std::string* error = nullptr);
};

} // namespace contentgen
