// The player's saves are the player's: a script reads and writes FlxG.save.data and flushes it,
// and keeps saves of its own below the game's save folder, but no road of either language
// erases, rebinds, replaces or overwrites the game's own files (the main save, the key bindings,
// their backups). Every case looks at the files in the game's save folder before and after, not
// only at what the script saw. And data a script nests a million deep in what the game saves
// never takes the game down: the save is refused whole and the files stay as they were.

#include "ScriptRunFixture.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/CoolUtil.hpp"
#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/util/FlxSave.hpp"
#include "support/ChildProcess.hpp"

#include <filesystem>
#include <map>

using core::Value;
using flixel::util::FlxSave;

namespace scripttest {
namespace {

namespace fs = std::filesystem;

// The test's own look at the save folder, which the running game would judge as content.
std::optional<std::string> savedText(const std::string& path) {
    core::ScriptSandbox::GameAccess look;
    return core::FileSystem::getContent(path);
}
bool savedExists(const std::string& path) {
    core::ScriptSandbox::GameAccess look;
    return core::FileSystem::exists(path);
}

class PlayerSavesTest : public ScriptRunFixture {
  protected:
    // The play state, with the main save and the key bindings written twice (so each has its
    // backup), as a player's machine has them.
    void start() {
        boot();
        ASSERT_TRUE(flixel::FlxG::save);
        ASSERT_TRUE(flixel::FlxG::save->bind("marvik", backend::CoolUtil::getSavePath()));
        ASSERT_TRUE(backend::ClientPrefs::saveSettings());
        ASSERT_TRUE(backend::ClientPrefs::saveSettings());
        own = FlxSave::root() + "/" + backend::CoolUtil::getSavePath();
        for (const char* file :
             {"/marvik.json", "/marvik.json.bak", "/controls_v3.json", "/controls_v3.json.bak"})
            ASSERT_TRUE(savedExists(own + file)) << file;
        startRunner();
    }

    // The game's own files: what lies in its save folder itself, with the whole text of each.
    std::map<std::string, std::string> ownFiles() const {
        std::map<std::string, std::string> out;
        for (const auto& entry : fs::directory_iterator(own))
            if (entry.is_regular_file())
                out[entry.path().filename().string()] =
                    savedText(entry.path().string()).value_or("");
        return out;
    }

    std::string own;
};

struct Road {
    const char* kind;
    bool inLua;
    std::string code;
    std::string seen;
};

TEST_F(PlayerSavesTest, NoScriptRoadErasesRebindsOrOverwritesTheGamesSaves) {
    start();
    const std::string scriptFolder = backend::CoolUtil::getSavePath() + "/quarvenginemods";
    const std::string newSave = "var s = new flixel.util.FlxSave(); ";
    const std::vector<Road> roads = {
        {"erase the main save", false, "flixel.FlxG.save.erase()", "false"},
        {"rebind the main save", false, "flixel.FlxG.save.bind('marvik', 'elsewhere')", "false"},
        {"close the main save", false, "flixel.FlxG.save.close()", "false"},
        {"destroy the main save", false, "flixel.FlxG.save.destroy(); flixel.FlxG.save.isBound", "true"},
        {"replace the main save's data", false,
         "flixel.FlxG.save.data = {}; flixel.FlxG.save.data.downScroll != null", "true"},
        {"bind the key bindings", false,
         newSave + "s.bind('controls_v3', backend.CoolUtil.getSavePath()); s.data.keyboard = 1; s.flush(); "
                   "s.erase(); s.path",
         scriptFolder},
        {"bind the main save as '.'", false, newSave + "s.bind('marvik', '.'); s.flush(); s.erase(); s.path",
         scriptFolder},
        {"bind the main save with no path", false, newSave + "s.bind('marvik'); s.erase(); s.path",
         scriptFolder},
        {"erase the main save from Lua", true, "return callMethodFromClass('flixel.FlxG', 'save.erase', {})",
         "false"},
        {"Lua save over the main save", true,
         "initSaveData('marvik', '.') setDataFromSave('marvik', 'downScroll', 'x') flushSaveData('marvik') "
         "eraseSaveData('marvik') return getDataFromSave('marvik', 'downScroll', 'none')",
         "none"},
        {"Lua save over the key bindings", true,
         "initSaveData('controls_v3', './') flushSaveData('controls_v3') eraseSaveData('controls_v3') return "
         "1",
         "1"},
        {"the main save handed to Lua", false,
         "states.PlayState.instance.modchartSaves.set('main', flixel.FlxG.save); 1", "1"},
        {"and erased there", true, "eraseSaveData('main') return 1", "1"},
    };
    const std::map<std::string, std::string> before = ownFiles();
    for (const Road& road : roads) {
        core::LogCapture log;
        const std::string seen = road.inLua ? runLua(road.code) : runHx(road.code);
        game.step();
        EXPECT_EQ(seen, road.seen) << road.kind;
        EXPECT_EQ(ownFiles(), before) << road.kind;
        EXPECT_EQ(flixel::FlxG::save->name, "marvik") << road.kind;
        EXPECT_EQ(flixel::FlxG::save->path, backend::CoolUtil::getSavePath()) << road.kind;
        EXPECT_TRUE(flixel::FlxG::save->data.has("downScroll")) << road.kind;
    }
    EXPECT_FALSE(play->modchartSaves.asMap().findText("marvik"));
    EXPECT_FALSE(play->modchartSaves.asMap().findText("controls_v3"));

    // What the Parts give scripts still works: the data's fields, written to disk by a flush.
    EXPECT_EQ(runHx("flixel.FlxG.save.data.mine = 5; flixel.FlxG.save.flush()"), "true");
    const std::string main = savedText(own + "/marvik.json").value_or("");
    EXPECT_NE(main.find("\"mine\":5"), std::string::npos);
    EXPECT_NE(main.find("\"downScroll\""), std::string::npos);
    EXPECT_EQ(ownFiles().at("controls_v3.json"), before.at("controls_v3.json"));
    EXPECT_EQ(ownFiles().at("controls_v3.json.bak"), before.at("controls_v3.json.bak"));
}

TEST_F(PlayerSavesTest, LuaSaveFoldersNestInsideTheSaveFolderButNeverClimbOrLeave) {
    start();
    EXPECT_EQ(
        runLua("initSaveData('ok', 'mymod/saves') setDataFromSave('ok', 'n', 'one') flushSaveData('ok') "
               "return getDataFromSave('ok', 'n')"),
        "one");
    EXPECT_EQ(savedText(own + "/mymod/saves/ok.json").value_or(""), "{\"n\":\"one\"}");

    const std::map<std::string, std::string> before = ownFiles();
    for (const std::string folder :
         {".", "./", "a/../b", "../x", "mymod/../..", "/tmp", "", "a//b", "a/./b"}) {
        runLua("initSaveData('refused', '" + folder +
               "') setDataFromSave('refused', 'n', 1) flushSaveData('refused')");
        const std::vector<std::string> shown = lines();
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown[2], "initSaveData: Invalid save name or folder: refused") << folder; // newest first
        EXPECT_FALSE(play->modchartSaves.asMap().findText("refused")) << folder;
    }
    EXPECT_EQ(ownFiles(), before);
}

// Depth counts arrays inside gameplaySettings (itself two levels into the save).
TEST_F(PlayerSavesTest, DataNestedAnyDepthInWhatTheGameSavesNeverTakesItDown) {
    start();
    const std::string mainFile = own + "/marvik.json";
    for (const int arrays : {197, 198, 199, 100000, 1000000})
        for (const bool achievements : {false, true}) {
            const std::string nest = "var a = [1]; for (i in 1..." + std::to_string(arrays) + ") a = [a]; ";
            const std::string code =
                achievements
                    ? nest + "backend.Achievements.variables.set('deep', a); backend.Achievements.save(); "
                             "flixel.FlxG.save.flush()"
                    : nest + "backend.ClientPrefs.data.gameplaySettings.set('deep', a); "
                             "backend.ClientPrefs.saveSettings(); 'alive'";
            const test::ChildOutcome child = test::runInChild([&] {
                const std::string before = savedText(mainFile).value_or("");
                const std::string seen = runHx(code);
                const bool kept = savedText(mainFile).value_or("") == before;
                FlxSave again;
                again.bind("marvik", backend::CoolUtil::getSavePath());
                const bool readable =
                    !savedExists(mainFile + ".corrupt-1") && again.data.has("downScroll");
                return seen + (kept ? " kept" : " written") + (readable ? " readable" : " lost");
            });
            const std::string where =
                std::to_string(arrays) + (achievements ? " in achievements" : " in settings");
            ASSERT_TRUE(child.exitedNormally) << where << ": signal " << child.signal;
            // The record, the map holding the arrays, then the arrays: 200 levels at most.
            const bool fits = arrays + 2 <= Value::maxDepth;
            EXPECT_EQ(child.text, std::string(achievements ? (fits ? "true" : "false") : "alive") +
                                      (fits ? " written" : " kept") + " readable")
                << where;
        }
}

} // namespace
} // namespace scripttest
