/*
 * Checks that the story menu's data files and pictures agree: the atlas of lock and arrows, the
 * character records with their atlases, and the pictures that the week files call for by name.
 * Character and week files are found by listing their folders, so adding one brings its art under
 * test.
 */
#include "ContentTestSupport.hpp"

#include "core/Json.hpp"
#include "core/Value.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace contenttest;

namespace {

TEST(StoryMenuContent, TheMenuAtlasHasTheLockAndBothArrowsWithTheirPushedLooks) {
    expectPrefixesStandAlone("campaign_menu_UI_assets",
                             {"lock", "arrow left", "arrow push left", "arrow right", "arrow push right"}, 1);
}

TEST(StoryMenuContent, EveryMenuCharacterFileWritesAllSixKeysAndItsPrefixesAreInItsAtlas) {
    // This list has no check for emptiness of its own; with no files the default character is
    // never found and the last expectation fails.
    const std::vector<std::string> files =
        filesUnder(repo(), "assets/shared/images/menucharacters", {".json"});
    bool haveDefault = false;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const core::Value record = core::Json::parse(readText(repo() / file));
        ASSERT_TRUE(record.isObject());
        for (const char* key : {"image", "idle_anim", "confirm_anim", "flipX", "scale", "position"})
            EXPECT_TRUE(record.has(key)) << key << ": an absent scale would draw nothing";
        EXPECT_TRUE(record.get("scale").isNumber());
        EXPECT_EQ(record.get("position").length(), 2);
        // Not const, because looking up a prefix with operator[] inserts a 0 when the atlas lacks
        // it.
        std::map<std::string, int> frames =
            framesByPrefix("menucharacters/" + record.get("image").asString());
        EXPECT_GE(frames[record.get("idle_anim").asString()], 2);
        // Other characters may lack confirm frames; just the default one is held to having them.
        const std::string confirm = record.get("confirm_anim").asString();
        if (file.ends_with("/bf.json")) {
            haveDefault = true;
            EXPECT_GE(frames[confirm], 2) << "the default character cheers when a week starts";
        }
    }
    EXPECT_TRUE(haveDefault) << "every missing character falls back to it";
}

TEST(StoryMenuContent, EveryShippedWeekHasItsTitleAndBackgroundAndEveryDifficultyItsPicture) {
    // The difficulty pictures are a fixed list, and the loop over the weeks adds to it before
    // anything is checked.
    std::vector<std::string> pictures = {"menudifficulties/easy", "menudifficulties/normal",
                                         "menudifficulties/hard"};
    const std::vector<std::string> weeks = filesUnder(repo(), "assets/shared/weeks", {".json"});
    ASSERT_FALSE(weeks.empty());
    for (const std::string& file : weeks) {
        // The title picture is found by file name, so week1.json needs storymenu/week1.png.
        const std::string name = std::filesystem::path(file).stem().string();
        pictures.push_back("storymenu/" + name);
        // Week files are read with the tolerant parser, unlike the character records above, which
        // must be strict JSON.
        const core::Value week = core::Json::parseTolerant(readText(repo() / file));
        const std::string background = week.get("weekBackground").asString();
        // A week may leave its background empty and then needs no picture. A value of "stage" asks
        // for menubackgrounds/menu_stage.png.
        if (!background.empty()) pictures.push_back("menubackgrounds/menu_" + background);
    }
    for (const std::string& key : pictures) {
        SCOPED_TRACE(key);
        auto png = readPngSize(repo() / ("assets/shared/images/" + key + ".png"));
        ASSERT_TRUE(png);
        EXPECT_GT(png->width, 0);
    }
}

} // namespace
