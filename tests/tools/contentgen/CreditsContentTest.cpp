#include "ContentTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace contenttest;

namespace {

TEST(CreditsContent, EveryPixelFigureAndTheMascotHaveTheirTwoLoops) {
    std::vector<std::string> atlases =
        filesUnder(repo(), "assets/shared/images/creditsAssets/pixel", {".xml"});
    EXPECT_EQ(atlases.size(), 17u) << "one figure per member of the grid";
    for (const std::string& file : atlases) {
        SCOPED_TRACE(file);
        std::string key = file.substr(std::string("assets/shared/images/").size());
        key.resize(key.size() - 4);
        expectPrefixesStandAlone(key, {"idle", "sel"}, 2);
    }
    expectPrefixesStandAlone("creditsAssets/UI/porro", {"idle", "sel"}, 2);
}

TEST(CreditsContent, EachVoiceClipEndsBeforeItsRowLetsClicksBackIn) {
    const std::pair<const char*, double> clips[] = {{"hofVoiceKeld", 3.5},
                                                    {"hofVoiceSorrel", 3.5},
                                                    {"hofVoiceTamsin", 2.5},
                                                    {"hofVoiceWyck", 1.5},
                                                    {"hofVoiceYarrow", 2.0}};
    for (auto [key, lock] : clips) {
        SCOPED_TRACE(key);
        auto clip = decodeOgg(repo() / "assets/shared/sounds" / (std::string(key) + ".ogg"));
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->seconds(), 0.3);
        EXPECT_LE(clip->seconds(), lock);
    }
}

TEST(CreditsContent, ThePageHasItsFurnitureMusicAndBothInfoBars) {
    const std::string images = "assets/shared/images/";
    for (const char* key :
         {"creditsAssets/UI/bg_showtime", "creditsAssets/UI/front_showtime", "creditsAssets/UI/infoBar",
          "creditsAssets/UI/infoBarSorrel", "creditsAssets/UI/infoBarWyck", "creditsAssets/UI/plus",
          "creditsAssets/UI/X", "creditsAssets/UI/yutubis", "mainmenu/news", "cursor-pix"})
        EXPECT_TRUE(readPngSize(repo() / (images + key + ".png"))) << key;
    auto bg = readPngSize(repo() / (images + "creditsAssets/UI/bg_showtime.png"));
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->width, 1280);
    EXPECT_EQ(bg->height, 720);
    auto music = decodeOgg(repo() / "assets/shared/music/HallOfFame.ogg");
    ASSERT_TRUE(music);
    EXPECT_GT(music->seconds(), 10) << "a loop long enough to stay on the page with";
}

} // namespace
