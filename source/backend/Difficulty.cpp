/*
 * Holds one static list of difficulty names and turns an index into a name or a chart suffix. Week
 * data reaches the list through loadFromText, which replaces it, resets it to the defaults or
 * leaves it alone, depending on the text. Lookups go through getString, which checks the range,
 * and getFilePath builds on its answer. The reflection block at the end gives scripts the same
 * list and functions.
 */
#include "backend/Difficulty.hpp"

#include "backend/FrameworkAccess.hpp"
#include "backend/Paths.hpp"
#include "backend/WeekData.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

#include "states/PlayState.hpp"
#include <algorithm>

namespace backend {

using core::StringTools;

const std::vector<std::string> Difficulty::defaultList = {"Easy", "Normal", "Hard"};
core::SharedList<std::string> Difficulty::list;
const std::string Difficulty::defaultDifficulty = "Normal";

// The comparison with the default is exact, so "Normal" gives no suffix while "normal" would get
// one.
std::string Difficulty::getFilePath(std::optional<int> index) {
    std::optional<std::string> name = getString(index);
    if (!name) return {};
    if (*name == defaultDifficulty) return {};
    return Paths::formatToSongPath("-" + *name);
}

void Difficulty::loadFromWeek(const WeekData* week) {
    // Declared outside the branch so that this reference holds the current week until its text has
    // been read; week is only a raw pointer.
    core::Ref<WeekData> current;
    if (!week) {
        current = WeekData::getCurrentWeek();
        week = current.get();
    }
    loadFromText(week ? week->difficulties : std::string());
}

void Difficulty::loadFromText(const std::string& difficulties) {
    if (difficulties.empty()) {
        resetList();
        return;
    }
    // Example: "Easy, Hard,," splits into "Easy", " Hard", "" and "". The walk from the end drops
    // both empty pieces and trims " Hard", leaving Easy and Hard.
    std::vector<std::string> pieces = StringTools::split(StringTools::trim(difficulties), ",");
    // Index 0 is never trimmed or visited; an empty piece removes the first empty one.
    for (int i = static_cast<int>(pieces.size()) - 1; i > 0; --i) {
        if (i >= static_cast<int>(pieces.size())) continue;
        pieces[i] = StringTools::trim(pieces[i]);
        if (pieces[i].empty()) {
            auto it = std::find(pieces.begin(), pieces.end(), std::string());
            if (it != pieces.end()) pieces.erase(it);
        }
    }
    // Text that starts with a comma leaves piece 0 empty, and the previous list then stays in
    // force instead of the defaults.
    if (!pieces.empty() && !pieces[0].empty()) list = pieces;
}

void Difficulty::resetList() {
    list = defaultList;
}

void Difficulty::copyFrom(const std::vector<std::string>& names) {
    list = names;
}

std::optional<std::string> Difficulty::getString(std::optional<int> index) {
    int i = index.value_or(states::PlayState::storyDifficulty);
    // With three names, 2 is the last valid index; -1 and 3 give nullopt. The sign is tested
    // before the cast to an unsigned index.
    if (i < 0 || i >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(i)];
}

void Difficulty::resetForTests() {
    list.clear();
}

} // namespace backend

REFLECT(backend::Difficulty, "backend.Difficulty")
    .staticField("list", &backend::Difficulty::list)
    .staticField("defaultList", &backend::Difficulty::defaultList, core::ReadOnly)
    .staticMethod("getFilePath",
                  [](core::Value index) {
                      // Anything but a number counts as no index and so selects storyDifficulty.
                      return backend::Difficulty::getFilePath(
                          index.isNumber() ? std::optional<int>(index.toInt()) : std::nullopt);
                  })
    .staticMethod("getString",
                  [](core::Value index) -> core::Value {
                      auto name = backend::Difficulty::getString(
                          index.isNumber() ? std::optional<int>(index.toInt()) : std::nullopt);
                      return name ? core::Value(*name) : core::Value();
                  })
    .staticMethod("resetList", &backend::Difficulty::resetList)
    .constant("defaultDifficulty", core::Value(backend::Difficulty::defaultDifficulty))
    .staticMethod("loadFromWeek",
                  [](core::Value week) {
                      // Scripts may hand over a loaded week or a record read with WeekData.getWeekFile.
                      if (week.isObject() || week.isMap()) {
                          // A missing or non-string field becomes empty text, which restores the
                          // default list.
                          core::Value text = week.get("difficulties");
                          backend::Difficulty::loadFromText(text.isString() ? text.asString() : std::string());
                          return;
                      }
                      backend::Difficulty::loadFromWeek(week.instance<backend::WeekData>().get());
                  })
    .staticMethod("copyFrom", [](std::vector<std::string> names) { backend::Difficulty::copyFrom(names); })
    .staticMethod("getDefault", [] { return backend::Difficulty::defaultDifficulty; });
