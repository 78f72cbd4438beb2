#include "flixel/openfl/utils/Assets.hpp"
#include "core/Trace.hpp"
#include "flixel/lime/utils/AssetManifest.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "platform/graphics/Image.hpp"
#include "support/ContentRoot.hpp"
#include "support/Reset.hpp"

#include <gtest/gtest.h>

using lime::utils::AssetManifest;
using lime::utils::AssetType;
using openfl::utils::Assets;

namespace {

class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::resetAll();
        Assets::resetForTests();
        content = std::make_unique<test::ContentRoot>();
    }
    void TearDown() override {
        Assets::resetForTests();
        content.reset();
    }
    void png(const std::string& relative) {
        std::vector<std::uint8_t> rgba(4 * 4, 255);
        content->write(relative, "");
        ASSERT_TRUE(platform::Image::savePng(content->file(relative), 2, 2, rgba.data()));
    }
    std::unique_ptr<test::ContentRoot> content;
};

const char* kDefault = R"({"name": "default", "rootPath": "./", "assets": [
    {"id": "assets/shared/images/menuBG.png", "path": "assets/shared/images/menuBG.png", "type": "IMAGE"},
    {"id": "assets/shared/data/intro.txt", "path": "assets/shared/data/intro.txt", "type": "TEXT"},
    {"id": "assets/shared/music/menu.ogg", "path": "assets/shared/music/menu.ogg", "type": "MUSIC"}
]})";
const char* kSongs = R"({"name": "songs", "rootPath": "./", "assets": [
    {"id": "songs:assets/songs/x/Inst.ogg", "path": "assets/songs/x/Inst.ogg", "type": "MUSIC"}
]})";

} // namespace

TEST_F(AssetsTest, ManifestsSkipEntriesTheyCannotUse) {
    core::LogCapture log;
    auto manifest = AssetManifest::parse(R"({"name":"default","assets":[
        {"id":"a.txt","path":"a.txt","type":"TEXT"},
        {"id":"b.bin","type":"WEIRD"},
        {"path":"c.txt","type":"TEXT"}]})");
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->assets.size(), 1u);
    EXPECT_EQ(manifest->assets[0].type, AssetType::TEXT);
    EXPECT_FALSE(AssetManifest::parse("{\"assets\": [", "broken.json"));
    EXPECT_FALSE(AssetManifest::parse("[1, 2]", "list.json"));
    EXPECT_TRUE(log.contains("broken.json"));
}

TEST_F(AssetsTest, LibrariesLoadFromTheirManifestsUnderTheContentRoot) {
    content->write("manifest/default.json", kDefault);
    content->write("manifest/songs.json", kSongs);
    content->write("assets/shared/data/intro.txt", "hello--world");
    core::LogCapture log;
    EXPECT_EQ(Assets::loadDefaultLibraries(), 2); // week_assets has no manifest here
    EXPECT_TRUE(log.contains("week_assets"));
    EXPECT_TRUE(Assets::hasLibrary("songs"));
    EXPECT_FALSE(Assets::hasLibrary("week_assets"));

    EXPECT_TRUE(Assets::exists("assets/shared/data/intro.txt"));
    EXPECT_TRUE(Assets::exists("assets/shared/data/intro.txt", AssetType::TEXT));
    EXPECT_FALSE(Assets::exists("assets/shared/data/intro.txt", AssetType::IMAGE));
    EXPECT_TRUE(Assets::exists("assets/shared/music/menu.ogg", "SOUND")); // music answers for sound
    EXPECT_FALSE(Assets::exists("assets/shared/music/menu.ogg", "NOPE"));
    EXPECT_TRUE(Assets::exists("songs:assets/songs/x/Inst.ogg", AssetType::MUSIC));
    EXPECT_FALSE(Assets::exists("assets/songs/x/Inst.ogg"));
    EXPECT_EQ(Assets::getText("assets/shared/data/intro.txt"), "hello--world");
    EXPECT_FALSE(Assets::getText("assets/shared/images/menuBG.png"));
    EXPECT_EQ(Assets::getPath("songs:assets/songs/x/Inst.ogg"), "assets/songs/x/Inst.ogg");
}

TEST_F(AssetsTest, OnlyADeclaredLibraryPrefixIsCut) {
    EXPECT_EQ(Assets::splitId("songs:assets/songs/x/Inst.ogg"),
              std::make_pair(std::string("songs"), std::string("assets/songs/x/Inst.ogg")));
    EXPECT_EQ(Assets::splitId("week_assets:assets/week1/a.png").first, "week_assets");
    EXPECT_EQ(Assets::stripLibraryPrefix("odd:name/file.txt"), "odd:name/file.txt");
    EXPECT_EQ(Assets::stripLibraryPrefix("mods/a:b/file.txt"), "mods/a:b/file.txt");
    EXPECT_EQ(Assets::splitId("assets/shared/x.png").first, "default");
    Assets::registerLibrary("extra", core::make<lime::utils::AssetLibrary>("extra"));
    EXPECT_EQ(Assets::stripLibraryPrefix("extra:assets/x.txt"), "assets/x.txt");
}

TEST_F(AssetsTest, BitmapsComeThroughTheLayersOwnCache) {
    content->write("manifest/default.json", kDefault);
    png("assets/shared/images/menuBG.png");
    ASSERT_TRUE(Assets::loadLibrary("default"));
    auto first = Assets::getBitmapData("assets/shared/images/menuBG.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 2);
    EXPECT_EQ(Assets::getBitmapData("assets/shared/images/menuBG.png").get(), first.get());
    EXPECT_NE(Assets::getBitmapData("assets/shared/images/menuBG.png", false).get(), first.get());

    EXPECT_TRUE(Assets::cache.removeBitmapData("assets/shared/images/menuBG.png"));
    EXPECT_NE(Assets::getBitmapData("assets/shared/images/menuBG.png").get(), first.get());

    Assets::cache.sound["songs:assets/songs/x/Inst.ogg"] = nullptr;
    Assets::cache.sound["assets/shared/sounds/a.ogg"] = nullptr;
    Assets::cache.clear("songs");
    EXPECT_FALSE(Assets::cache.hasSound("songs:assets/songs/x/Inst.ogg"));
    EXPECT_TRUE(Assets::cache.hasSound("assets/shared/sounds/a.ogg"));
    EXPECT_TRUE(Assets::cache.hasBitmapData("assets/shared/images/menuBG.png"));
    Assets::cache.clear();
    EXPECT_FALSE(Assets::cache.hasBitmapData("assets/shared/images/menuBG.png"));
}
