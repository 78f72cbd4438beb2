/*
 * Exercises the mod list file, the choice of the top and global mods, and the search for copies of
 * a file across mod folders. Tests build folders and modsList.txt under a test root, call Mods,
 * then compare both the returned lists and the rewritten file. parseList rewrites the file only
 * while Mods::updatedOnState is false, so a test that wants a second rewrite resets that flag
 * first. Scripts reach the same static fields through core::Reflect, and their changes must count
 * like those made in C++.
 */
#include "BackendTestSupport.hpp"

#include "backend/Mods.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <cstdint>
#include <functional>
#include <utility>

using backend::Mods;
using backendtest::BackendTest;
using List = std::vector<std::string>;

namespace {
class ModsTest : public BackendTest {};
} // namespace

TEST_F(ModsTest, RewriteKeepsOrderAndStateAndAddsNewFoldersEnabled) {
    makeDir("mods/A");
    makeDir("mods/B");
    makeDir("mods/C");
    // A is listed twice with different states. The first line wins and the repeat goes, while C,
    // which has a folder but no line, is appended as enabled: "A|1\nB|0\nC|1".
    write("modsList.txt", "A|1\nB|0\nA|0");
    auto list = Mods::parseList();
    EXPECT_EQ(read("modsList.txt"), "A|1\nB|0\nC|1");
    EXPECT_EQ(list.enabled, (List{"A", "C"}));
    EXPECT_EQ(list.disabled, (List{"B"}));
    EXPECT_EQ(list.all, (List{"A", "B", "C"}));
    Mods::loadTopMod();
    EXPECT_EQ(Mods::currentModDirectory, "A");
}

TEST_F(ModsTest, VanishedLooseAndUnsafeLinesAreDroppedOrRead) {
    makeDir("mods/Solo");
    makeDir("mods/X");
    makeDir("mods/images");
    makeDir("mods/Images");
    makeDir("evil");
    // Old has no folder and drops. Solo has no state and X has "true" instead of "1", so both are
    // read as disabled. images keeps its line because it is listed, yet the unlisted Images is not
    // added. The evil folder does exist beside mods, so its line is refused for the climb in its
    // name, not for a missing folder.
    write("modsList.txt", "Old|1\r\nSolo\n\n  \nX|true\nimages|1\n../evil|1");
    core::LogCapture log;
    Mods::updateModList();
    EXPECT_EQ(read("modsList.txt"), "Solo|0\nX|0\nimages|1");
    EXPECT_TRUE(log.contains("../evil"));
    auto list = Mods::parseList();
    EXPECT_EQ(list.all, (List{"Solo", "X", "images"}));
}

TEST_F(ModsTest, NoModsFolderEmptiesTheListAndNoListEnablesEveryFolder) {
    write("modsList.txt", "Gone|1");
    Mods::updateModList();
    EXPECT_EQ(read("modsList.txt"), "");
    Mods::loadTopMod();
    EXPECT_EQ(Mods::currentModDirectory, "");

    // Without the file and with the flag reset, the next parse builds a list from the folders
    // alone. Alpha comes before Beta although it was made later, and data is not taken for a mod.
    core::FileSystem::deleteFile(root + "/modsList.txt");
    makeDir("mods/Beta");
    makeDir("mods/Alpha");
    makeDir("mods/data");
    Mods::updatedOnState = false;
    EXPECT_EQ(Mods::parseList().enabled, (List{"Alpha", "Beta"}));
}

TEST_F(ModsTest, TheListIsRewrittenOncePerScreen) {
    makeDir("mods/A");
    // This first parse does the rewrite for the screen. The next one only reads, so Ghost stays
    // listed without a folder until the flag is reset.
    Mods::parseList();
    write("modsList.txt", "A|1\nGhost|1"); // the mods menu wrote meanwhile
    EXPECT_EQ(Mods::parseList().all, (List{"A", "Ghost"}));
    Mods::updatedOnState = false; // the next screen
    EXPECT_EQ(Mods::parseList().all, (List{"A"}));
}

TEST_F(ModsTest, AListThatCannotBeWrittenDoesNotStopTheGame) {
    makeDir("mods/A");
    makeDir("mods/B");
    write("modsList.txt", "B|0");
    core::LogCapture log;
    // The switch stays on for exactly one update; left on, it would also break later writes.
    core::FileSystem::simulateFailureBeforeRename(true);
    EXPECT_FALSE(Mods::updateModList());
    core::FileSystem::simulateFailureBeforeRename(false);
    EXPECT_TRUE(log.contains("Could not write modsList.txt"));
    // The result is complete despite the failed write: B keeps its disabled state and the unlisted
    // A is enabled.
    auto list = Mods::parseList();
    EXPECT_EQ(list.enabled, (List{"A"}));
    EXPECT_EQ(list.disabled, (List{"B"}));
}

TEST_F(ModsTest, OnlyEnabledPacksRunGlobally) {
    write("mods/A/pack.json", "{\"runsGlobally\": true, /* tolerant */}");
    write("mods/B/pack.json", "{\"runsGlobally\": true}");
    write("mods/C/pack.json", "{\"runsGlobally\": false}");
    write("mods/D/pack.json", "{\"runsGlobally\": tru");
    write("mods/E/pack.json", "");
    // Only A passes both conditions. B asks to run globally but is disabled, C is enabled but says
    // false, D is cut off and gets logged, and E is empty, which gives a null pack. The comment
    // and trailing comma in A's pack are accepted.
    write("modsList.txt", "A|1\nB|0\nC|1\nD|1\nE|1");
    core::LogCapture log;
    EXPECT_EQ(Mods::pushGlobalMods(), (List{"A"}));
    EXPECT_EQ(Mods::getGlobalMods(), (List{"A"}));
    EXPECT_TRUE(log.contains("mods/D/pack.json"));
    EXPECT_TRUE(Mods::getPack("E").isNull());
    EXPECT_TRUE(Mods::getPack("Missing").isNull());
    // Without a name, getPack reads the pack of the current mod.
    Mods::currentModDirectory = "A";
    EXPECT_EQ(Mods::getPack().get("runsGlobally"), core::Value(true));
}

TEST_F(ModsTest, EveryChangeOfTheModFoldersIsANewGeneration) {
    write("mods/A/pack.json", "{\"runsGlobally\": true}");
    write("modsList.txt", "A|1");
    const core::Value mods = core::Type::resolveClass("backend.Mods");
    std::uint64_t seen = Mods::folderGeneration();
    // Each change, from the game or from a script, and whether it can be told from the last.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the global list assigned", [] { Mods::globalMods = {"G"}; }},
        {"a folder pushed", [] { Mods::globalMods.push_back("H"); }},
        {"the list cleared", [] { Mods::globalMods.clear(); }},
        {"the list read from the packs", [] { Mods::pushGlobalMods(); }},
        {"a script's list",
         [&] { core::Reflect::setProperty(mods, "globalMods", core::Value::array({"S"})); }},
        {"another current mod", [] { Mods::currentModDirectory.assign(1, 'A'); }},
        {"a script's current mod", [&] { core::Reflect::setProperty(mods, "currentModDirectory", "B"); }},
    };
    // Several of these changes alter the list or string in place, so noticing plain assignments
    // would not be enough. The number must differ after a change and hold still when asked twice,
    // or a cache keyed on it would go stale or never be reused.
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_NE(Mods::folderGeneration(), seen) << what;
        seen = Mods::folderGeneration();
        EXPECT_EQ(Mods::folderGeneration(), seen) << "asking again after " << what;
    }
    EXPECT_EQ(Mods::getGlobalMods(), (List{"S"}));
    EXPECT_EQ(core::Reflect::getProperty(mods, "globalMods").toString(), "[S]");
}

TEST_F(ModsTest, CopiesOfAFileComeInSearchOrder) {
    write("assets/shared/data/characterList.txt", "bf\ngf\n\ndad");
    write("mods/G/data/characterList.txt", "gf\nspooky");
    write("mods/data/characterList.txt", "root");
    write("mods/G/data/other.txt", "x");
    // G is both global and current, so its copy is listed twice below, once before and once after
    // the one directly in mods.
    Mods::globalMods = {"G"};
    Mods::currentModDirectory = "G";
    EXPECT_EQ(Mods::directoriesWithFile("assets/shared/", "data/characterList.txt"),
              (List{"assets/shared/data/characterList.txt", "mods/G/data/characterList.txt",
                    "mods/data/characterList.txt", "mods/G/data/characterList.txt"}));
    EXPECT_EQ(Mods::directoriesWithFile("assets/shared/", "data/characterList.txt", false),
              (List{"assets/shared/data/characterList.txt"}));
    // Merging skips blank lines and, by default, repeated ones. With true as the last argument
    // repeats stay: 3 lines from shared, 2 from G, 1 from mods and 2 from G again make 8.
    EXPECT_EQ(Mods::mergeAllTextsNamed("data/characterList.txt"),
              (List{"bf", "gf", "dad", "spooky", "root"}));
    EXPECT_EQ(Mods::mergeAllTextsNamed("data/characterList.txt", "shared", true),
              (List{"bf", "gf", "dad", "gf", "spooky", "root", "gf", "spooky"}));
    EXPECT_TRUE(Mods::directoriesWithFile("assets/shared/", "../../etc/passwd").empty());
}

TEST_F(ModsTest, AFolderAScriptAddsToTheIgnoredListIsNoMod) {
    makeDir("mods/A");
    makeDir("mods/extras");
    core::Value ignored =
        core::Reflect::getProperty(core::Type::resolveClass("backend.Mods"), "ignoreModFolders");
    ignored.push("extras");
    EXPECT_EQ(Mods::getModDirectories(), (List{"A"}));
    // The value is the game's own list and not a copy, so removing the entry makes extras a mod
    // again at the next call.
    ignored.asArray().items.pop_back();
    EXPECT_EQ(Mods::getModDirectories(), (List{"A", "extras"}));
}
