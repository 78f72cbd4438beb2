#pragma once

#include "core/Object.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace states {

// One song of the freeplay list: its name as its week file writes it, the week it came from,
// its icon character and colour, the mod folder that was current when it was listed, and the
// difficulty last shown on it during this visit.
class SongMetadata : public core::Object {
  public:
    SongMetadata(std::string song, int week, std::string songCharacter, std::uint32_t color);

    std::string songName;
    // Position of the week in WeekData.weeksList (locked weeks count).
    int week = 0;
    std::string songCharacter;
    std::uint32_t color = 0;
    std::string folder;
    std::optional<std::string> lastDifficulty;
};

} // namespace states
