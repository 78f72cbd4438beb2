#pragma once

#include "core/SharedList.hpp"

#include <optional>
#include <string>
#include <vector>

namespace backend {

class WeekData;

// The difficulty names the current week offers; a difficulty is an index into `list`. Chart names
// and score keys carry "-" + the name in song-path form, none for "Normal".
class Difficulty {
  public:
    static const std::vector<std::string> defaultList;
    // Shared with scripts, so their list.push("Erect") is a difficulty the menus offer.
    static core::SharedList<std::string> list;
    static const std::string defaultDifficulty;

    // Without an index, the play state's storyDifficulty. "" for an index outside the list.
    static std::string getFilePath(std::optional<int> index = std::nullopt);
    // From the week's "difficulties" text (null: the current week); the default list when it has none.
    static void loadFromWeek(const WeekData* week = nullptr);
    static void loadFromText(const std::string& difficulties);
    static void resetList();
    static void copyFrom(const std::vector<std::string>& names);
    // nullopt outside the list (negative indices included).
    static std::optional<std::string> getString(std::optional<int> index = std::nullopt);
    static const std::string& getDefault() { return defaultDifficulty; }

    static void resetForTests();
};

} // namespace backend
