/*
 * Checks the play state's static fields through reflection, the way scripts reach them, and the
 * note type cache across a play state's destruction. Reads and writes on the class value act on
 * the same statics the C++ code uses.
 */
#include "backend/ChartTestSupport.hpp"

#include "backend/NoteTypesConfig.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "states/PlayState.hpp"

using states::PlayState;

namespace {
class PlayStateStaticsTest : public charttest::ChartTest {};
} // namespace

TEST_F(PlayStateStaticsTest, ScriptsShareTheChartRecordAndCannotWriteThePixelFlag) {
    core::Value cls(core::ClassInfo::find("states.PlayState"));
    ASSERT_FALSE(cls.isNull());
    EXPECT_TRUE(core::Reflect::getProperty(cls, "SONG").isNull());
    EXPECT_EQ(core::Reflect::getProperty(cls, "storyDifficulty"), core::Value(1));

    PlayState::SONG = backend::ChartSong(core::Json::parse(R"({"song": "Tune", "speed": 1})"));
    // The property hands out the chart record itself, not a copy: changing speed from 1 to 3 here
    // shows in PlayState::SONG.
    core::Reflect::getProperty(cls, "SONG").set("speed", 3);
    EXPECT_EQ(PlayState::SONG.speed(), 3.0);

    core::Reflect::setProperty(cls, "isStoryMode", true);
    core::Reflect::setProperty(cls, "storyWeek", 2);
    EXPECT_TRUE(PlayState::isStoryMode);
    EXPECT_EQ(PlayState::storyWeek, 2);

    // The flag is derived from stageUI: the exact name "pixel" or the ending "-pixel" counts,
    // while "pixelated" does not.
    struct Case {
        const char* ui;
        bool pixel;
    } cases[] = {
        {"normal", false}, {"", false}, {"pixel", true}, {"school-pixel", true}, {"pixelated", false}};
    for (const Case& c : cases) {
        PlayState::stageUI = c.ui;
        EXPECT_EQ(core::Reflect::getProperty(cls, "isPixelStage"), core::Value(c.pixel)) << c.ui;
    }
    EXPECT_THROW(core::Reflect::setProperty(cls, "isPixelStage", true), core::Error);
}

TEST_F(PlayStateStaticsTest, ClosingThePlayStateRereadsNoteTypeFiles) {
    write("assets/shared/custom_notetypes/Heavy.txt", "hitHealth: 0.1");
    backend::NoteTypesConfig::loadNoteTypeData("Heavy");
    // The first load cached one entry. Two entries after destroy() show that the file was read
    // again.
    write("assets/shared/custom_notetypes/Heavy.txt", "hitHealth: 0.2\nmissHealth: 0.3");
    auto play = core::make<PlayState>();
    play->destroy();
    EXPECT_EQ(backend::NoteTypesConfig::loadNoteTypeData("Heavy").size(), 2u);
}
