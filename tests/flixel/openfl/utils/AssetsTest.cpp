/*
 * Exercises the asset layer from manifest parsing up to library loading, lookup by id, caching and
 * change events. Each test writes the files it needs into a temporary content root, loads
 * libraries from manifests there or registers them by hand, and then asks the static Assets class.
 * That class and the main thread queue are shared state, so the fixture resets both around each
 * test. Asynchronous loads finish only when the queue is drained, which stands for the start of
 * the next frame; handlers are therefore attached first and results checked after.
 */
#include "flixel/openfl/utils/Assets.hpp"
#include "core/Trace.hpp"
#include "flixel/lime/utils/AssetManifest.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/MainThreadQueue.hpp"
#include "flixel/util/FlxSignal.hpp"
#include "platform/graphics/Image.hpp"
#include "support/ContentRoot.hpp"
#include "support/Reset.hpp"

#include <gtest/gtest.h>

using lime::utils::AssetManifest;
using lime::utils::AssetType;
using flixel::system::MainThreadQueue;
using openfl::utils::Assets;

namespace {

class AssetsTest : public ::testing::Test {
  protected:
    // The static state is emptied before the content root is made, so a library, cached asset or
    // queued load from an earlier test cannot show up in this one.
    void SetUp() override {
        test::resetAll();
        Assets::resetForTests();
        MainThreadQueue::clear();
        content = std::make_unique<test::ContentRoot>();
    }
    // Queued work is dropped first and the content root goes last, so no pending load is left that
    // would look for files in a folder that is gone.
    void TearDown() override {
        MainThreadQueue::clear();
        Assets::resetForTests();
        content.reset();
    }
    // Writes a 2 x 2 picture: 4 pixels of 4 bytes each make the 16 bytes, all 255, so it is opaque
    // white. A failed ASSERT in here leaves only this helper, and the calling test goes on.
    void png(const std::string& relative) {
        std::vector<std::uint8_t> rgba(4 * 4, 255);
        content->write(relative, "");
        ASSERT_TRUE(platform::Image::savePng(content->file(relative), 2, 2, rgba.data()));
    }
    std::unique_ptr<test::ContentRoot> content;
};

// Ids in the default library carry no prefix. Listing an asset here does not create its file; a
// test that reads the content has to write it as well.
const char* kDefault = R"({"name": "default", "rootPath": "./", "assets": [
    {"id": "assets/shared/images/menuBG.png", "path": "assets/shared/images/menuBG.png", "type": "IMAGE"},
    {"id": "assets/shared/data/intro.txt", "path": "assets/shared/data/intro.txt", "type": "TEXT"},
    {"id": "assets/shared/music/menu.ogg", "path": "assets/shared/music/menu.ogg", "type": "MUSIC"}
]})";
// The id carries the library prefix while the path does not, which is why lookups use the long
// form and getPath returns the short one.
const char* kSongs = R"({"name": "songs", "rootPath": "./", "assets": [
    {"id": "songs:assets/songs/x/Inst.ogg", "path": "assets/songs/x/Inst.ogg", "type": "MUSIC"}
]})";

} // namespace

TEST_F(AssetsTest, ManifestsSkipEntriesTheyCannotUse) {
    core::LogCapture log;
    // Only the first entry is complete. The second has an unknown type and no path, the third has
    // no id, and both are dropped without failing the whole manifest.
    auto manifest = AssetManifest::parse(R"({"name":"default","assets":[
        {"id":"a.txt","path":"a.txt","type":"TEXT"},
        {"id":"b.bin","type":"WEIRD"},
        {"path":"c.txt","type":"TEXT"}]})");
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->assets.size(), 1u);
    EXPECT_EQ(manifest->assets[0].type, AssetType::TEXT);
    // Cut-off JSON and valid JSON that is not an object both give no manifest. The second argument
    // names the source, and that name has to appear in the log.
    EXPECT_FALSE(AssetManifest::parse("{\"assets\": [", "broken.json"));
    EXPECT_FALSE(AssetManifest::parse("[1, 2]", "list.json"));
    EXPECT_TRUE(log.contains("broken.json"));
}

TEST_F(AssetsTest, LibrariesLoadFromTheirManifestsUnderTheContentRoot) {
    content->write("manifest/default.json", kDefault);
    content->write("manifest/songs.json", kSongs);
    content->write("assets/shared/data/intro.txt", "hello--world");
    core::LogCapture log;
    // The result counts the libraries that were loaded, here default and songs; the one that fails
    // is logged and does not stop the others.
    EXPECT_EQ(Assets::loadDefaultLibraries(), 2); // week_assets has no manifest here
    EXPECT_TRUE(log.contains("week_assets"));
    EXPECT_TRUE(Assets::hasLibrary("songs"));
    EXPECT_FALSE(Assets::hasLibrary("week_assets"));

    EXPECT_TRUE(Assets::exists("assets/shared/data/intro.txt"));
    EXPECT_TRUE(Assets::exists("assets/shared/data/intro.txt", AssetType::TEXT));
    EXPECT_FALSE(Assets::exists("assets/shared/data/intro.txt", AssetType::IMAGE));
    // No menu.ogg was written, so exists answers from the manifest and not from the disk.
    EXPECT_TRUE(Assets::exists("assets/shared/music/menu.ogg", "SOUND")); // music answers for sound
    // An unknown type name matches nothing; it is not treated as if no type had been given.
    EXPECT_FALSE(Assets::exists("assets/shared/music/menu.ogg", "NOPE"));
    EXPECT_TRUE(Assets::exists("songs:assets/songs/x/Inst.ogg", AssetType::MUSIC));
    // Without its prefix the id is looked up in the default library, which does not list it.
    EXPECT_FALSE(Assets::exists("assets/songs/x/Inst.ogg"));
    EXPECT_EQ(Assets::getText("assets/shared/data/intro.txt"), "hello--world");
    // This id is listed as an IMAGE and has no file here, so getText returns an empty optional and
    // not an empty string.
    EXPECT_FALSE(Assets::getText("assets/shared/images/menuBG.png"));
    EXPECT_EQ(Assets::getPath("songs:assets/songs/x/Inst.ogg"), "assets/songs/x/Inst.ogg");
}

TEST_F(AssetsTest, OnlyADeclaredLibraryPrefixIsCut) {
    EXPECT_EQ(Assets::splitId("songs:assets/songs/x/Inst.ogg"),
              std::make_pair(std::string("songs"), std::string("assets/songs/x/Inst.ogg")));
    // Nothing has been loaded in this test, so the prefix is recognised by its declared name
    // alone.
    EXPECT_EQ(Assets::splitId("week_assets:assets/week1/a.png").first, "week_assets");
    // "odd" is not a declared library, so the colon stays part of the file name. In the next line
    // the part before the colon is "mods/a", which is no library either.
    EXPECT_EQ(Assets::stripLibraryPrefix("odd:name/file.txt"), "odd:name/file.txt");
    EXPECT_EQ(Assets::stripLibraryPrefix("mods/a:b/file.txt"), "mods/a:b/file.txt");
    EXPECT_EQ(Assets::splitId("assets/shared/x.png").first, "default");
    // Registering a library at run time declares its prefix too.
    Assets::registerLibrary("extra", core::make<lime::utils::AssetLibrary>("extra"));
    EXPECT_EQ(Assets::stripLibraryPrefix("extra:assets/x.txt"), "assets/x.txt");
}

TEST_F(AssetsTest, BitmapsComeThroughTheLayersOwnCache) {
    content->write("manifest/default.json", kDefault);
    png("assets/shared/images/menuBG.png");
    ASSERT_TRUE(Assets::loadLibrarySync("default"));
    auto first = Assets::getBitmapData("assets/shared/images/menuBG.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 2);
    EXPECT_EQ(Assets::getBitmapData("assets/shared/images/menuBG.png").get(), first.get());
    // Passing false goes around the cache: the result is a separate bitmap, and the cached one
    // stays in place, as the successful removal below shows.
    EXPECT_NE(Assets::getBitmapData("assets/shared/images/menuBG.png", false).get(), first.get());

    EXPECT_TRUE(Assets::cache.removeBitmapData("assets/shared/images/menuBG.png"));
    // This call also fills the cache again, which the checks after the partial clear depend on.
    EXPECT_NE(Assets::getBitmapData("assets/shared/images/menuBG.png").get(), first.get());

    // Null sounds are enough here, because hasSound asks whether the key is present and not
    // whether it holds a sound.
    Assets::cache.sound["songs:assets/songs/x/Inst.ogg"] = nullptr;
    Assets::cache.sound["assets/shared/sounds/a.ogg"] = nullptr;
    // Clearing by library name drops the keys with that prefix and leaves the entries of the
    // default library alone.
    Assets::cache.clear("songs");
    EXPECT_FALSE(Assets::cache.hasSound("songs:assets/songs/x/Inst.ogg"));
    EXPECT_TRUE(Assets::cache.hasSound("assets/shared/sounds/a.ogg"));
    EXPECT_TRUE(Assets::cache.hasBitmapData("assets/shared/images/menuBG.png"));
    Assets::cache.clear();
    EXPECT_FALSE(Assets::cache.hasBitmapData("assets/shared/images/menuBG.png"));
}

TEST_F(AssetsTest, LoadLibraryCompletesAtTheNextFrameStartAndAtOnceWhenAlreadyLoaded) {
    content->write("manifest/default.json", kDefault);
    content->write("assets/shared/data/intro.txt", "hello--world");
    core::Ref<lime::utils::AssetLibrary> heard;
    auto future = Assets::loadLibrary("default");
    future->onComplete([&](const core::Ref<lime::utils::AssetLibrary>& lib) { heard = lib; });
    EXPECT_FALSE(Assets::hasLibrary("default")) << "the load waits for the frame start";
    EXPECT_FALSE(heard);

    MainThreadQueue::drain();
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard, Assets::getLibrary("default"));
    EXPECT_EQ(Assets::getText("assets/shared/data/intro.txt"), std::optional<std::string>("hello--world"));

    // The library is already there, so the future comes back complete with the same object and
    // nothing is queued.
    auto again = Assets::loadLibrary("default");
    EXPECT_TRUE(again->isComplete());
    EXPECT_EQ(again->value(), heard);
    EXPECT_EQ(MainThreadQueue::pending(), 0u);
}

TEST_F(AssetsTest, LoadLibraryFailuresArriveAsErrorMessages) {
    // This manifest exists but is cut off, so songs fails at parsing and gets a different message
    // from the libraries whose manifest is not found.
    content->write("manifest/songs.json", "{\"assets\": [");
    struct Row {
        std::string name, manifestPath, message;
    };
    // An empty manifestPath leaves the location to the library name; "extra" names a manifest of
    // its own that does not exist.
    const Row rows[] = {
        {"week_assets", "", "There is no asset library with an ID of \"week_assets\""},
        {"nope", "", "There is no asset library with an ID of \"nope\""},
        {"extra", "manifest/extra.json", "There is no asset library with an ID of \"extra\""},
        {"songs", "", "Cannot parse asset manifest for library \"songs\""},
    };
    for (const Row& r : rows) {
        std::string message;
        bool completed = false;
        auto future = Assets::loadLibrary(r.name, r.manifestPath);
        future->onComplete([&](const auto&) { completed = true; });
        // The handlers hold references to locals of this loop pass, so the drain has to come
        // before the pass ends.
        future->onError([&](const core::Value& e) { message = e.asString(); });
        MainThreadQueue::drain();
        EXPECT_EQ(message, r.message) << r.name;
        EXPECT_FALSE(completed) << r.name;
        EXPECT_FALSE(Assets::hasLibrary(r.name)) << r.name;
    }
}

TEST_F(AssetsTest, ManifestsLoadFromARootFolderAndIgnoreTheCacheBreakSuffix) {
    content->write("data/manifest/default.json", kDefault);
    content->write("data/assets/shared/data/intro.txt", "from data");
    // A fixed version makes the suffix predictable: 7 turns the path into one ending in "?7",
    // while the file on disk has no suffix.
    Assets::cache.version = 7;
    const std::string path = Assets::cacheBreak("data/manifest/default.json");
    EXPECT_EQ(path, "data/manifest/default.json?7");
    // The last argument is put before the paths and not the ids: "assets/shared/data/intro.txt" is
    // still the id, but it now resolves to "data/assets/shared/data/intro.txt".
    ASSERT_TRUE(Assets::loadLibrarySync("default", path, "data"));
    EXPECT_EQ(Assets::getPath("assets/shared/data/intro.txt"), "data/assets/shared/data/intro.txt");
    EXPECT_EQ(Assets::getText("assets/shared/data/intro.txt"), std::optional<std::string>("from data"));

    // A file whose name really holds "?" is read by its full name.
    content->write("manifest/odd?name.json", kSongs);
    auto manifest = Assets::loadManifest("manifest/odd?name.json");
    std::string name;
    // The name is read from the JSON, so "songs" shows that the content of this very file was
    // parsed.
    manifest->onComplete([&](const AssetManifest& m) { name = m.name; });
    MainThreadQueue::drain();
    EXPECT_EQ(name, "songs");
}

TEST_F(AssetsTest, RegisteringLibrariesFiresTheChangeEventAndForwardsTheirOwn) {
    int changes = 0;
    Assets::onChange->add([&] { ++changes; });
    auto extra = core::make<lime::utils::AssetLibrary>("extra");
    Assets::registerLibrary("extra", extra);
    EXPECT_EQ(changes, 1);
    Assets::registerLibrary("extra", extra);
    EXPECT_EQ(changes, 1) << "the same library again changes nothing";

    extra->addAsset("extra:assets/x.txt", "assets/x.txt", AssetType::TEXT);
    EXPECT_EQ(changes, 2) << "the library's own change is forwarded";

    Assets::cache.sound["extra:assets/x.ogg"] = nullptr;
    Assets::cache.sound["assets/shared/sounds/a.ogg"] = nullptr;
    // Unloading fires a single change event, although it also removes the library's cache entries.
    Assets::unloadLibrary("extra");
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(Assets::hasLibrary("extra"));
    EXPECT_FALSE(Assets::cache.hasSound("extra:assets/x.ogg")) << "an unloaded library's cache goes with it";
    EXPECT_TRUE(Assets::cache.hasSound("assets/shared/sounds/a.ogg"));

    // The local reference keeps the library alive after unloading, so it can still change; the
    // count must stay at 3.
    extra->addAsset("extra:assets/y.txt", "assets/y.txt", AssetType::TEXT);
    EXPECT_EQ(changes, 3) << "an unloaded library is no longer forwarded";
    Assets::unloadLibrary("extra");
    EXPECT_EQ(changes, 3) << "unloading nothing changes nothing";
}

TEST_F(AssetsTest, AssetLoadsSettleAtTheNextFrameStart) {
    content->write("manifest/default.json", kDefault);
    content->write("assets/shared/data/intro.txt", "hello--world");
    ASSERT_TRUE(Assets::loadLibrarySync("default"));
    std::string text, missing;
    Assets::loadText("assets/shared/data/intro.txt")->onComplete([&](const std::string& t) { text = t; });
    // The default library lists this image, but its file was never written, so the load ends in an
    // error that names the type and the id.
    Assets::loadBitmapData("assets/shared/images/menuBG.png")->onError([&](const core::Value& e) {
        missing = e.asString();
    });
    // Even with the library already loaded, asset loads do not settle before the drain.
    EXPECT_TRUE(text.empty());
    MainThreadQueue::drain();
    EXPECT_EQ(text, "hello--world");
    EXPECT_EQ(missing, "There is no IMAGE asset with an ID of \"assets/shared/images/menuBG.png\"");
}
