/*
 * Finds the mod folders under mods/, keeps their order and on/off state in a text list, and works
 * out from that list which mods supply files. parseList first reconciles the list with the disk
 * unless updatedOnState says that is done, and pushGlobalMods and loadTopMod build on its enabled
 * folders. File lookups use the global mods and the current mod those two set, so both should run
 * before lookups that need mod content. If the list cannot be written, the lines held in memory
 * stand in for the file until a write succeeds.
 */
#include "backend/Mods.hpp"

#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/StringTools.hpp"
#include "core/Trace.hpp"
#include "flixel/system/ContentRoot.hpp"

#include <algorithm>

namespace backend {

using core::StringTools;
using flixel::system::ContentRoot;

std::string Mods::currentModDirectory;
Mods::FolderList Mods::globalMods;
std::uint64_t Mods::generation_ = 0;
bool Mods::updatedOnState = false;
const char* const Mods::listFile = "modsList.txt";
namespace {
const std::vector<std::string> builtInIgnoredFolders = {
    "characters", "custom_events", "custom_notetypes", "data",  "songs", "music",   "sounds",       "shaders",
    "videos",     "images",        "stages",           "weeks", "fonts", "scripts", "achievements",
};
} // namespace
// A copy of the built-in names, so resetForTests can restore them after scripts have changed this
// list. builtInIgnoredFolders must stay defined above it, as these objects are initialized from
// top to bottom.
core::SharedList<std::string> Mods::ignoreModFolders = builtInIgnoredFolders;

namespace {

// Lines of the list when the last rewrite could not reach the disk.
std::optional<std::vector<std::string>>& unwrittenList() {
    // A set value, even an empty list, means memory is newer than the file; no value means the
    // file is to be read.
    static std::optional<std::vector<std::string>> lines;
    return lines;
}

bool isDir(const std::string& path) {
    return core::FileSystem::isDirectory(ContentRoot::resolve(path));
}

// A mod folder that is there but is not loaded: it leads outside the game's folders (a mod author's
// link to the folder they work in). Its line stays, in its place and state, for when it is back.
bool thereButNotLoaded(const std::string& folder) {
    if (!core::FileSystem::isRefusedFolder(ContentRoot::resolve("mods/" + folder))) return false;
    core::trace("Mod list: keeping \"" + folder +
                "\" without loading it: its folder leads outside the game's folders");
    return true;
}

bool ignored(const std::string& folder) {
    // Just the folder name is lowercased, so entries in ignoreModFolders must be lower case to
    // match: "Images" is looked up as "images".
    return Mods::ignoreModFolders.contains(StringTools::toLowerCase(folder));
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::vector<std::string> listLines() {
    // Must come before the disk is read: after a failed write the file does not hold the latest
    // list.
    if (unwrittenList()) return *unwrittenList();
    std::string disk = ContentRoot::resolve(Mods::listFile);
    if (!core::FileSystem::exists(disk)) return {};
    // A directory of that name counts as unreadable and is traced, whereas a file that does not
    // exist gives an empty list silently.
    std::optional<std::string> text =
        core::FileSystem::isDirectory(disk) ? std::nullopt : core::FileSystem::getContent(disk);
    if (!text) {
        core::trace(std::string("Could not read ") + Mods::listFile);
        return {};
    }
    return CoolUtil::listFromString(*text);
}

// Replaces the list file through a temporary file, so a crash never leaves half a list.
bool writeListLines(const std::vector<std::string>& lines) {
    core::ScriptSandbox::GameAccess own; // the game's own list, also when a script's call updates it
    if (!core::FileSystem::saveContent(ContentRoot::resolve(Mods::listFile), StringTools::join(lines, "\n"))) {
        core::trace(std::string("Could not write ") + Mods::listFile + "; the mod list is kept in memory");
        unwrittenList() = lines;
        return false;
    }
    unwrittenList().reset();
    return true;
}

// A folder named by content that may stand under mods/.
bool safeFolder(const std::string& folder) {
    if (Paths::isSafeName(folder)) return true;
    core::trace("Mod list: dropping the folder \"" + folder + "\", it leaves mods/");
    return false;
}

} // namespace

std::vector<std::string> Mods::getModDirectories() {
    std::vector<std::string> out;
    if (!isDir("mods/")) return out;
    for (const std::string& entry : core::FileSystem::readDirectory(ContentRoot::resolve("mods/"))) {
        // Content folders such as mods/images sit beside the mods and are left out by name; plain
        // files fail the isDir test.
        if (isDir("mods/" + entry) && !ignored(entry) && !has(out, entry)) out.push_back(entry);
    }
    return out;
}

bool Mods::fitsListLine(const std::string& folder) {
    // The bar separates folder from state and a line break ends the entry, so a name holding
    // either would be read back as something else.
    return folder.find_first_of("|\r\n") == std::string::npos;
}

bool Mods::updateModList() {
    // Listed folders come first and keep their order and state, then new ones are appended as
    // enabled. With the lines "b|0" and "gone|1" and the folders a and b on disk, the result is
    // "b|0", "a|1".
    std::vector<std::pair<std::string, bool>> entries;
    std::vector<std::string> taken;
    for (const std::string& line : listLines()) {
        std::vector<std::string> pieces = StringTools::split(line, "|");
        if (pieces.empty()) continue;
        const std::string& folder = pieces[0];
        // Order matters: the name is checked before it becomes part of a path, and
        // thereButNotLoaded, which traces, runs only when isDir fails. A folder listed twice keeps
        // its first line.
        if (StringTools::trim(folder).empty() || !fitsListLine(folder) || !safeFolder(folder) ||
            has(taken, folder) || !(isDir("mods/" + folder) || thereButNotLoaded(folder)))
            continue;
        taken.push_back(folder);
        // Anything but exactly 1 after the bar, or no state at all, means off.
        entries.emplace_back(folder, pieces.size() > 1 && pieces[1] == "1");
    }
    for (const std::string& folder : getModDirectories()) {
        if (StringTools::trim(folder).empty() || !isDir("mods/" + folder) || ignored(folder) ||
            has(taken, folder))
            continue;
        if (!fitsListLine(folder)) {
            core::trace("Mod list: skipping the folder \"" + folder + "\", its name cannot be written in the list");
            continue;
        }
        taken.push_back(folder);
        entries.emplace_back(folder, true);
    }
    std::vector<std::string> lines;
    for (const auto& [folder, enabled] : entries)
        lines.push_back(folder + "|" + (enabled ? "1" : "0"));
    // Set even if the write below fails, since the new lines are then kept in memory and need no
    // second scan.
    updatedOnState = true;
    return writeListLines(lines);
}

bool Mods::saveList(const ModListRecord& list) {
    std::vector<std::string> lines;
    // The all list decides which folders are written and in what order, and disabled decides their
    // state; enabled is not consulted. With a and b in all and b in disabled, the lines are "a|1"
    // and "b|0".
    for (const std::string& folder : list.all) {
        if (StringTools::trim(folder).empty()) continue;
        if (!fitsListLine(folder)) {
            core::trace("Mod list: leaving out the folder \"" + folder + "\", its name cannot be written in the list");
            continue;
        }
        lines.push_back(folder + "|" + (has(list.disabled, folder) ? "0" : "1"));
    }
    return writeListLines(lines);
}

ModListRecord Mods::parseList() {
    // Setting updatedOnState to false makes the next call scan the disk again; while it is true
    // the list is just read.
    if (!updatedOnState) updateModList();
    ModListRecord list;
    for (const std::string& line : listLines()) {
        if (StringTools::trim(line).empty()) continue;
        std::vector<std::string> pieces = StringTools::split(line, "|");
        if (pieces.empty() || !safeFolder(pieces[0])) continue;
        list.all.push_back(pieces[0]);
        if (pieces.size() > 1 && pieces[1] == "1")
            list.enabled.push_back(pieces[0]);
        else
            list.disabled.push_back(pieces[0]);
    }
    return list;
}

std::uint64_t Mods::folderGeneration() {
    // The current mod is a plain field anyone (scripts too) may set: compared here, once per ask.
    static std::string seenCurrent;
    if (currentModDirectory != seenCurrent) {
        seenCurrent = currentModDirectory;
        // A caller can compare this number with one it kept to learn that folder lookups may now
        // give other results.
        ++generation_;
    }
    return generation_;
}

std::vector<std::string> Mods::pushGlobalMods() {
    std::vector<std::string> folders;
    for (const std::string& folder : parseList().enabled) {
        core::Value pack = getPack(folder);
        core::Value global = pack.get("runsGlobally");
        // Just a boolean true counts; the text "true" does not make a mod global.
        if (global.isBool() && global.asBool()) folders.push_back(folder);
    }
    globalMods = folders;
    return folders;
}

void Mods::loadTopMod() {
    // Cleared first so that no earlier mod stays current when no enabled folder qualifies.
    currentModDirectory.clear();
    // A listed folder that is not loaded (see updateModList) is passed over.
    for (const std::string& folder : parseList().enabled)
        if (!core::FileSystem::isRefusedFolder(ContentRoot::resolve("mods/" + folder))) {
            currentModDirectory = folder;
            return;
        }
}

core::Value Mods::getPack(const std::optional<std::string>& folder) {
    // nullopt means the current mod. The name is checked in both cases, as scripts can set that
    // field.
    std::string name = folder.value_or(currentModDirectory);
    if (!Paths::isSafeName(name)) {
        core::trace("Refusing the pack of \"" + name + "\": it leaves mods/");
        return {};
    }
    std::string path = "mods/" + name + "/pack.json";
    // A pack that does not exist or is empty returns without a trace, while an unreadable,
    // malformed or non-object one is traced. The caller gets the same empty value each time.
    if (!Paths::fileAt(path)) return {};
    std::optional<std::string> text = core::FileSystem::getContent(ContentRoot::resolve(path));
    if (!text) {
        core::trace("Could not read " + path);
        return {};
    }
    if (text->empty()) return {};
    core::JsonIssue issue;
    std::optional<core::Value> pack = core::Json::tryParseTolerant(*text, &issue);
    if (!pack) {
        core::trace(path + ": " + issue.describe());
        return {};
    }
    if (!pack->isObject()) {
        core::trace(path + ": not a record");
        return {};
    }
    return *pack;
}

std::vector<std::string> Mods::directoriesWithFile(const std::string& baseFolder, const std::string& file,
                                                   bool includeMods) {
    std::vector<std::string> out;
    if (!Paths::isSafeName(file)) {
        core::trace("Refusing the file name \"" + file + "\": it leaves its folder");
        return out;
    }
    auto add = [&out](const std::string& path) {
        if (core::FileSystem::exists(ContentRoot::resolve(path))) out.push_back(path);
    };
    // Paths go in from general to specific. For base "assets/shared/", file "data/x.txt", global
    // mod g and current mod c, with all copies present, the result is assets/shared/data/x.txt,
    // mods/g/data/x.txt, mods/data/x.txt, mods/c/data/x.txt.
    add(baseFolder + file);
    if (includeMods) {
        for (const std::string& folder : globalMods) {
            // globalMods can also be assigned by scripts, so its names are checked here and not
            // assumed to come from the parsed list.
            if (Paths::isSafeName(folder)) add("mods/" + folder + "/" + file);
        }
        add("mods/" + file);
        if (!currentModDirectory.empty() && Paths::isSafeName(currentModDirectory))
            add("mods/" + currentModDirectory + "/" + file);
    }
    return out;
}

std::vector<std::string> Mods::mergeAllTextsNamed(const std::string& file, const std::string& baseFolder,
                                                  bool allowDuplicates) {
    // Brings the base under assets/ with a closing slash: "data" becomes "data/" and then
    // "assets/data/", while an empty base gives "assets/shared/".
    std::string base = StringTools::trim(baseFolder.empty() ? std::string("assets/shared/") : baseFolder);
    if (!base.ends_with("/")) base += "/";
    if (!base.starts_with("assets/")) base = "assets/" + base;
    std::vector<std::string> out;
    for (const std::string& copy : directoriesWithFile(base, file)) {
        for (const std::string& line : CoolUtil::coolTextFile(copy)) {
            // Duplicates are judged across the copies, and a line keeps the place of its first
            // appearance: copies with a, b and b, c merge to a, b, c, or to a, b, b, c with
            // allowDuplicates.
            if (!line.empty() && (allowDuplicates || !has(out, line))) out.push_back(line);
        }
    }
    return out;
}

void Mods::resetForTests() {
    currentModDirectory.clear();
    globalMods.clear();
    updatedOnState = false;
    // Without this, lines kept from a failed write would be read in place of the next test's file.
    unwrittenList().reset();
    ignoreModFolders = builtInIgnoredFolders;
}

} // namespace backend

REFLECT(backend::Mods, "backend.Mods")
    .staticField("currentModDirectory", &backend::Mods::currentModDirectory)
    .staticProperty(
        "globalMods", [] { return backend::Mods::getGlobalMods(); },
        [](const std::vector<std::string>& folders) {
            backend::Mods::globalMods = folders;
            return folders;
        })
    .staticField("updatedOnState", &backend::Mods::updatedOnState)
    .staticField("ignoreModFolders", &backend::Mods::ignoreModFolders)
    .staticMethod("getModDirectories", &backend::Mods::getModDirectories)
    .staticMethod("updateModList", [] { backend::Mods::updateModList(); })
    .staticMethod("parseList",
                  [] {
                      backend::ModListRecord list = backend::Mods::parseList();
                      return core::Value::object(
                          {{"enabled", core::Convert<std::vector<std::string>>::to(list.enabled)},
                           {"disabled", core::Convert<std::vector<std::string>>::to(list.disabled)},
                           {"all", core::Convert<std::vector<std::string>>::to(list.all)}});
                  })
    .staticMethod("pushGlobalMods", &backend::Mods::pushGlobalMods)
    .staticMethod("getGlobalMods", [] { return backend::Mods::getGlobalMods(); })
    .staticMethod("loadTopMod", &backend::Mods::loadTopMod)
    .staticMethod("getPack",
                  [](core::Value folder) {
                      // Null, or any value that is not a string, selects the current mod.
                      return backend::Mods::getPack(
                          folder.isString() ? std::optional<std::string>(folder.asString()) : std::nullopt);
                  })
    .staticMethod("directoriesWithFile",
                  [](std::string base, std::string file, core::Value includeMods) {
                      // A null includeMods counts as true; other values go by their truthiness.
                      return backend::Mods::directoriesWithFile(base, file,
                                                                includeMods.isNull() || includeMods.truthy());
                  })
    .staticMethod("mergeAllTextsNamed", [](std::string file, std::string base, bool allowDuplicates) {
        return backend::Mods::mergeAllTextsNamed(file, base, allowDuplicates);
    });
