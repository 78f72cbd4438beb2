#pragma once

#include "backend/ModListRecord.hpp"
#include "core/SharedList.hpp"
#include "core/Value.hpp"

#include <optional>
#include <string>
#include <vector>

namespace backend {

// Which folders under mods/ are mods, the mod list "modsList.txt" beside mods/ (one "folder|1" or
// "folder|0" line per mod, in mod order), the current mod and the mods that run globally.
class Mods {
  public:
    // Empty: no current mod.
    static std::string currentModDirectory;
    // Enabled mods whose pack.json sets runsGlobally, in list order.
    static std::vector<std::string> globalMods;
    // Content folders that may stand directly under mods/ and are never mods (compared in lower case).
    // Shared with scripts, which may add a folder of their own.
    static core::SharedList<std::string> ignoreModFolders;
    // Set once the list file was brought up to date on the current screen.
    static bool updatedOnState;

    static const char* const listFile; // "modsList.txt"

    static std::vector<std::string> getModDirectories();
    // Whether a folder name survives a line of the list: no "|", carriage return or line feed,
    // which would split the line or flip another mod's flag when read back.
    static bool fitsListLine(const std::string& folder);
    // Keeps existing lines (order, state), drops vanished, duplicate, blank and unsafe ones and adds
    // new folders enabled. False when the file could not be written (traced); the list is then
    // kept in memory for this screen.
    static bool updateModList();
    static ModListRecord parseList();
    // Writes the list in `all` order ("folder|0" for a disabled folder, else "folder|1"), leaving
    // out blank names and names a line cannot hold (traced). False when the file could not be
    // written (traced); the list is then kept in memory for this run.
    static bool saveList(const ModListRecord& list);
    static std::vector<std::string> pushGlobalMods();
    static const std::vector<std::string>& getGlobalMods() { return globalMods; }
    static void loadTopMod();
    // The mod's pack.json as a record; null when missing, empty or unreadable (the last traced).
    static core::Value getPack(const std::optional<std::string>& folder = std::nullopt);
    // Every existing copy: base folder + file, the global mods', mods/ itself, the current mod's.
    static std::vector<std::string> directoriesWithFile(const std::string& baseFolder,
                                                        const std::string& file, bool includeMods = true);
    // The non-empty lines of every copy of a text list, base first; repeated lines once unless allowed.
    static std::vector<std::string> mergeAllTextsNamed(const std::string& file,
                                                       const std::string& baseFolder = "",
                                                       bool allowDuplicates = false);

    static void resetForTests();
};

} // namespace backend
