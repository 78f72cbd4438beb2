// The repository's own week, charts, stage and song audio, read the way the game reads them:
// through the path layer, the asset libraries of the generated manifests and the chart reader.
#include "ChartTestSupport.hpp"

#include "ManifestResources.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Paths.hpp"
#include "backend/Song.hpp"
#include "backend/StageData.hpp"
#include "backend/WeekData.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <algorithm>
#include <filesystem>
#include <map>

using backend::ChartNoteEntry;
using backend::ChartSong;
using backend::Difficulty;
using backend::Paths;
using backend::Song;
using backend::StageData;
using backend::WeekData;

namespace {

namespace fs = std::filesystem;

// The harness's temporary content root with the repository's assets/ and manifest/ linked in:
// the game reads the real content, while what it writes there (the mod list) stays out of the
// working tree.
class ContentCharts : public charttest::ChartTest {
  protected:
    // The base class runs first because the links are made inside its root. They have to exist
    // before the manifests are read, since preload finds them through that root.
    void SetUp() override {
        ChartTest::SetUp();
        const fs::path source(ZELQ_SOURCE_DIR);
        for (const char* folder : {"assets", "manifest"})
            fs::create_directory_symlink(source / folder, fs::path(root) / folder);
        // init comes before preload, which has to report three manifests. The assertion is fatal,
        // so a wrong count ends the set-up and the test body does not run.
        ManifestResources::init();
        ASSERT_EQ(ManifestResources::preload(), 3) << "the build writes all three manifests";
    }
    // Undoes the set-up in reverse: the loaded manifests are dropped before the base class takes
    // down its own part.
    void TearDown() override {
        ManifestResources::resetForTests();
        ChartTest::TearDown();
    }

    // Totals over a whole chart. lastEndMs is the latest moment at which a note or its tail ends,
    // and it stays 0 for a chart without notes.
    struct Counts {
        int player = 0, opponent = 0, sustains = 0;
        double lastEndMs = 0;
    };
    // Walks the sections and their raw note arrays in order, reading each note through
    // ChartNoteEntry as it goes.
    static Counts countNotes(const ChartSong& chart) {
        Counts c;
        for (int i = 0; i < chart.sectionCount(); ++i) {
            backend::ChartSection section = chart.section(i);
            core::Value notes = section.sectionNotes();
            for (int n = 0; n < notes.length(); ++n) {
                // Whose note it is cannot be told from the entry alone: isPlayers also needs the
                // section's mustHitSection flag.
                ChartNoteEntry note = ChartNoteEntry::from(notes.at(n));
                (note.isPlayers(section.mustHitSection()) ? c.player : c.opponent)++;
                // Sustains of both sides are counted together, and a held note counts in its
                // side's total as well.
                if (note.sustainLength > 0) ++c.sustains;
                // The maximum is needed because the last note to start need not be the last to
                // end: a note at 1000 with a tail of 500 outlasts one at 1200.
                c.lastEndMs = std::max(c.lastEndMs, note.strumTime + note.sustainLength);
            }
        }
        return c;
    }
    // Loads a song's chart the way the play state names it: song path plus the difficulty's suffix.
    static ChartSong chart(const std::string& song, int difficulty) {
        // The formatted name serves twice, as the folder and as the start of the file name, so
        // callers pass the display name and a difficulty index.
        std::string folder = Paths::formatToSongPath(song);
        return Song::loadFromJson(folder + Difficulty::getFilePath(difficulty), folder);
    }
};

} // namespace

TEST_F(ContentCharts, TheDemoSongsThreeChartsLoadWithTheirNameTempoAndNotes) {
    // The index passed to chart() picks its suffix from this list, so the default three have to be
    // in place first.
    Difficulty::resetList();
    ASSERT_EQ(Difficulty::list, (std::vector<std::string>{"Easy", "Normal", "Hard"}));
    // Speed and note counts are those of the content as it stands; editing one of these charts
    // means updating its row here.
    struct Case {
        int difficulty;
        double speed;
        int player, opponent, sustains;
    } cases[] = {
        {0, 2.0, 59, 60, 21},
        {1, 2.4, 100, 101, 26},
        {2, 2.8, 121, 122, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Difficulty::list[c.difficulty]);
        // Cleared on each pass, so that the value checked further down must come from this load
        // and not from the previous difficulty.
        StageData::forceNextDirectory.reset();
        // Declared outside the assertion, because the macro runs its statement in a block of its
        // own and the checks below still need the song.
        ChartSong song;
        ASSERT_NO_THROW(song = chart("Tindlewop", c.difficulty));
        ASSERT_TRUE(song);
        EXPECT_EQ(song.song(), "Tindlewop");
        EXPECT_EQ(song.bpm(), 120);
        EXPECT_EQ(song.speed(), c.speed);
        EXPECT_TRUE(song.needsVoices());
        EXPECT_EQ(song.stage(), "stage");
        EXPECT_EQ(song.text("player1"), "bf");
        EXPECT_EQ(song.text("player2"), "dad");
        EXPECT_EQ(song.text("gfVersion"), "gf");
        // The stage file has an empty directory: the next loading screen stays on shared assets.
        EXPECT_EQ(StageData::forceNextDirectory, std::optional<std::string>(""));

        // 16 sections at 120 bpm, then one change to 150 for the last 20.
        ASSERT_EQ(song.sectionCount(), 36);
        // Collects the index and tempo of each section flagged as a change. A flagged section
        // without a tempo shows up as -1, so it fails the comparison instead of slipping by.
        std::vector<std::pair<int, double>> changes;
        for (int i = 0; i < song.sectionCount(); ++i)
            if (song.section(i).changeBPM()) changes.emplace_back(i, song.section(i).bpm().value_or(-1));
        EXPECT_EQ(changes, (std::vector<std::pair<int, double>>{{16, 150}}));

        Counts n = countNotes(song);
        EXPECT_EQ(n.player, c.player);
        EXPECT_EQ(n.opponent, c.opponent);
        EXPECT_EQ(n.sustains, c.sustains);
    }
}

TEST_F(ContentCharts, TheDemoSongsEventFileLoadsAsEvents) {
    // A marker value that loading a normal chart would overwrite, as the test above shows with its
    // empty string.
    StageData::forceNextDirectory = "kept";
    ChartSong events = Song::loadFromJson("events", "tindlewop");
    ASSERT_TRUE(events);
    EXPECT_EQ(StageData::forceNextDirectory, std::optional<std::string>("kept")) << "event files leave it";
    core::Value list = events.events();
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.length(), 3);
    // An entry is a time followed by a list of the events at that time, and each event starts with
    // its name. The next line therefore goes through entry 0, its list, the first event and the
    // name.
    EXPECT_EQ(list.at(0).at(0).toFloat(), 31500);
    EXPECT_EQ(list.at(0).at(1).at(0).at(0).toString(), "Hey!");
    EXPECT_EQ(list.at(1).at(1).length(), 2) << "two events at one time";
}

TEST_F(ContentCharts, TheStageTheChartsNameLoadsFromItsFile) {
    ChartSong song = chart("Tindlewop", 1);
    // The stage is optional in a chart, so it is checked before the line below dereferences it.
    ASSERT_TRUE(song.stage());
    backend::StageRecord stage = StageData::getStageFile(*song.stage());
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage.directory(), "");
    EXPECT_EQ(stage.defaultZoom(), 0.9);
    EXPECT_EQ(stage.stageUI(), "normal");
    EXPECT_FALSE(stage.isPixelStage());
    EXPECT_FALSE(stage.hide_girlfriend());
    EXPECT_EQ(stage.camera_speed(), 1);
    // Each character's position has to be a pair, so only the length is checked and the values are
    // left open.
    for (const char* key : {"boyfriend", "girlfriend", "opponent"})
        EXPECT_EQ(stage.data.get(key).length(), 2) << key;
}

TEST_F(ContentCharts, TheWeekListsItsThreeSongsAndEachLoads) {
    // The week has to come out the same in both modes. The files are reloaded on each pass, so the
    // second does not merely see what the first left behind.
    for (bool story : {true, false}) {
        SCOPED_TRACE(story ? "story mode" : "freeplay");
        WeekData::reloadWeekFiles(story);
        ASSERT_EQ(WeekData::weeksList, (std::vector<std::string>{"week1"}));
        const core::Ref<WeekData> week = WeekData::weeksLoaded.getOr("week1", {});
        EXPECT_EQ(week->folder, "");
        EXPECT_EQ(week->storyName, "Your New Week");
        EXPECT_EQ(week->weekCharacters, (std::vector<std::string>{"dad", "bf", "gf"}));
        EXPECT_TRUE(week->startUnlocked);
        EXPECT_FALSE(week->hiddenUntilUnlocked);
        std::vector<std::string> names;
        // A week's song is itself a list with the name in front.
        for (int i = 0; i < week->songs.length(); ++i)
            names.push_back(week->songs.at(i).at(0).toString());
        EXPECT_EQ(names, (std::vector<std::string>{"Tindlewop", "Glissom", "Vorn Hal"}));

        // The week names no difficulties, so this has to leave the default three; the loop below
        // relies on that when it counts d from 0 to 2.
        Difficulty::loadFromWeek(week.get());
        ASSERT_EQ(Difficulty::list.size(), 3u) << "no difficulties of its own: the default three";
        for (const std::string& name : names)
            for (int d = 0; d < 3; ++d) {
                // tryLoadFromJson reports a failure through an empty result and a text in error.
                // The message can then say which of the nine charts failed and why.
                std::optional<ChartSong> song;
                std::string error;
                song = Song::tryLoadFromJson(Paths::formatToSongPath(name) + Difficulty::getFilePath(d),
                                             Paths::formatToSongPath(name), &error);
                ASSERT_TRUE(song) << name << " " << d << ": " << error;
                // Loading goes by the formatted path, while the chart has to carry the same
                // display name that the week lists.
                EXPECT_EQ(song->song(), name);
            }
    }
}

TEST_F(ContentCharts, EachSongsAudioLoadsThroughTheSongsLibraryAndOutlastsItsCharts) {
    for (const char* name : {"Tindlewop", "Glissom", "Vorn Hal"}) {
        SCOPED_TRACE(name);
        // The three difficulties share one recording, so it is measured against whichever chart
        // ends last.
        double lastEnd = 0;
        for (int d = 0; d < 3; ++d)
            lastEnd = std::max(lastEnd, countNotes(chart(name, d)).lastEndMs);
        // Guards the checks below: with charts that held no notes lastEnd would be 0, and nearly
        // any recording would pass the lower limit.
        ASSERT_GT(lastEnd, 30000);
        // Instrumental and voices are held to the same limits. If the last note ends at 100000 ms,
        // each has to last from 100500 to 108000 ms.
        for (bool inst : {true, false}) {
            SCOPED_TRACE(inst ? "Inst" : "Voices");
            Paths::Sound sound = inst ? Paths::inst(name) : Paths::voices(name);
            ASSERT_TRUE(sound);
            EXPECT_EQ(sound->sampleRate(), 44100);
            // The song ends with its instrumental; the last note's tail needs room to ring out,
            // and much more than a few seconds after it would be a silent wait.
            EXPECT_GE(sound->lengthMs(), lastEnd + 500);
            EXPECT_LE(sound->lengthMs(), lastEnd + 8000);
        }
        // Both tracks could pass the limits above and still differ by seconds, so they are also
        // compared with each other, to within 50 ms.
        EXPECT_NEAR(Paths::inst(name)->lengthMs(), Paths::voices(name)->lengthMs(), 50)
            << "the voices are resynced to the instrumental all song long";
    }
}
