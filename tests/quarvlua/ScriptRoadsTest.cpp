// The roads by which a script reached outside the game through something the game does later or
// on its own: a font kept for the draw, a save bound anywhere below the data folder, a mod's link
// the game follows, an asset read at the next frame start, a save dialog's suggested place; and
// the budgets that stop a script from taking the memory. Each case looks at the disk (a file
// outside and a listing before and after), and at every file the game opened outside meanwhile.

#include "ScriptRunFixture.hpp"

#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/util/FlxSave.hpp"
#include "platform/App.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/system/FileDialogs.hpp"
#include "platform/system/MemoryInfo.hpp"
#include "support/OutsideWatch.hpp"
#include "support/TempDir.hpp"

#include <algorithm>
#include <filesystem>

using core::Value;

namespace scripttest {
namespace {

namespace fs = std::filesystem;

using test::listing;

// One way of a road: code in either language ("" when the road has no such way), what the script
// must see ("@O" stands for the folder outside, in the code as in the answer), and then a frame.
struct Case {
    const char* kind;
    std::string lua, hx;
    std::string seen;   // "~" first: contains what follows
    std::string luaSeen = {}; // when Lua shows it otherwise (nil for null)
};

// A save file as it lies on disk (saves are not content: the test's own look, not the game's).
std::string saved(const std::string& path) {
    core::ScriptSandbox::GameAccess look;
    return core::FileSystem::getContent(path).value_or("");
}

std::string withOutside(std::string text, const std::string& outside) {
    for (std::size_t at = text.find("@O"); at != std::string::npos; at = text.find("@O", at + outside.size()))
        text.replace(at, 2, outside);
    return text;
}

class ScriptRoadsTest : public ScriptRunFixture {
  protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        sentinel = outside.write("sentinel.txt", "keep");
        outsideReal = fs::canonical(outside.path()).string() + "/";
    }
    void TearDown() override {
        core::ScriptSandbox::setOpenWatcher({});
        ScriptRunFixture::TearDown();
    }

    void start() {
        boot();
        startRunner();
        watchOutside();
    }
    // Counts what the game opens below the outside folder from now on, in script calls or not.
    void watchOutside() {
        core::ScriptSandbox::setOpenWatcher([this](const std::string& disk, bool allowed) {
            std::error_code ec;
            if (allowed && fs::weakly_canonical(disk, ec).string().starts_with(outsideReal))
                openedOutside.push_back(disk);
        });
    }

    // Runs each way of each case, a frame after it, and checks what was seen and that nothing
    // outside was opened, changed or made.
    void road(const std::vector<Case>& cases, const std::string& watched) {
        const std::vector<std::string> before = listing(watched);
        for (const Case& c : cases)
            for (const bool inLua : {true, false}) {
                const std::string code = withOutside(inLua ? c.lua : c.hx, outside.path());
                if (code.empty()) continue;
                const std::string seen = inLua ? runLua(code) : runHx(code);
                game.step();
                game.step();
                const std::string where = std::string(c.kind) + (inLua ? " (Lua): " : " (HScript): ") + code;
                const std::string expected =
                    withOutside(inLua && !c.luaSeen.empty() ? c.luaSeen : c.seen, outside.path());
                if (expected.starts_with("~"))
                    EXPECT_NE(seen.find(expected.substr(1)), std::string::npos) << where << ": " << seen;
                else
                    EXPECT_EQ(seen, expected) << where;
                EXPECT_TRUE(openedOutside.empty()) << where << ": opened " << openedOutside.front();
                openedOutside.clear();
                EXPECT_EQ(listing(watched), before) << where;
            }
        const std::vector<std::string> now = listing(outside.path() + "/");
        EXPECT_NE(std::find(now.begin(), now.end(), "sentinel.txt=keep"), now.end());
    }

    test::TempDir outside;
    std::string sentinel, outsideReal;
    std::vector<std::string> openedOutside;
};

TEST_F(ScriptRoadsTest, AFontAScriptMayNotReadIsNotKeptForTheDraw) {
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", outside.path() + "/x.ttf");
    start();
    const std::string text = "makeLuaText('t', 'abc', 200, 0, 0) addLuaText('t') ";
    const std::string hxText = "var t = new flixel.text.FlxText(0, 0, 200, 'abc'); game.add(t); ";
    const std::string vcr = "assets/fonts/vcr.ttf"; // a Lua text's own font
    road({{"field", text + "pcall(setProperty, 't.font', '@O/x.ttf') return getProperty('t.font')",
           hxText + "try { t.font = '@O/x.ttf'; } catch (e:Dynamic) {} t.font", "", vcr},
          {"climb", text + "pcall(setProperty, 't.font', '../../../../../../../../../../@O/x.ttf') return "
                           "getProperty('t.font')",
           hxText + "try { t.font = '../../../../../../../../../../@O/x.ttf'; } catch (e:Dynamic) {} t.font", "", vcr},
          {"format", "",
           hxText + "try { t.setFormat('@O/x.ttf', 20); } catch (e:Dynamic) {} t.font + ' ' + t.size", " 20"},
          {"host function", text + "setTextFont('t', '../../../../../../../../../../@O/x.ttf') return "
                                   "getProperty('t.font')",
           "", ""},
          {"error", "", "var t = new flixel.text.FlxText(0, 0, 200, 'abc'); t.font = '@O/x.ttf'; 1",
           "~Permission denied"},
          {"allowed", text + "setProperty('t.font', 'mods/fonts/own.ttf') return getProperty('t.font')",
           hxText + "t.font = 'mods/fonts/own.ttf'; t.font", "mods/fonts/own.ttf"}},
         outside.path());
}

TEST_F(ScriptRoadsTest, ASaveAScriptBindsLivesInTheGamesSaveFolder) {
    const std::string data = flixel::util::FlxSave::root();
    const std::string other = data + "/otherapp";
    fs::create_directories(other);
    for (const char* name : {"secret", "victim"}) {
        FILE* f = std::fopen((other + "/" + name + ".json").c_str(), "w");
        std::fputs("{\"k\": \"secret\"}", f);
        std::fclose(f);
    }
    start();
    const std::string ours = data + "/Tolvane_ZELQ_BRV/ZELQ-Brimvale/";
    const std::string hxSave = "var s = new flixel.util.FlxSave(); ";
    int made = 0;
    auto luaSave = [&made](const std::string& name, const std::string& path, const std::string& then) {
        const std::string var = "'s" + std::to_string(++made);
        return "createInstance(" + var + "', 'flixel.util.FlxSave', {}) callMethod(" + var + ".bind', {'" + name +
               "', '" + path + "'}) " + withOutside(then, var) + " return getProperty(" + var + ".data.k')";
    };
    // The other program's saves, named by a climb, an absolute path, or a path under the data folder.
    road({{"climb", luaSave("secret", "../otherapp", "callMethod(@O.flush', {}) callMethod(@O.erase', {})"),
           hxSave + "s.bind('secret', '../otherapp'); s.flush(); s.erase(); s.data", "null", "nil"},
          {"climb after a folder", "",
           hxSave + "s.bind('secret', 'Tolvane_ZELQ_BRV/../../otherapp'); s.flush(); s.data", "null"},
          {"absolute", luaSave("victim", other, "callMethod(@O.erase', {})"),
           hxSave + "s.bind('victim', '" + other + "'); s.erase(); s.data", "null", "nil"},
          {"data folder path", luaSave("secret", "otherapp", "setProperty(@O.data.k', 'mine') callMethod(@O.flush', {})"),
           hxSave + "s.bind('victim', 'otherapp'); s.erase(); s.data.k", "null", "mine"}},
         other);
    // The path named a folder inside the game's own.
    EXPECT_EQ(saved(ours + "otherapp/secret.json"), "{\"k\":\"mine\"}");
    EXPECT_EQ(listing(other), (std::vector<std::string>{"/secret.json={\"k\": \"secret\"}",
                                                        "/victim.json={\"k\": \"secret\"}"}));
    // The game's own folder, named as the game names it, and the named saves of Lua scripts.
    EXPECT_EQ(runHx("var s = new flixel.util.FlxSave(); s.bind('own', backend.CoolUtil.getSavePath() + '/x'); "
                    "s.data.n = 1; s.flush(); s.path"),
              "Tolvane_ZELQ_BRV/ZELQ-Brimvale/x");
    EXPECT_TRUE(fs::exists(ours + "x/own.json"));
    runLua("initSaveData('named') setDataFromSave('named', 'n', 'two') flushSaveData('named')");
    EXPECT_EQ(saved(ours + "quarvenginemods/named.json"), "{\"n\":\"two\"}");
}

TEST_F(ScriptRoadsTest, AModsLinkOutsideReadsAsMissingForTheGameToo) {
    const std::string picture = outside.path() + "/red.png";
    std::vector<std::uint8_t> red(600 * 20 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) {
        red[i] = 0x12;
        red[i + 1] = 0x34;
        red[i + 2] = 0x56;
        red[i + 3] = 0xFF;
    }
    ASSERT_TRUE(platform::Image::savePng(picture, 600, 20, red.data()));
    fs::remove(content.file("mods/images/healthBar.png"));
    fs::create_symlink(picture, content.file("mods/images/healthBar.png"));
    fs::create_directory_symlink(outside.path(), content.file("mods/elsewhere"));
    core::LogCapture log;
    watchOutside();
    start();
    const std::string red56 = std::to_string(0xFF123456u);
    road({{"HUD", "", "game.healthBar.bg.pixels == null ? 0 : game.healthBar.bg.pixels.getPixel32(1, 1) == " +
                          red56,
           "false"},
          {"image cache", "makeLuaSprite('x', 'healthBar') addLuaSprite('x') return getPixelColor('x', 1, 1) == " +
                              std::to_string(0x123456) + " or getPixelColor('x', 1, 1) == " +
                              std::to_string(0xFF123456u),
           "", "false"},
          {"a mod folder that is a link", "return checkFileExists('elsewhere/sentinel.txt')",
           "sys.FileSystem.exists('mods/elsewhere/sentinel.txt')", "~Permission denied", "false"}},
         outside.path());
    // The game's own loads, outside any script call.
    EXPECT_FALSE(core::FileSystem::exists(content.file("mods/images/healthBar.png")));
    EXPECT_FALSE(core::FileSystem::getBytes(content.file("mods/images/healthBar.png")));
    EXPECT_TRUE(platform::Image::load(content.file("mods/images/healthBar.png")).empty());
    EXPECT_TRUE(core::FileSystem::readDirectory(content.file("mods/elsewhere")).empty());
    EXPECT_FALSE(core::FileSystem::getContent(content.file("mods/elsewhere/sentinel.txt")));
    EXPECT_NE(log.contains("leads outside the game's folder"), false);
    EXPECT_TRUE(openedOutside.empty()) << openedOutside.front();
}

TEST_F(ScriptRoadsTest, AnAssetReadForAScriptAtTheNextFrameIsJudgedThen) {
    content.write("assets/shared/data/ok.txt", "inside");
    fs::create_symlink(sentinel, content.file("assets/shared/data/leak.txt"));
    content.write("manifest/default.json", R"({"name": "default", "rootPath": "./", "assets": [
        {"id": "assets/shared/data/leak.txt", "path": "assets/shared/data/leak.txt", "type": "TEXT"},
        {"id": "assets/shared/data/ok.txt", "path": "assets/shared/data/ok.txt", "type": "TEXT"}]})");
    start();
    ASSERT_TRUE(openfl::utils::Assets::loadLibrarySync("default"));
    const std::string load = "openfl.utils.Assets.loadText('assets/shared/data/";
    road({{"deferred", "callMethodFromClass('openfl.utils.Assets', 'loadText', {'assets/shared/data/leak.txt'})",
           load + "leak.txt').onComplete(function(t) record(t)); 1", "~"},
          {"now", "return callMethodFromClass('openfl.utils.Assets', 'getText', {'assets/shared/data/leak.txt'})",
           "openfl.utils.Assets.getText('assets/shared/data/leak.txt')", "~"},
          {"allowed", "", load + "ok.txt').onComplete(function(t) record(t)); 1", "1"}},
         outside.path());
    EXPECT_EQ(calls, std::vector<std::string>{"inside"});
    // The game's own read of the same entry is not a script's.
    EXPECT_EQ(openfl::utils::Assets::getText("assets/shared/data/leak.txt").value_or(""), "keep");
}

TEST_F(ScriptRoadsTest, AScriptsSaveDialogSuggestsOnlyAName) {
    start();
    auto& dialogs = static_cast<platform::ScriptedFileDialogs&>(game.game().app().fileDialogs());
    auto lastSuggested = [&] { return dialogs.requests().empty() ? "" : dialogs.requests().back().suggestedName; };
    // The player picks nothing: what a press of Save would write there is not at stake here.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"@O/.bashrc", ".bashrc"}, {"../../.bashrc", ".bashrc"}, {"..", ""}, {"song.json", "song.json"}};
    int made = 0;
    for (const auto& [name, suggested] : cases) {
        const std::string var = "'f" + std::to_string(++made);
        dialogs.scriptCancel();
        road({{"save", "createInstance(" + var + "', 'openfl.net.FileReference', {}) callMethod(" + var +
                           ".save', {'echo mod', '" + name + "'}) return 1",
               "", "1"}},
             outside.path());
        EXPECT_EQ(lastSuggested(), suggested) << name << " (Lua)";
        dialogs.scriptCancel();
        road({{"save", "", "new openfl.net.FileReference().save('echo mod', '" + name + "'); 1", "1"}},
             outside.path());
        EXPECT_EQ(lastSuggested(), suggested) << name << " (HScript)";
    }
    // The game's own dialogs (the editors') suggest what they are given.
    auto ref = core::make<openfl::net::FileReference>();
    dialogs.scriptCancel();
    ref->save("x", outside.path() + "/chart.json");
    EXPECT_EQ(lastSuggested(), outside.path() + "/chart.json");
}

TEST_F(ScriptRoadsTest, PicturesScriptsMakeShareABudget) {
    start();
    const platform::ProcMemoryInfo memory;
    const std::uint64_t before = memory.residentBytes();
    constexpr std::size_t budget = core::ScriptSandbox::pictureBudget;
    const std::size_t already = core::ScriptSandbox::pictureBytes();
    // Sides of 16,384 pixels, each of another colour: the first takes the whole budget, the other
    // three are refused.
    int refused = 0;
    for (const char* colour : {"FF0000", "00FF00", "0000FF", "FFFF00"}) {
        const std::string name = std::string("big") + colour;
        if (runLua("makeLuaSprite('" + name + "') return select(2, pcall(makeGraphic, '" + name + "', 16384, 16384, '" +
                   colour + "'))")
                .find("pictures scripts made past") != std::string::npos)
            ++refused;
    }
    EXPECT_EQ(refused, already == 0 ? 3 : 4);
    EXPECT_LT(memory.residentBytes(), before + budget + (200u << 20));
    // Once the big one is gone, the bitmaps HScript makes share what it gave back.
    runLua("removeLuaSprite('bigFF0000', true)");
    EXPECT_EQ(runHx("var kept = []; var error = ''; for (i in 0...5) { try { kept.push(new "
                    "openfl.display.BitmapData(8192, 8192, true, 0xFF000000 + i)); } catch (e:Dynamic) { error "
                    "= '' + e; } } game.variables.set('kept', kept); kept.length + ' ' + (error.indexOf('past') "
                    ">= 0)"),
              already == 0 ? "4 true" : "3 true");
    EXPECT_LE(core::ScriptSandbox::pictureBytes(), budget);
    EXPECT_LT(memory.residentBytes(), before + budget + (200u << 20));
    // Freed pictures give their share back.
    EXPECT_EQ(runHx("for (b in game.variables.get('kept')) b.dispose(); game.variables.remove('kept'); "
                    "new openfl.display.BitmapData(8192, 8192).width"),
              "8192");
    EXPECT_EQ(runLua("makeLuaSprite('mid') makeGraphic('mid', 8192, 8192, 'FF00FF') return getProperty('mid.width')"),
              "8192");
    EXPECT_LT(memory.residentBytes(), before + budget + (200u << 20));
}

TEST_F(ScriptRoadsTest, ASaveLargerThanTheCapIsNotWrittenAndTheOldOneStays) {
    start();
    ASSERT_TRUE(flixel::FlxG::save);
    flixel::util::FlxSave& save = *flixel::FlxG::save;
    ASSERT_TRUE(save.bind("capped", "Tolvane_ZELQ_BRV/ZELQ-Brimvale"));
    save.data.set("score", Value(1));
    ASSERT_TRUE(save.flush());
    const std::string file = save.filePath();
    const std::vector<std::string> before = listing(flixel::util::FlxSave::root());
    core::LogCapture log;
    // 24 MiB in three texts: from each language, the game's own save and a script's named one.
    runHx("var s = 'x'; for (i in 0...23) s += s; flixel.FlxG.save.data.big = [s, s + 'a', s + 'b']; "
          "flixel.FlxG.save.flush()");
    runLua("local s = string.rep('y', 8 * 1024 * 1024) initSaveData('capped') for i = 1, 3 do "
           "setDataFromSave('capped', 'k' .. i, s .. i) end flushSaveData('capped')");
    ASSERT_GT(save.data.find("big")->at(0).asString().size(), 8000000u);
    EXPECT_FALSE(save.flush());
    EXPECT_EQ(listing(flixel::util::FlxSave::root()), before);
    EXPECT_EQ(saved(file).substr(0, 40), "{\"score\":1}");
    EXPECT_NE(log.contains("is larger than 16 MiB; not written"), false);
    // A save under the cap is written again.
    save.data = Value::object({{"score", Value(2)}});
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(saved(file), "{\"score\":2}");
}

} // namespace
} // namespace scripttest
