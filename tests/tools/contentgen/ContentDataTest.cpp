#include "ContentTestSupport.hpp"

#include "Chart.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <sstream>

using namespace contenttest;
using nlohmann::json;

namespace {
// The game's song-folder rule: blanks to "-", the first of ~&\;:<># to "-", the first of
// .,'"%?! dropped, lower case.
std::string songPath(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '-';
    auto first = s.find_first_of("~&\\;:<>#");
    if (first != std::string::npos) s[first] = '-';
    first = s.find_first_of(".,'\"%?!");
    if (first != std::string::npos) s.erase(first, 1);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

TEST(ContentData, EverySongOfEveryListedWeekShipsItsChartsAndAudio) {
    std::istringstream list(readText(repo() / "assets/shared/weeks/weekList.txt"));
    std::string week;
    int weeks = 0, songs = 0;
    while (std::getline(list, week)) {
        if (week.empty()) continue;
        SCOPED_TRACE(week);
        json w = json::parse(readText(repo() / "assets/shared/weeks" / (week + ".json")));
        ++weeks;
        ASSERT_EQ(w.at("weekCharacters").size(), 3u);
        for (const char* flag : {"startUnlocked", "hiddenUntilUnlocked", "hideStoryMode", "hideFreeplay"})
            EXPECT_TRUE(w.at(flag).is_boolean()) << flag;
        EXPECT_TRUE(w.at("difficulties").is_string());
        for (const json& entry : w.at("songs")) {
            ASSERT_EQ(entry.size(), 3u);
            std::string name = entry[0];
            EXPECT_EQ(entry[2].size(), 3u) << "colour is [r, g, b]";
            std::string folder = songPath(name);
            for (const char* suffix : {"-easy", "", "-hard"}) {
                json chart = json::parse(
                    readText(repo() / "assets/shared/data" / folder / (folder + suffix + ".json")));
                EXPECT_EQ(chart.at("song").at("song"), name);
                if (chart["song"].value("needsVoices", false)) {
                    EXPECT_TRUE(std::filesystem::exists(repo() / "assets/songs" / folder / "Voices.ogg"))
                        << name;
                }
            }
            EXPECT_TRUE(std::filesystem::exists(repo() / "assets/songs" / folder / "Inst.ogg")) << name;
            ++songs;
        }
    }
    EXPECT_EQ(weeks, 1);
    EXPECT_EQ(songs, 3);
}

TEST(ContentData, TheDefaultStageNamesAllThreePositions) {
    json s = json::parse(readText(repo() / "assets/shared/stages/stage.json"));
    for (const char* key : {"boyfriend", "girlfriend", "opponent"}) {
        ASSERT_EQ(s.at(key).size(), 2u) << key;
        EXPECT_TRUE(s[key][0].is_number() && s[key][1].is_number()) << key;
    }
    EXPECT_EQ(s.at("directory"), "") << "the stage's art lives in assets/shared/images";
}

TEST(ContentData, ChartsLeaveTheSplashSkinOutOrNameOneThatExists) {
    // An empty name sends every splash looking for "images/.png" before it falls back.
    EXPECT_EQ(contentgen::Chart{}.toJson().find("splashSkin"), std::string::npos);
    int charts = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(repo() / "assets/shared/data")) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "events.json") continue;
        SCOPED_TRACE(entry.path().string());
        const json chart = json::parse(readText(entry.path()));
        if (!chart.contains("song") || !chart["song"].is_object()) continue;
        ++charts;
        const json& song = chart["song"];
        if (!song.contains("splashSkin")) continue;
        ASSERT_TRUE(song["splashSkin"].is_string());
        const std::string skin = song["splashSkin"];
        EXPECT_TRUE(std::filesystem::exists(repo() / "assets/shared/images" / (skin + ".png"))) << skin;
    }
    EXPECT_GE(charts, 14);
}
