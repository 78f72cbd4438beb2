/*
 * Checks the path of a chart from JSON text to notes. Song::loadFromJson finds the file, cuts
 * stray text, parses it and brings older layouts up to date, while onLoadJson does that last step
 * alone on data already parsed. ChartNoteEntry::from then reads single raw entries, which keep
 * their written types until that point. Loading also records a stage directory in StageData, so
 * several tests check that shared value after a load.
 */
#include "ChartTestSupport.hpp"

#include "backend/Mods.hpp"
#include "backend/Song.hpp"
#include "backend/StageData.hpp"
#include "core/FileSystem.hpp"
#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"

using backend::ChartNoteEntry;
using backend::ChartSong;
using backend::Song;
using backend::StageData;

namespace {

class SongTest : public charttest::ChartTest {
  protected:
    // The song name serves as both folder and file name, which is where loadFromJson looks when it
    // is given one argument.
    void writeChart(const std::string& song, const std::string& text) {
        write("assets/shared/data/" + song + "/" + song + ".json", text);
    }
};

} // namespace

TEST_F(SongTest, TextAfterTheLastBraceIsCutAndEveryKeyKept) {
    fixture("stray-text.json", "assets/shared/data/dorra/dorra-hard.json");
    ChartSong song = Song::loadFromJson("dorra-hard", "Dorra");
    ASSERT_TRUE(song);
    EXPECT_EQ(song.song(), "Dorra");
    EXPECT_EQ(song.sectionCount(), 2);
    // As written: ints stay ints, floats floats, explicit nulls and unknown keys stay.
    EXPECT_TRUE(song.data.get("bpm").isInt());
    EXPECT_TRUE(song.data.get("speed").isFloat());
    EXPECT_TRUE(song.data.has("arrowSkin"));
    EXPECT_TRUE(song.data.get("arrowSkin").isNull());
    EXPECT_EQ(song.data.get("modderNote").toString(), "kept as written");
    // The types must survive in nested entries too: this one has a float time, a float length and
    // a text type, while its neighbour has three values and no type.
    core::Value second = song.section(0).sectionNotes().at(1);
    EXPECT_TRUE(second.at(0).isFloat());
    EXPECT_TRUE(second.at(2).isFloat());
    EXPECT_TRUE(second.at(3).isString());
    EXPECT_EQ(second.length(), 4);
    EXPECT_EQ(song.section(0).sectionNotes().at(0).length(), 3);
}

TEST_F(SongTest, TextWithoutAClosingBraceIsAParseErrorNotAHang) {
    // The array is valid JSON, yet it has no closing brace to cut after, so it must fail like the
    // plain text and the empty file.
    for (const char* text : {"no chart here", "", "[1, 2, 3]"}) {
        writeChart("broken", text);
        EXPECT_THROW(Song::loadFromJson("broken"), core::JsonError) << text;
        std::string error;
        // The same failure through the form that does not throw: a false result, with the reason
        // in the error text.
        EXPECT_FALSE(Song::tryLoadFromJson("broken", std::nullopt, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SongTest, FailedLoadsRaiseAndLeaveTheRecordedDirectory) {
    // A marker set before any load, so the last check can tell that none of the failures overwrote
    // it.
    StageData::forceNextDirectory = "week9";
    EXPECT_THROW(Song::loadFromJson("nowhere"), core::Error);
    writeChart("rootless", R"({"notSong": {}})");
    // Parsing alone reports a missing song object with a false result; loading the same text
    // raises an error.
    EXPECT_FALSE(Song::parseJSONshit(R"({"notSong": {}})"));
    EXPECT_THROW(Song::loadFromJson("rootless"), core::Error);
    writeChart("half", R"({"song": {"song": "Half", "notes": [)");
    EXPECT_THROW(Song::loadFromJson("half"), core::JsonError);
    // A song name from content cannot reach outside the content folders.
    ASSERT_TRUE(core::FileSystem::saveContent(root + "/../secret.json",
                                              R"({"song": {"song": "Secret", "events": []}})"));
    EXPECT_THROW(Song::loadFromJson("secret", "../../.."), core::Error);
    EXPECT_EQ(StageData::forceNextDirectory, "week9");
}

TEST_F(SongTest, ThirdCharacterMovesFromItsOlderKey) {
    struct Case {
        const char* song;
        core::Value gfVersion;
        bool player3Key;
        core::Value player3;
    } cases[] = {
        {R"({"player3": "gf-2", "events": []})", "gf-2", true, {}},
        {R"({"player3": "gf-2", "gfVersion": "gf-car", "events": []})", "gf-car", true, "gf-2"},
        {R"({"events": []})", {}, true, {}},
    };
    for (const Case& c : cases) {
        ChartSong song(core::Json::parse(c.song));
        // Edits the chart in place, so the checks read the same object that was passed in.
        Song::onLoadJson(song);
        // Asking has() as well as get() tells a key that holds null from a key that is absent.
        EXPECT_TRUE(song.data.has("gfVersion")) << c.song;
        EXPECT_EQ(song.data.get("gfVersion"), c.gfVersion) << c.song;
        EXPECT_EQ(song.data.has("player3"), c.player3Key) << c.song;
        EXPECT_EQ(song.data.get("player3"), c.player3) << c.song;
    }
}

TEST_F(SongTest, EventsAmongTheNotesMoveOutOnlyWithoutAnEventList) {
    fixture("old-layout.json", "assets/shared/data/korvath-nice/korvath-nice.json");
    // The display name is turned into a folder name: "Korvath Nice" is read from korvath-nice.
    ChartSong song = Song::loadFromJson("korvath-nice", "Korvath Nice");
    // Each moved entry becomes [time, [[name, value, value]]]. The two events at 1000 stay
    // separate entries in their old order, and the number 2 and the nulls are not turned into
    // text.
    EXPECT_EQ(core::Json::stringify(song.events()),
              R"([[1000,[["eventA","x","y"]]],[1000,[["eventB",2,""]]],[2600,[["eventC",null,null]]]])");
    EXPECT_EQ(core::Json::stringify(song.section(0).sectionNotes()), "[[1200,0,0]]");
    EXPECT_EQ(core::Json::stringify(song.section(1).sectionNotes()), "[[2400,3,0]]");
    EXPECT_EQ(song.section(2).sectionNotes().length(), 1); // a lane written as text is no event
    EXPECT_EQ(song.data.get("gfVersion").toString(), "gf-2");

    // An empty event list still counts as a list, so the entry with lane -1 stays among the notes.
    ChartSong kept(core::Json::parse(
        R"({"events": [], "notes": [{"sectionNotes": [[1000, -1, "eventA", "x", "y"]]}]})"));
    Song::onLoadJson(kept);
    EXPECT_EQ(kept.events().length(), 0);
    EXPECT_EQ(kept.section(0).sectionNotes().length(), 1);

    // With neither events nor notes there is nothing to convert, and the call raises an error.
    EXPECT_THROW(Song::onLoadJson(ChartSong(core::Json::parse("{}"))), core::Error);
}

TEST_F(SongTest, EventFileKeepsTheDirectoryOfTheChartBeforeIt) {
    fixture("stage-week2.json", "assets/shared/stages/glidder.json");
    fixture("stray-text.json", "assets/shared/data/dorra/dorra.json");
    fixture("events.json", "assets/shared/data/dorra/events.json");

    Song::loadFromJson("dorra", "Dorra"); // no stage key: "dorra" is a built-in song on "glidder"
    EXPECT_EQ(StageData::forceNextDirectory, "week2");

    ChartSong events = Song::loadFromJson("events", "Dorra");
    EXPECT_EQ(StageData::forceNextDirectory, "week2");
    ASSERT_EQ(events.events().length(), 2);
    // Reads inwards: second event, its list of actions, the second action in that list, then the
    // name. One event time can therefore carry several actions.
    EXPECT_EQ(events.events().at(1).at(1).at(1).at(0).toString(), "Camera Flash");

    // Only the exact word marks an event file.
    Song::loadFromJson("Events", "Dorra");
    EXPECT_EQ(StageData::forceNextDirectory, "");
}

TEST_F(SongTest, ModCopyOfAChartWins) {
    writeChart("tune", R"({"song": {"song": "Base", "events": []}})");
    write("mods/data/tune/tune.json", R"({"song": {"song": "Mods folder", "events": []}})");
    EXPECT_EQ(Song::loadFromJson("tune").song(), "Mods folder");

    // The two earlier copies are still on disk, so this load shows the full order: current mod,
    // then the shared mods folder, then the assets.
    write("mods/mine/data/tune/tune.json", R"({"song": {"song": "Current mod", "events": []}})");
    backend::Mods::currentModDirectory = "mine";
    EXPECT_EQ(Song::loadFromJson("Tune", "Tune").song(), "Current mod");
}

TEST_F(SongTest, NumericNoteTypesStayNumbersUntilNotesAreBuilt) {
    fixture("stray-text.json", "assets/shared/data/dorra/dorra.json");
    ChartSong song = Song::loadFromJson("dorra", "Dorra");
    core::Value notes = song.section(1).sectionNotes();
    // The raw entry still holds an integer here; only ChartNoteEntry::from turns it into a name.
    EXPECT_TRUE(notes.at(0).at(3).isInt());
    EXPECT_EQ(ChartNoteEntry::from(notes.at(0)).noteType, "Hurt Note");
    EXPECT_EQ(ChartNoteEntry::from(notes.at(1)).noteType, "");
    // This entry gives its type as text and ends up with the same name as the numeric one above.
    EXPECT_EQ(ChartNoteEntry::from(song.section(0).sectionNotes().at(1)).noteType, "Hurt Note");
    EXPECT_EQ(ChartNoteEntry::from(song.section(0).sectionNotes().at(0)).noteType, "");
}

TEST_F(SongTest, LaneValuesChooseTheSideBySection) {
    struct Case {
        double laneValue;
        bool mustHit;
        int lane;
        // The lane is the value modulo 4, and values from 4 up switch sides. So 5 in a must-hit
        // section is lane 1 for the opponent, while 6 in a section that is not must-hit is lane 2
        // for the player.
        bool players;
    } cases[] = {{5, true, 1, false}, {2, true, 2, true}, {2, false, 2, false}, {6, false, 2, true}};
    for (const Case& c : cases) {
        ChartNoteEntry e = ChartNoteEntry::from(core::Value::array({0, c.laneValue, 0}));
        EXPECT_EQ(e.lane(), c.lane) << c.laneValue;
        EXPECT_EQ(e.isPlayers(c.mustHit), c.players) << c.laneValue << " " << c.mustHit;
    }
}

TEST_F(SongTest, EntriesWithoutAFiniteTimeOrLanePlaceNoNote) {
    // 1e999 is too large for a double and is read as infinity, which gives a non-finite time or
    // lane without breaking the JSON. The last entry is the ordinary case: 6 falls in lane 2.
    core::Value entries = core::Json::parse("[[1e999, 1, 0], [0, 1e999, 0], [0, -1e999, 0], [500, 6, 0]]");
    const bool finite[] = {false, false, false, true};
    for (int i = 0; i < 4; ++i) {
        ChartNoteEntry e = ChartNoteEntry::from(entries.at(i));
        EXPECT_EQ(e.finite(), finite[i]) << i;
        // Checked for the non-finite entries too, since the lane must stay usable as an index even
        // when no note is placed.
        EXPECT_TRUE(e.lane() >= 0 && e.lane() <= 3) << i; // never an out-of-range lane
    }
}

TEST_F(SongTest, ScriptFormsCarryTheirConstructorDefaults) {
    // Only name, notes and tempo are passed, so the values checked below come from the
    // constructor.
    core::Value song =
        core::Type::createInstance(core::Type::resolveClass("backend.Song"),
                                   std::vector<core::Value>{"Tune", core::Value::array(), 150});
    ASSERT_TRUE(song.isInstance());
    EXPECT_EQ(core::Reflect::getProperty(song, "speed"), core::Value(1));
    EXPECT_EQ(core::Reflect::getProperty(song, "player1").toString(), "bf");
    EXPECT_EQ(core::Reflect::getProperty(song, "player2").toString(), "dad");
    EXPECT_EQ(core::Reflect::getProperty(song, "gfVersion").toString(), "gf");
    EXPECT_EQ(core::Reflect::getProperty(song, "needsVoices"), core::Value(true));
    EXPECT_TRUE(core::Reflect::getProperty(song, "arrowSkin").isNull());

    // Capture must begin before the section is created, because the constructor itself writes the
    // traced line.
    core::LogCapture log;
    core::Value section = core::Type::createInstance(core::Type::resolveClass("backend.Section"), {});
    EXPECT_EQ(core::Reflect::getProperty(section, "sectionBeats"), core::Value(4));
    EXPECT_EQ(core::Reflect::getProperty(section, "mustHitSection"), core::Value(true));
    EXPECT_TRUE(log.contains("test created section: 4"));
    // Read from the class and not from an instance, as scripts do with a static field.
    EXPECT_EQ(core::Reflect::getProperty(core::Type::resolveClass("backend.Section"), "COPYCAT"),
              core::Value(0));
}
