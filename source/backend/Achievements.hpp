#pragma once

#include "core/Object.hpp"
#include "core/SharedList.hpp"
#include "core/Value.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace llua {
class State;
}
namespace objects {
class AchievementPopup;
}

namespace backend {

// The game's achievements: the built-in list and the mods' achievement files, which ones are
// unlocked, a progress counter per achievement, their place in the main save, unlocking with its
// sound and popup, and the script functions. Static state only; main thread only.
class Achievements {
public:
    // id -> record (name, description, hidden, maxScore, maxDecimals, mod, ID, ...).
    static core::Value achievements;
    // id -> progress counter.
    static core::Value variables;
    static core::SharedList<std::string> achievementsUnlocked;
    static bool _firstLoad;
    static double _lastUnlock;
    static int _sortID;
    static int _originalLength;
    static core::SharedList<core::Ref<objects::AchievementPopup>> _popups;
    static bool showingPopups() { return !_popups.empty(); }

    static void init();
    static void createAchievement(const std::string& id, core::Value record,
                                  const std::optional<std::string>& mod = std::nullopt);
    static void load();
    static void save();
    static bool exists(const std::string& id);
    static core::Value get(const std::string& id);
    static bool isUnlocked(const std::string& id);
    // The id when this call unlocked it; nullopt when it was unlocked already. Throws for an
    // unknown id.
    static std::optional<std::string> unlock(const std::string& id, bool autoStartPopup = true);

    static double getScore(const std::string& id);
    static double setScore(const std::string& id, double score, bool saveIfNotUnlocked = true);
    static double addScore(const std::string& id, double value = 1, bool saveIfNotUnlocked = true);
    // Mode 0 reads, 2 adds, anything else sets. Throws for a record whose maxScore is below 1.
    static double _scoreFunc(const std::string& id, int mode = 0, double addOrSet = 1, bool saveIfNotUnlocked = true);

    static void startPopup(const std::string& id, std::function<void()> endFunc = nullptr);
    static void reloadList();
    // The parsed list (null when the file is missing, empty or not a list).
    static core::Value loadAchievementJson(const std::string& path, bool addMods = true);
    static void addLuaCallbacks(llua::State& lua);

    static void resetForTests();
};

} // namespace backend
