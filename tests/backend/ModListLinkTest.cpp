// A mod folder that is there but is not loaded (a link to a folder outside the game's, as a mod
// author links the mod they work on) keeps its line of the player's list, in its place and with its
// state, for when it can be loaded again; only folders that are gone drop. Nothing of the outside
// folder is opened meanwhile.

#include "BackendTestSupport.hpp"

#include "backend/Mods.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "states/ModsMenuState.hpp"
#include "states/ModsMenuTestSupport.hpp"
#include "support/Game.hpp"
#include "support/OutsideWatch.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using backend::Mods;
using List = std::vector<std::string>;

namespace {

namespace fs = std::filesystem;

// A mod folder outside the content root, with a pack that would make it global; the kernel reports
// every open or read of it.
class OutsideMod {
  public:
    OutsideMod() : kernel(withPack(dir)) {}
    bool opened() { return kernel.seen(); }

    test::TempDir dir;
    test::KernelOpens kernel;

  private:
    static std::string withPack(const test::TempDir& folder) {
        folder.write("pack.json", R"({"runsGlobally": true})");
        return folder.path();
    }
};

class ModListLinkTest : public backendtest::BackendTest {};

TEST_F(ModListLinkTest, AFolderThatIsThereButNotLoadedKeepsItsLine) {
    struct Case {
        const char* name;
        const char* list;
        const char* written;
        List all;
        const char* top;
    };
    const std::vector<Case> cases = {
        {"in the middle, disabled", "A|1\nExt|0\nB|1", "A|1\nExt|0\nB|1", {"A", "Ext", "B"}, "A"},
        {"first and enabled: passed over as the top mod",
         "Ext|1\nA|0\nB|1",
         "Ext|1\nA|0\nB|1",
         {"Ext", "A", "B"},
         "B"},
        {"beside a vanished folder, which drops",
         "Old|1\nExt|1\nA|1",
         "Ext|1\nA|1\nB|1",
         {"Ext", "A", "B"},
         "A"},
        {"not listed yet: not added", "A|1", "A|1\nB|1", {"A", "B"}, "A"},
    };
    OutsideMod outside;
    makeDir("mods/A");
    makeDir("mods/B");
    fs::create_directory_symlink(outside.dir.path(), root + "/mods/Ext");
    fs::create_directory_symlink(root + "/mods/nowhere", root + "/mods/Dead"); // a link to nothing: gone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("modsList.txt", std::string(c.list) + "\nDead|1");
        Mods::updatedOnState = false;
        core::LogCapture log;
        const backend::ModListRecord list = Mods::parseList();
        EXPECT_EQ(read("modsList.txt"), c.written);
        EXPECT_EQ(list.all, c.all);
        const bool listed = std::string(c.list).find("Ext") != std::string::npos;
        EXPECT_EQ(log.contains("keeping \"Ext\" without loading it"), listed);
        Mods::loadTopMod();
        EXPECT_EQ(Mods::currentModDirectory, c.top);
        // Not a mod the game loads: not among the folders, never global, its pack never read.
        EXPECT_EQ(Mods::getModDirectories(), (List{"A", "B"}));
        EXPECT_EQ(Mods::pushGlobalMods(), List{});
        EXPECT_FALSE(outside.opened());
    }
    // Back in reach, it loads where the player left it.
    fs::remove(root + "/mods/Ext");
    makeDir("mods/Ext");
    write("modsList.txt", "A|1\nExt|0\nB|1");
    Mods::updatedOnState = false;
    EXPECT_EQ(Mods::parseList().disabled, List{"Ext"});
    EXPECT_EQ(read("modsList.txt"), "A|1\nExt|0\nB|1");
}

TEST(ModsMenuLinkedFolder, TheMenusRewriteKeepsTheLineToo) {
    modstest::ModsGame bundled;
    OutsideMod outside;
    bundled.install({"a", "b"});
    fs::create_directory_symlink(outside.dir.path(), bundled.root.file("mods/Ext"));
    bundled.writeList("a|1\nExt|0\nb|1");
    bundled.open();
    EXPECT_EQ(bundled.menu().modsList.all, (List{"a", "Ext", "b"}));
    bundled.game.press(flixel::input::keyboard::FlxKey::ESCAPE);
    bundled.game.step();
    EXPECT_EQ(bundled.listFile(), "a|1\nExt|0\nb|1");
    EXPECT_FALSE(outside.opened());
    EXPECT_TRUE(fs::exists(outside.dir.file("pack.json")));
}

} // namespace
