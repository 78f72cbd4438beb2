#pragma once

#include "backend/ModListRecord.hpp"
#include "core/SharedList.hpp"
#include "core/Value.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// Which folders under mods/ are mods, the mod list "modsList.txt" beside mods/ (one "folder|1" or
// "folder|0" line per mod, in mod order), the current mod and the mods that run globally.
class Mods {
  public:
    // The global mods' folder names. Every change counts as a new folder generation.
    class FolderList {
      public:
        FolderList& operator=(std::vector<std::string> folders) {
            folders_ = std::move(folders);
            changed();
            return *this;
        }
        void clear() {
            folders_.clear();
            changed();
        }
        void push_back(std::string folder) {
            folders_.push_back(std::move(folder));
            changed();
        }
        const std::vector<std::string>& folders() const noexcept { return folders_; }
        operator const std::vector<std::string>&() const noexcept { return folders_; }
        auto begin() const noexcept { return folders_.begin(); }
        auto end() const noexcept { return folders_.end(); }
        std::size_t size() const noexcept { return folders_.size(); }
        bool empty() const noexcept { return folders_.empty(); }
        const std::string& operator[](std::size_t i) const { return folders_[i]; }
        friend bool operator==(const FolderList& a, const std::vector<std::string>& b) {
            return a.folders_ == b;
        }

      private:
        static void changed() { ++generation_; }
        std::vector<std::string> folders_;
    };

    // Empty: no current mod.
    static std::string currentModDirectory;
    // Enabled mods whose pack.json sets runsGlobally, in list order.
    static FolderList globalMods;
    // Changes whenever the folders content is looked up in may have changed (another current mod,
    // another list of global mods). What a cache learnt of where a file is, or that it is nowhere,
    // holds for one generation.
    static std::uint64_t folderGeneration();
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
    // Keeps existing lines (order, state), also of folders that are there but not loaded (linked
    // outside the game's folders: traced), drops vanished, duplicate, blank and unsafe ones and adds
    // new folders enabled. False when the file could not be written (traced); the list is then
    // kept in memory for this screen.
    static bool updateModList();
    static ModListRecord parseList();
    // Writes the list in `all` order ("folder|0" for a disabled folder, else "folder|1"), leaving
    // out blank names and names a line cannot hold (traced). False when the file could not be
    // written (traced); the list is then kept in memory for this run.
    static bool saveList(const ModListRecord& list);
    static std::vector<std::string> pushGlobalMods();
    static const std::vector<std::string>& getGlobalMods() { return globalMods.folders(); }
    // The first enabled mod, passing over folders that are there but not loaded.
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

  private:
    static std::uint64_t generation_;
};

} // namespace backend
