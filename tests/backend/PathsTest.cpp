/*
 * Checks how Paths turns a name into a file and how it caches the images and sounds behind it.
 * Lookups go through the mod folders, then the base game's files and the asset layer, and a joined
 * path that leaves its folder resolves to nothing. Loaded assets are tracked by path, and
 * localTrackedAssets notes what was used since the last clearing. clearStoredMemory starts a new
 * round of use and clearUnusedMemory then drops the images not used in it, so tests call them in
 * that order. Scripts reach the same functions and lists by name.
 */
#include "BackendTestSupport.hpp"

#include "backend/AnimateAtlasTarget.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Mods.hpp"
#include "backend/Paths.hpp"
#include "core/FileSystem.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/utils/Assets.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"

#include <algorithm>
#include <filesystem>

using backend::Mods;
using backend::Paths;
using backendtest::BackendTest;

namespace {

class PathsTest : public BackendTest {
  protected:
    // Tells how often a key stands in the list of assets used since the last clearing, where
    // repeated use must not add it again.
    int count(const std::string& key) const {
        const std::vector<std::string> local = Paths::localTrackedAssets.toVector();
        return int(std::count(local.begin(), local.end(), key));
    }
};

// Stands in for a sprite and keeps what loadAnimateAtlas hands over, so the chosen picture and
// both texts can be compared. The load counter reveals a second delivery.
struct RecordingAtlas : backend::AnimateAtlasTarget {
    core::Ref<flixel::graphics::FlxGraphic> graphic;
    std::string spriteJson, animationJson;
    int loads = 0;
    void loadAtlasEx(const core::Ref<flixel::graphics::FlxGraphic>& g, const std::string& sprite,
                     const std::string& animation) override {
        graphic = g;
        spriteJson = sprite;
        animationJson = animation;
        ++loads;
    }
};

} // namespace

TEST_F(PathsTest, ModFoldersTryTheCurrentModThenGlobalModsThenModsItself) {
    // Nothing is there yet: the answer is then the path directly under mods, not an empty string,
    // so callers still have to test whether it exists.
    EXPECT_EQ(Paths::modFolders("data/x.json"), "mods/data/x.json");
    write("mods/B/data/x.json", "b");
    write("mods/C/data/x.json", "c");
    // A is current but has no such file, so the search moves on to the global mods and takes B,
    // the first of them. Once A has a copy, it wins.
    Mods::currentModDirectory = "A";
    Mods::globalMods = {"B", "C"};
    EXPECT_EQ(Paths::modFolders("data/x.json"), "mods/B/data/x.json");
    write("mods/A/data/x.json", "a");
    EXPECT_EQ(Paths::modFolders("data/x.json"), "mods/A/data/x.json");
    EXPECT_EQ(Paths::modsImages("menuBG"), "mods/images/menuBG.png");
}

TEST_F(PathsTest, FileExistsLooksInModsThenOnlyThroughTheAssetLayer) {
    write("assets/shared/data/base.txt", "on disk only");
    // The file is on disk, but outside the mods only registered assets count, so it is not found
    // until the next line registers it.
    EXPECT_FALSE(Paths::fileExists("data/base.txt", "TEXT"));
    registerAssets("default", {"assets/shared/data/base.txt"});
    EXPECT_TRUE(Paths::fileExists("data/base.txt", "TEXT"));
    EXPECT_TRUE(Paths::fileExists("data/base.txt", "IMAGE")); // the asset test takes any type

    write("mods/G/data/g.txt", "g");
    write("mods/Cur/data/c.txt", "c");
    write("mods/data/root.txt", "r");
    Mods::globalMods = {"G"};
    EXPECT_TRUE(Paths::fileExists("data/g.txt", "TEXT"));
    EXPECT_TRUE(Paths::fileExists("data/root.txt", "TEXT"));
    // Cur is neither current nor global at this point, so its files are invisible.
    EXPECT_FALSE(Paths::fileExists("data/c.txt", "TEXT"));
    Mods::currentModDirectory = "Cur";
    EXPECT_TRUE(Paths::fileExists("data/c.txt", "TEXT"));
    // The last argument leaves the mods out of the search.
    EXPECT_FALSE(Paths::fileExists("data/c.txt", "TEXT", true));
}

TEST_F(PathsTest, GetPathNamesLibrariesLevelsAndModCopies) {
    // Most libraries put their name and a colon before the path; shared is the exception and gives
    // a plain path.
    EXPECT_EQ(Paths::getPath("x.ogg", "SOUND", "songs"), "songs:assets/songs/x.ogg");
    EXPECT_EQ(Paths::getPath("x.ogg", "SOUND", "shared"), "assets/shared/x.ogg");
    EXPECT_EQ(Paths::getLibraryPathForce("a.png", "week_assets", "week3"), "week_assets:assets/week3/a.png");
    EXPECT_EQ(Paths::json("intro"), "assets/shared/data/intro.json");

    registerAssets("week_assets", {"assets/week2/images/bg.png"});
    // The level is stored in lower case. It is searched before shared, but only a registered file
    // counts: bg.png is found in week2, and other.png falls back to shared.
    Paths::setCurrentLevel("Week2");
    EXPECT_EQ(Paths::currentLevel, "week2");
    EXPECT_EQ(Paths::getPath("images/bg.png", "IMAGE"), "week_assets:assets/week2/images/bg.png");
    EXPECT_EQ(Paths::getPath("images/other.png", "IMAGE"), "assets/shared/images/other.png");
    // With shared as the level, the week folder is no longer searched, although bg.png is still
    // registered there.
    Paths::setCurrentLevel("shared");
    EXPECT_EQ(Paths::getPath("images/bg.png", "IMAGE"), "assets/shared/images/bg.png");

    write("mods/images/x.png", "png");
    // getPath looks at mod copies only when the fourth argument asks for it; video and font below
    // look there by themselves.
    EXPECT_EQ(Paths::getPath("images/x.png", "IMAGE"), "assets/shared/images/x.png");
    EXPECT_EQ(Paths::getPath("images/x.png", "IMAGE", "", true), "mods/images/x.png");
    EXPECT_EQ(Paths::video("intro"), "assets/videos/intro.mp4");
    write("mods/fonts/vcr.ttf", "font");
    EXPECT_EQ(Paths::font("vcr.ttf"), "mods/fonts/vcr.ttf");
}

TEST_F(PathsTest, SongNamesBecomeFolderNames) {
    struct Case {
        const char *name, *path;
    } cases[] = {
        {"My Song", "my-song"},
        {"A:B:C", "a-b:c"},
        {"What?!", "what!"},
        {"", ""},
        {"Who? What?", "who-what?"},
        {"Vorn Hal", "vorn-hal"},
        {"Hollowmere-Normal", "hollowmere-normal"},
        {"Rock & Roll.", "rock---roll"},
    };
    // Spaces become dashes throughout, but of the other special characters only the first of each
    // group is handled. In "A:B:C" the first colon turns into a dash and the second stays; in
    // "What?!" the question mark goes and the exclamation mark stays. "Rock & Roll." gets three
    // dashes, two from the spaces and one from the ampersand.
    for (const auto& c : cases)
        EXPECT_EQ(Paths::formatToSongPath(c.name), c.path) << c.name;
}

TEST_F(PathsTest, TextFromFileTriesModsSharedFilesThenTheAssetLayer) {
    EXPECT_FALSE(Paths::getTextFromFile("data/none.txt").has_value());
    write("assets/shared/data/a.txt", "shared");
    EXPECT_EQ(Paths::getTextFromFile("data/a.txt"), "shared");
    write("mods/data/a.txt", "mod");
    EXPECT_EQ(Paths::getTextFromFile("data/a.txt"), "mod");
    EXPECT_EQ(Paths::getTextFromFile("data/a.txt", true), "shared");
    write("assets/week1/data/lvl.txt", "level text");
    // A level's text is read through the asset layer, so it needs both the registration and the
    // current level.
    registerAssets("week_assets", {"assets/week1/data/lvl.txt"});
    Paths::setCurrentLevel("week1");
    EXPECT_EQ(Paths::getTextFromFile("data/lvl.txt"), "level text");
    write("assets/shared/data/empty.txt", "");
    // An empty file gives an empty text, which must stay distinct from the missing result of a
    // file that is not there.
    EXPECT_EQ(Paths::getTextFromFile("data/empty.txt"), "");
}

TEST_F(PathsTest, NamesThatLeaveTheirFolderResolveToNothing) {
    write("secret.txt", "outside assets and mods");
    write("mods/A/data/inside.txt", "ok");
    write("mods/data/inside.txt", "root");
    // The zero byte is added as a character because a plain literal would end at it. File
    // functions that take C strings would stop there too and see only "data/x".
    std::string nul = std::string("data/x") + '\0' + ".txt";
    // From assets/shared, the first two names lead exactly to secret.txt, so a file really is
    // there to be refused. The third climbs above the root.
    const std::string bad[] = {"../../secret.txt", "data/../../../secret.txt", "../../../secret.txt", nul};
    core::LogCapture log;
    for (const std::string& name : bad) {
        EXPECT_EQ(Paths::modFolders(name), "") << name;
        EXPECT_EQ(Paths::getPath(name), "") << name;
        EXPECT_EQ(Paths::mods(name), "") << name;
        EXPECT_FALSE(Paths::fileExists(name, "TEXT")) << name;
        EXPECT_FALSE(Paths::getTextFromFile(name).has_value()) << name;
        EXPECT_FALSE(Paths::image(name)) << name;
        EXPECT_FALSE(Paths::sound(name)) << name;
    }
    EXPECT_EQ(Paths::video("../../x"), "");
    EXPECT_EQ(Paths::font("../../x"), "");
    EXPECT_TRUE(log.contains("leaves its folder"));
    // A ".." that stays inside is an ordinary name.
    EXPECT_EQ(Paths::getTextFromFile("data/../data/inside.txt"), "root");
    // A current mod named by content is checked as well.
    Mods::currentModDirectory = "../..";
    // The current mod is skipped since it leads out of mods, but the search goes on and still
    // finds the copy directly in mods.
    EXPECT_EQ(Paths::modFolders("data/inside.txt"), "mods/data/inside.txt");
    Mods::currentModDirectory = "A";
    EXPECT_EQ(Paths::modFolders("data/inside.txt"), "mods/A/data/inside.txt");
}

TEST_F(PathsTest, ANameIsJudgedByTheJoinedPathSoClimbsAndSlashesThatStayInsideResolve) {
    // The size of 3 by 3 identifies this picture when it is loaded through a name that climbs out
    // of images.
    writePng("mods/achievements/x.png", 3, 3);
    writePng("mods/images/other.png"); // the folders a name climbs out of are there, as in a real mod
    write("assets/fonts/a.ttf", "f");
    write("mods/data/slash.txt", "slash");
    write("assets/shared/data/base.txt", "base");
    write("mods/videos/clip.mp4", "v");
    core::LogCapture log;
    auto modImage = Paths::image("../achievements/x");
    ASSERT_TRUE(modImage);
    EXPECT_EQ(modImage->width(), 3);
    // The path comes back as joined, with the climb still in it, and is not shortened to
    // mods/videos/clip.mp4. Cache keys and comparisons see this longer form.
    EXPECT_EQ(Paths::video("../videos/clip"), "mods/videos/../videos/clip.mp4");
    EXPECT_EQ(Paths::font("../fonts/a.ttf"), "assets/fonts/../fonts/a.ttf");

    write("mods/atlases/hero/spritemap.json", "{\"map\":0}");
    writePng("mods/atlases/hero/spritemap.png");
    write("mods/atlases/hero/Animation.json", "{\"AN\":{}}");
    RecordingAtlas atlas;
    // The same rule has to hold for the sprite map, its picture and the animation text, which are
    // three separate lookups.
    Paths::loadAnimateAtlas(atlas, "../atlases/hero");
    ASSERT_TRUE(atlas.graphic);
    EXPECT_EQ(atlas.spriteJson, "{\"map\":0}");
    EXPECT_EQ(atlas.animationJson, "{\"AN\":{}}");

    // A leading "/" stays in place: the name is still joined after its folder.
    EXPECT_EQ(Paths::modFolders("/data/slash.txt"), "mods//data/slash.txt");
    EXPECT_EQ(Paths::getPath("/data/base.txt"), "assets/shared//data/base.txt");
    EXPECT_EQ(Paths::getTextFromFile("/data/slash.txt"), "slash");
    EXPECT_EQ(Paths::getTextFromFile("/data/base.txt"), "base");
    EXPECT_TRUE(Paths::fileExists("/data/slash.txt", "TEXT"));
    EXPECT_FALSE(log.contains("leaves its folder"));
}

TEST_F(PathsTest, CacheBitmapReadsOnlyUnderTheContentRoot) {
    writePng("assets/x.png", 3, 3);
    writePng("mods/x.png", 5, 5);
    const std::string root = flixel::system::ContentRoot::get();
    ASSERT_FALSE(root.empty());
    // The name of the root folder is needed to build a path that leaves the root and comes back to
    // an existing file.
    const std::string rootName = std::filesystem::path(root).filename().string();
    struct Case {
        std::string file;
        int width; // 0: refused
    };
    // The two pictures differ in width, 3 and 5, so the result shows which one was read. A path is
    // refused for its form even when it ends at a real file, as the last two rows do.
    const Case cases[] = {
        {"assets/x.png", 3},
        {"./mods/x.png", 5},
        {"mods/../assets/x.png", 3},
        {"../x.png", 0},
        {"/etc/x.png", 0},
        {root + "/assets/x.png", 0},                       // absolute, though the file is there
        {"assets/../../" + rootName + "/assets/x.png", 0}, // out of the root and back in
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps an earlier refusal from counting for the next path.
        core::LogCapture log;
        auto graphic = Paths::cacheBitmap(c.file);
        EXPECT_EQ(graphic ? graphic->width() : 0, c.width) << c.file;
        EXPECT_EQ(log.contains("leaves its folder"), c.width == 0) << c.file;
        if (c.width == 0) {
            // A refused file must not leave its key in either list, or later lookups would treat
            // it as loaded.
            EXPECT_EQ(count(c.file), 0) << c.file;
            EXPECT_FALSE(Paths::currentTrackedAssets.exists(c.file)) << c.file;
        }
    }
    // A given bitmap is not cached under a key that leaves the root either.
    auto bitmap = core::make<openfl::display::BitmapData>(2, 2);
    EXPECT_FALSE(Paths::cacheBitmap("../y.png", bitmap));
    EXPECT_TRUE(Paths::cacheBitmap("images/y.png", bitmap));

    // Scripts reach the same check.
    core::LogCapture log;
    core::Value file[] = {core::Value("/etc/x.png")};
    EXPECT_TRUE(core::ClassInfo::find("backend.Paths")->staticMember("cacheBitmap")->call(file).isNull());
    EXPECT_TRUE(log.contains("Refusing the image file \"/etc/x.png\""));
}

TEST_F(PathsTest, ImagesAreCachedOncePerKeyAndModCopiesWin) {
    writePng("assets/shared/images/x.png");
    // The base image has to be registered, since it is looked up through the asset layer and not
    // on disk.
    registerAssets("default", {"assets/shared/images/x.png"});
    auto first = Paths::image("x");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->key, "assets/shared/images/x.png");
    EXPECT_EQ(Paths::image("x").get(), first.get());
    EXPECT_EQ(count("assets/shared/images/x.png"), 1); // once while in use, however often asked for
    // Asked for again, as every popup of a song asks, the key is answered without the disk.
    const std::uint64_t looks = core::FileSystem::lookCount();
    // The same object must come back with an unchanged count of disk lookups; the count would
    // expose a search that runs before the cache is asked.
    EXPECT_EQ(Paths::image("x").get(), first.get());
    EXPECT_EQ(core::FileSystem::lookCount(), looks);
    // Both flags keep Flixel from freeing the graphic on a state switch or when its last user
    // goes; the clearing functions decide that instead.
    EXPECT_TRUE(first->persist);
    EXPECT_FALSE(first->destroyOnNoUse);
    EXPECT_EQ(flixel::system::frontEnds::BitmapFrontEnd::instance().get(first->key).get(), first.get());

    writePng("mods/Mine/images/x.png", 4, 4);
    // The cached base image must not answer any more. Keys are full paths, so the mod's copy gets
    // its own entry and the width of 4 proves which picture it is.
    Mods::currentModDirectory = "Mine";
    auto modded = Paths::image("x");
    ASSERT_TRUE(modded);
    EXPECT_EQ(modded->key, "mods/Mine/images/x.png");
    EXPECT_EQ(modded->width(), 4);
    // A global mod a script turns on is seen at the next lookup too.
    writePng("mods/G/images/x.png", 6, 6);
    Mods::currentModDirectory = "";
    core::Reflect::setProperty(core::Type::resolveClass("backend.Mods"), "globalMods",
                               core::Value::array({"G"}));
    ASSERT_TRUE(Paths::image("x"));
    EXPECT_EQ(Paths::image("x")->key, "mods/G/images/x.png");

    core::LogCapture log;
    EXPECT_FALSE(Paths::image("nowhere"));
    EXPECT_TRUE(log.contains("oh no its returning null NOOOO (assets/shared/images/nowhere.png)"));
    // The log names the path that was tried last, here with its library prefix.
    EXPECT_FALSE(Paths::image("nowhere", "songs"));
    EXPECT_TRUE(log.contains("(songs:assets/songs/images/nowhere.png)"));
}

TEST_F(PathsTest, GpuCachingWithoutAGraphicsContextKeepsTheCpuImage) {
    writePng("mods/images/gpu.png", 2, 2, 0xFF00FF00u);
    // The preference is on but there is no renderer to upload to. Dropping the memory copy now
    // would lose the picture, so it must stay readable.
    backend::ClientPrefs::data->cacheOnGPU = true;
    auto graphic = Paths::image("gpu");
    ASSERT_TRUE(graphic);
    EXPECT_TRUE(graphic->bitmap->readable());
    EXPECT_EQ(graphic->bitmap->getPixel32(1, 1), 0xFF00FF00u);
}

TEST_F(PathsTest, SparrowAtlasReadsTheModDescription) {
    writePng("mods/images/atlas.png", 8, 4);
    write("mods/images/atlas.xml",
          "<TextureAtlas imagePath=\"atlas.png\"><SubTexture name=\"idle0000\" x=\"0\" y=\"0\" width=\"4\" "
          "height=\"4\"/>"
          "<SubTexture name=\"idle0001\" x=\"4\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>");
    auto frames = Paths::getSparrowAtlas("atlas");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->frames.size(), 2u);
    auto picked = Paths::getAtlas("atlas");
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->frames.size(), 2u);
    // The sheet is read once while its picture stays cached; a cleared cache reads it anew.
    const std::uint64_t looks = core::FileSystem::lookCount();
    // Getting the same frames back with no new disk lookup shows that neither the picture nor its
    // description was read again.
    EXPECT_EQ(Paths::getSparrowAtlas("atlas").get(), frames.get());
    EXPECT_EQ(core::FileSystem::lookCount(), looks);
    // One clearing is not enough: the first only ends the round in which the picture was used, and
    // the second then removes it. After that the lookup count has to rise.
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    auto again = Paths::getSparrowAtlas("atlas");
    ASSERT_TRUE(again);
    EXPECT_GT(core::FileSystem::lookCount(), looks);
    EXPECT_EQ(again->frames.size(), 2u);
}

TEST_F(PathsTest, AnimateAtlasTakesTheFirstSpriteMapPairFound) {
    write("assets/shared/images/hero/spritemap1.json", "{\"map\":1}");
    writePng("assets/shared/images/hero/spritemap1.png");
    // A second description without a picture is there to be ignored; the pair numbered 1 comes
    // first and is delivered once.
    write("assets/shared/images/hero/spritemap2.json", "{\"map\":2}");
    write("assets/shared/images/hero/Animation.json", "{\"AN\":{}}");
    registerAssets("default", {"assets/shared/images/hero/spritemap1.png"});
    RecordingAtlas atlas;
    Paths::loadAnimateAtlas(atlas, "hero");
    ASSERT_EQ(atlas.loads, 1);
    ASSERT_TRUE(atlas.graphic);
    EXPECT_EQ(atlas.graphic->key, "assets/shared/images/hero/spritemap1.png");
    EXPECT_EQ(atlas.spriteJson, "{\"map\":1}");
    EXPECT_EQ(atlas.animationJson, "{\"AN\":{}}");

    // A sprite map given as a file: only the picture is searched for.
    write("custom/map.json", "{\"given\":true}");
    RecordingAtlas given;
    // The third argument is a path that is read as it stands, outside the images folder. Its text
    // replaces spritemap1.json, while the picture is still found by the usual search.
    Paths::loadAnimateAtlas(given, "hero", std::string("custom/map.json"));
    EXPECT_EQ(given.spriteJson, "{\"given\":true}");
    ASSERT_TRUE(given.graphic);
    EXPECT_EQ(given.graphic->key, "assets/shared/images/hero/spritemap1.png");
}

TEST_F(PathsTest, SoundsAreCachedUnderTheirFilePath) {
    writeOgg("assets/shared/sounds/confirmMenu.ogg");
    auto s = Paths::sound("confirmMenu");
    ASSERT_TRUE(s);
    ASSERT_TRUE(Paths::currentTrackedSounds.count("assets/shared/sounds/confirmMenu.ogg"));
    EXPECT_EQ(Paths::sound("confirmMenu").get(), s.get());

    writeOgg("assets/songs/my-song/Inst.ogg");
    // The title is turned into a folder name first, so "My Song" finds my-song.
    EXPECT_TRUE(Paths::inst("My Song"));
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/songs/my-song/Inst.ogg"));
    writeOgg("assets/week1/sounds/thunder.ogg");
    EXPECT_TRUE(Paths::sound("thunder", "week1"));
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/week1/sounds/thunder.ogg"));
    writeOgg("mods/songs/my-song/Voices.ogg");
    EXPECT_TRUE(Paths::voices("My Song"));
    EXPECT_TRUE(Paths::currentTrackedSounds.count("mods/songs/my-song/Voices.ogg"));

    // Each number in the range gets a file, so whichever one is drawn can be loaded.
    for (int i = 1; i <= 3; ++i)
        writeOgg("assets/shared/sounds/miss" + std::to_string(i) + ".ogg");
    EXPECT_TRUE(Paths::soundRandom("miss", 1, 3));
    // The draw is random, so the test reads the newest entry of the use list and accepts any of
    // the three paths.
    const std::string last = Paths::localTrackedAssets[int(Paths::localTrackedAssets.size()) - 1];
    EXPECT_TRUE(last == "assets/shared/sounds/miss1.ogg" || last == "assets/shared/sounds/miss2.ogg" ||
                last == "assets/shared/sounds/miss3.ogg")
        << last;
}

TEST_F(PathsTest, ClearingKeepsExcludedMusicAndWhatWasUsedSince) {
    writeOgg("assets/shared/music/jumblyMenu.ogg");
    writeOgg("assets/shared/sounds/scrollMenu.ogg");
    writePng("mods/images/a.png");
    writePng("mods/images/b.png");
    auto menu = Paths::music("jumblyMenu");
    auto scroll = Paths::sound("scrollMenu");
    Paths::image("a");
    Paths::clearStoredMemory(); // everything was used since the last clearing: all stays
    EXPECT_EQ(Paths::currentTrackedSounds.size(), 2u);

    // Only b is used in this round. The next clearing therefore drops scrollMenu, while jumblyMenu
    // stays although it was not used either: it is excluded from clearing without the test asking
    // for it.
    Paths::image("b");
    Paths::clearStoredMemory();
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/shared/music/jumblyMenu.ogg"));
    EXPECT_FALSE(Paths::currentTrackedSounds.count("assets/shared/sounds/scrollMenu.ogg"));
    // The old sound is still held here, so its address cannot be reused and a different pointer
    // proves a new load.
    EXPECT_NE(Paths::sound("scrollMenu").get(), scroll.get()); // read from disk again

    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    EXPECT_TRUE(Paths::currentTrackedAssets.empty());
    // The picture must also leave Flixel's own cache, or it would stay in memory without being
    // tracked.
    EXPECT_FALSE(flixel::system::frontEnds::BitmapFrontEnd::instance().checkCache("mods/images/a.png"));

    // An image loaded between the two clearings survives; an excluded one too.
    auto a = Paths::image("a");
    Paths::excludeAsset("mods/images/b.png");
    // Excluding a path twice is intended: the list must hold it once.
    Paths::excludeAsset("mods/images/b.png");
    const std::vector<std::string> excluded = Paths::dumpExclusions.toVector();
    EXPECT_EQ(std::count(excluded.begin(), excluded.end(), "mods/images/b.png"), 1);
    Paths::image("b");
    Paths::clearStoredMemory();
    // The clearing above emptied the use list; asking for a again puts it back, and that is what
    // saves it. b is not asked for again and survives by its exclusion alone.
    Paths::image("a");
    Paths::clearUnusedMemory();
    EXPECT_TRUE(Paths::currentTrackedAssets.exists("mods/images/a.png"));
    EXPECT_TRUE(Paths::currentTrackedAssets.exists("mods/images/b.png"));
}

TEST_F(PathsTest, ScriptEditsOfTheCacheListsCountAtTheNextClear) {
    writePng("mods/images/a.png");
    writePng("mods/images/b.png");
    auto a = Paths::image("a");
    auto b = Paths::image("b");
    const core::ClassInfo* cls = core::ClassInfo::find("backend.Paths");
    // The script gets a live view of the cache, so the checks below read this same value after the
    // clearings and see the removals.
    core::Value tracked = cls->staticMember("currentTrackedAssets")->get();
    EXPECT_EQ(tracked.asMap().get(core::Value("mods/images/a.png")).instanceRef().get(), a.get());
    // Excluded by a script: kept through both clears; the other one goes.
    cls->staticMember("dumpExclusions")->get().push("mods/images/a.png");
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    EXPECT_TRUE(Paths::currentTrackedAssets.exists("mods/images/a.png"));
    EXPECT_FALSE(tracked.asMap().exists(core::Value("mods/images/b.png")));
    // A graphic a script drops from the cache is looked up and tracked again.
    tracked.asMap().remove(core::Value("mods/images/a.png"));
    EXPECT_FALSE(Paths::currentTrackedAssets.exists("mods/images/a.png"));
    // Flixel's cache may still know the picture, but that does not excuse the lookup from tracking
    // it again; an untracked one would be passed over by later clearings.
    EXPECT_TRUE(Paths::image("a"));
    EXPECT_TRUE(tracked.asMap().exists(core::Value("mods/images/a.png")));
}

TEST_F(PathsTest, ModSearchesFindFoldersToo) {
    makeDir("mods/Mine/stages/extra");
    Mods::currentModDirectory = "Mine";
    EXPECT_EQ(Paths::modFolders("stages/extra"), "mods/Mine/stages/extra");
    // An existence test accepts a folder, whatever type is asked for, but reading it as text gives
    // no result instead of an empty one.
    EXPECT_TRUE(Paths::fileExists("stages/extra", "TEXT"));
    EXPECT_FALSE(Paths::getTextFromFile("stages/extra").has_value());
}

TEST_F(PathsTest, ScriptsReachThePathFunctionsByName) {
    const core::ClassInfo* cls = core::ClassInfo::find("backend.Paths");
    ASSERT_TRUE(cls);
    for (const char* name : {"getLibraryPathForce", "xml", "shaderFragment", "shaderVertex", "modsFont",
                             "modsVideo", "modsSounds", "modsXml", "modsTxt", "cacheBitmap", "getAtlas",
                             "localTrackedAssets", "dumpExclusions", "currentTrackedAssets"})
        EXPECT_TRUE(cls->staticMember(name)) << name;

    // Two arguments stand for library and file; the level is left out and takes the library's
    // name, hence week_assets twice in the result.
    core::Value force[] = {core::Value("a.png"), core::Value("week_assets")};
    EXPECT_EQ(cls->staticMember("getLibraryPathForce")->call(force),
              core::Value("week_assets:assets/week_assets/a.png"));
    // The first argument is the folder under mods, so this function serves music as well as
    // sounds.
    core::Value sounds[] = {core::Value("music"), core::Value("tune")};
    EXPECT_EQ(cls->staticMember("modsSounds")->call(sounds), core::Value("mods/music/tune.ogg"));
    // A left-out type reads as "TEXT".
    write("mods/data/x.txt", "x");
    core::Value key[] = {core::Value("data/x.txt")};
    EXPECT_EQ(cls->staticMember("fileExists")->call(key), core::Value(true));
    EXPECT_EQ(cls->staticMember("dumpExclusions")->get().asArray().items.size(), 3u);
    // An unset level reads as null in a script, not as an empty text. Setting it by name must then
    // change the C++ field.
    EXPECT_TRUE(cls->staticMember("currentLevel")->get().isNull());
    cls->staticMember("currentLevel")->set(core::Value("week1"));
    EXPECT_EQ(Paths::currentLevel, "week1");

    writePng("mods/images/s.png");
    core::Value image[] = {core::Value("s")};
    // The script receives the graphic object itself, and its load is tracked just like one made
    // from C++.
    EXPECT_TRUE(cls->staticMember("image")->call(image).isInstance());
    EXPECT_TRUE(
        cls->staticMember("currentTrackedAssets")->get().asMap().find(core::Value("mods/images/s.png")));
}
