#pragma once

#include "core/Object.hpp"
#include "core/SharedMap.hpp"
#include "core/Value.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// One loaded week (the fields of weeks/<name>.json plus the mod folder it came from and its
// name), and the static week list rebuilt from the base assets, mods/ and every enabled mod.
class WeekData : public core::Object {
  public:
    // Fields the record lacks stay empty; values of the wrong type are converted where they can be
    // and otherwise ignored with a trace line.
    WeekData(const core::Value& week, std::string name);

    std::string folder;
    // [[song name, icon, [r, g, b]], ...]
    core::Value songs = core::Value::array();
    std::vector<std::string> weekCharacters;
    std::string weekBackground;
    std::string weekBefore;
    std::string storyName;
    std::string weekName;
    std::vector<int> freeplayColor;
    bool startUnlocked = false;
    bool hiddenUntilUnlocked = false;
    bool hideStoryMode = false;
    bool hideFreeplay = false;
    std::string difficulties;
    std::string fileName;

    // Shared with scripts, which may add or drop weeks before a menu lists them.
    static core::SharedMap<core::Ref<WeekData>> weeksLoaded;
    static core::SharedList<std::string> weeksList;

    static void reloadWeekFiles(bool isStoryMode = false);
    // The parsed record; null when the file is missing or empty, and (traced) when it is not a
    // JSON record.
    static core::Value getWeekFile(const std::string& path);
    static core::Value createWeekFile();
    static std::optional<std::string> getWeekFileName();
    static core::Ref<WeekData> getCurrentWeek();
    static void setDirectoryFromWeek(const WeekData* week = nullptr);

    static void resetForTests();
};

} // namespace backend
