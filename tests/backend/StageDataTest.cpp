/*
 * Checks how a chart's stage is chosen, how its JSON file is read, and what stands in when the
 * file is missing or broken. Charts are built from JSON text, and stage files are written below
 * the test's assets and mods folders. The choice made by loadDirectory is read back from the
 * static StageData::forceNextDirectory, so it has to be set before a call if an old value must not
 * pass for a new one.
 */
#include "ChartTestSupport.hpp"

#include "backend/StageData.hpp"
#include "core/Json.hpp"
#include "core/Trace.hpp"

using backend::ChartSong;
using backend::StageData;
using backend::StageRecord;

namespace {

class StageDataTest : public charttest::ChartTest {};

ChartSong chart(const char* json) {
    return ChartSong(core::Json::parse(json));
}

} // namespace

TEST_F(StageDataTest, ChartNamesItsStageOrTheSongDoes) {
    // Each directory occurs in just one stage file, so the result tells which stage was chosen.
    // "Korvath Nice" reaches korvath through the built-in table and gives "week5".
    write("assets/shared/stages/korvath.json", R"({"directory": "week5"})");
    write("assets/shared/stages/glidder.json", R"({"directory": "week2"})");
    write("assets/shared/stages/nameless.json", R"({"defaultZoom": 1})");
    struct Case {
        const char* song;
        std::optional<std::string> directory;
    } cases[] = {
        {R"({"stage": "korvath", "song": "Dorra"})", "week5"},
        {R"({"stage": "", "song": "Dorra"})", ""}, // stages/.json: no fallback to the table
        {R"({"song": "Korvath Nice"})", "week5"},
        {R"({"song": "Korvath  Nice"})", ""}, // two blanks: not a built-in song
        {R"({"song": "Dorra"})", "week2"},
        {R"({})", ""},
        {R"({"stage": "nameless"})", std::nullopt}, // a file without a directory
    };
    for (const Case& c : cases) {
        // This marker matches no expected result, so a call that assigns nothing fails its case. A
        // missing stage file gives an empty string, while a readable file without a directory
        // gives no value at all.
        StageData::forceNextDirectory = "untouched";
        StageData::loadDirectory(chart(c.song));
        EXPECT_EQ(StageData::forceNextDirectory, c.directory) << c.song;
    }
}

// The lookup takes the name as given: "Dorra" falls to the default "stage" here, although a chart
// with that song reaches glidder in the test above.
TEST_F(StageDataTest, BuiltInSongsHaveTheirStages) {
    struct Case {
        const char* song;
        const char* stage;
    } cases[] = {{"plimsy", "bazzet"},     {"trellin-lusk", "glidder"},
                 {"quillomp", "haskel"},   {"korvath-nice", "korvath"},
                 {"kirrow", "acrell"},     {"ugh", "ordnik"},
                 {"quenth", "acrellEvil"}, {"glaven-drosk", "bazzetEvil"},
                 {"Dorra", "stage"},       {"", "stage"}};
    for (const Case& c : cases)
        EXPECT_EQ(StageData::vanillaSongStage(c.song), c.stage) << c.song;
}

TEST_F(StageDataTest, StageFilesAreHandWrittenAndTheModCopyWins) {
    fixture("stage-week2.json", "assets/shared/stages/glidder.json");
    StageRecord base = StageData::getStageFile("glidder");
    ASSERT_TRUE(base);
    EXPECT_EQ(base.directory(), "week2");
    EXPECT_EQ(base.defaultZoom(), 1.05);
    EXPECT_FALSE(base.data.has("camera_speed")); // absent keys are not filled in

    // The base copy has already been read once, so this also shows that a later lookup notices the
    // new mod copy.
    write("mods/stages/glidder.json", R"({"directory": "modded"})");
    EXPECT_EQ(StageData::getStageFile("glidder").directory(), "modded");
    EXPECT_FALSE(StageData::getStageFile("nowhere"));
    EXPECT_FALSE(StageData::getStageFile("../../secrets"));
}

TEST_F(StageDataTest, BrokenStageFileGivesTheDefaultRecordWithATrace) {
    fixture("stage-broken.json", "assets/shared/stages/broken.json");
    core::LogCapture log;
    StageRecord record = StageData::getStageFile("broken");
    ASSERT_TRUE(record);
    // Comparing the printed JSON covers each key, its value and the key order at once.
    EXPECT_EQ(core::Json::stringify(record.data), core::Json::stringify(StageData::dummy().data));
    EXPECT_TRUE(log.contains("broken"));

    // The default record has an empty directory, hence "" here and not the missing value of a
    // valid file without one.
    StageData::loadDirectory(chart(R"({"stage": "broken"})"));
    EXPECT_EQ(StageData::forceNextDirectory, "");
}

TEST_F(StageDataTest, DefaultRecordsAreIndependent) {
    StageRecord a = StageData::dummy();
    EXPECT_EQ(
        core::Json::stringify(a.data),
        R"({"directory":"","defaultZoom":0.9,"isPixelStage":false,"stageUI":"normal","boyfriend":[770,100],)"
        R"("girlfriend":[400,130],"opponent":[100,100],"hide_girlfriend":false,"camera_boyfriend":[0,0],)"
        R"("camera_opponent":[0,0],"camera_girlfriend":[0,0],"camera_speed":1})");
    // The printed text shows 0 and 770 alike as whole numbers, so the numeric types need checks of
    // their own.
    EXPECT_TRUE(a.data.get("camera_opponent").at(0).isFloat());
    EXPECT_TRUE(a.data.get("boyfriend").at(0).isInt());

    // One change is at the top level and one inside a nested array, so records sharing either part
    // would be caught.
    a.data.set("defaultZoom", 2);
    a.data.get("boyfriend").setAt(0, 0);
    StageRecord b = StageData::dummy();
    EXPECT_EQ(b.defaultZoom(), 0.9);
    EXPECT_EQ(b.data.get("boyfriend").at(0), core::Value(770));
}
