/*
 * Ends songs in each mode and checks what is charged, saved and unlocked, and which screen
 * follows. Most tests set the statics for mode, week and playlist, call running() to get a song
 * past its countdown, adjust the score on the live state and then call endSong(). Scores and
 * statics can be checked right away, but the next screen only after settle() or a few frames, and
 * by then the old play state is gone. The fixture gives each test its own save object, and the
 * tables that run several rounds put back the statics they depend on.
 */
#include "PlayStateFixture.hpp"

#include "backend/Achievements.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Difficulty.hpp"
#include "backend/Highscore.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/WeekData.hpp"
#include "objects/Character.hpp"
#include "objects/Note.hpp"
#include "states/CreditsState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/StoryMenuState.hpp"
#include "states/editors/ChartingState.hpp"
#include "substates/GameOverSubstate.hpp"

#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/util/FlxSave.hpp"

#include <functional>
#include <string>
#include <vector>

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using flixel::FlxG;
using playstatetest::PlayStateFixture;
using states::PlayState;

// Player notes, one every 100 ms from `from`.
core::Value playerNotes(int count, double from) {
    // Each entry holds a time, a column and a zero. A count of 10 from 2000 gives times 2000 to
    // 2900 and columns 0, 1, 2, 3, 0 and so on; a count of 0 gives an empty array.
    core::Value notes = core::Value::array();
    for (int i = 0; i < count; ++i)
        notes.push(core::Value::array({from + 100 * i, i % 4, 0}));
    return notes;
}

// Adds a bound save, a helper that brings a song to 500 ms and one that waits for a switch. `save`
// owns the save object, while FlxG::save only points at it, so the pointer is set and cleared
// around each test.
class PlayStateSongEndTest : public PlayStateFixture {
  protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        // The achievement table can outlast a single test, so it is filled only if this entry is
        // not there yet.
        if (!backend::Achievements::exists("ur_good")) backend::Achievements::init();
        save = core::make<flixel::util::FlxSave>();
        ASSERT_TRUE(save->bind("song-end-test"));
        FlxG::save = save.get();
    }
    void TearDown() override {
        // Cleared before the base teardown, because the object itself is released only when the
        // fixture is destroyed, and the global must not point at it after that.
        FlxG::save = nullptr;
        PlayStateFixture::TearDown();
    }
    // A song of this name, booted and running at 500 ms.
    PlayState& running(const std::string& song = "Test Song", const std::string& extra = "") {
        // Puts the chart's JSON together by hand: "Tosk" alone gives {"song": "Tosk"}, and extra
        // keys follow after a comma. The name is not escaped, so it must not contain quotes or
        // backslashes.
        chart(R"({"song": ")" + song + "\"" + (extra.empty() ? "" : ", " + extra) + "}");
        // Every switch without its fade, so one settle() sees the next screen.
        flixel::addons::transition::FlxTransitionableState::skipNextTransIn = true;
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        PlayState& ps = boot();
        // Set again after boot(), so that the test's save is the one in use whatever booting did
        // to the pointer.
        FlxG::save = save.get();
        // Gets past the countdown, which matters because ending a song during it charges nothing
        // for the notes left.
        runUntilClock(500);
        return ps;
    }
    // Frames until the switch has happened.
    void settle() {
        // A fifth of a second is enough only because running() turned both fades off.
        game.run(0.2);
    }
    core::Ref<flixel::util::FlxSave> save;
};

TEST_F(PlayStateSongEndTest, NotesLeftBeforeTheEndAreChargedBeforeTheDeathCheck) {
    struct Row {
        int notesBefore;
        double startHealth, health;
        // Each note left costs 0.05, so ten take 0.5: from 1 that leaves 0.5 and the song ends,
        // from 0.45 it leaves -0.05 and the player dies instead. The row without notes shows that
        // the two added below cost nothing.
        bool ends;
    } rows[] = {{10, 1, 0.5, true}, {0, 1, 1, true}, {10, 0.45, -0.05, false}};
    for (const Row& row : rows) {
        core::Value notes = playerNotes(row.notesBefore, 2000);
        PlayState& ps = running("Test Song", "\"notes\": [" +
                                                 core::Json::stringify(playstatetest::section(true, notes)) + "]");
        // Set by hand so that the chart's notes, the last at 2900, lie well before the end limit.
        ps.songLength = 10000;
        // Two more at the end limit and past it: free.
        const double limit = ps.songLength - Conductor::safeZoneOffset;
        // This one sits exactly on the limit, so it checks that only notes strictly before it are
        // charged.
        ps.unspawnNotes.push_back(core::make<objects::Note>(limit, 0));
        ps.unspawnNotes.push_back(core::make<objects::Note>(limit + 50, 1));
        ps.set_health(row.startHealth);
        // A death makes endSong() return false and leaves endingSong and canPause as they were, so
        // the game over can take its course.
        EXPECT_EQ(ps.endSong(), row.ends) << row.notesBefore << " " << row.startHealth;
        EXPECT_NEAR(ps.get_health(), row.health, 1e-9) << row.notesBefore;
        EXPECT_EQ(ps.endingSong, row.ends);
        EXPECT_EQ(ps.canPause, !row.ends);
        if (!row.ends) {
            // The game over screen needs one frame to open.
            game.step();
            EXPECT_NE(dynamic_cast<substates::GameOverSubstate*>(ps.subState()), nullptr);
        }
        // Lets a pending switch finish before the next round boots its own play state.
        settle();
    }
}

TEST_F(PlayStateSongEndTest, NothingIsChargedDuringTheCountdown) {
    chart(R"({"notes": [)" + core::Json::stringify(playstatetest::section(true, playerNotes(10, 2000))) + "]}");
    // Booted without running the clock on, so the song is still starting. The same ten notes would
    // cost 0.5 in a running song.
    PlayState& ps = boot();
    ps.songLength = 10000;
    ASSERT_TRUE(ps.startingSong);
    ps.endSong();
    EXPECT_DOUBLE_EQ(ps.get_health(), 1);
}

TEST_F(PlayStateSongEndTest, TheAudioOffsetDelaysTheEndUnlessIgnored) {
    ClientPrefs::data->noteOffset = 100;
    PlayState& ps = running();
    int ended = 0;
    // Replacing the callback keeps the state alive: the real ending would leave it, and
    // finishSong() could not be tried a second time.
    ps.endCallback = core::Value::function([&](core::Args) {
        ++ended;
        return core::Value();
    });
    ps.finishSong();
    // The time display stops and the vocals go silent at once; only the callback waits for the
    // offset.
    EXPECT_FALSE(ps.updateTime);
    EXPECT_DOUBLE_EQ(ps.vocals->get_volume(), 0);
    EXPECT_EQ(ended, 0);
    // The offset is 100 ms. After 0.08 s the callback is still due, and another 0.04 s brings the
    // total to 0.12 s, past it.
    game.run(0.08);
    EXPECT_EQ(ended, 0);
    game.run(0.04);
    EXPECT_EQ(ended, 1);
    // With the offset ignored the callback runs inside the call, so no frames are needed before
    // the count is checked.
    ps.finishSong(true);
    EXPECT_EQ(ended, 2);
}

TEST_F(PlayStateSongEndTest, FreeplayGoesBackToTheFreeplayMenuWithTheScoreSaved) {
    PlayState& ps = running();
    ps.songScore = 4200;
    ps.ratingPercent = 0.75;
    PlayState::changedDifficulty = true;
    ClientPrefs::data->gameplaySettings.set("songspeed", 1.5);
    EXPECT_TRUE(ps.endSong());
    EXPECT_TRUE(ps.transitioning);
    EXPECT_DOUBLE_EQ(ps.get_playbackRate(), 1);
    EXPECT_FALSE(PlayState::changedDifficulty);
    // The score is stored by endSong() itself and not by the switch, so it can be read before
    // settle().
    EXPECT_EQ(backend::Highscore::getScore("Test Song", PlayState::storyDifficulty), 4200);
    EXPECT_DOUBLE_EQ(backend::Highscore::getRating("Test Song", PlayState::storyDifficulty), 0.75);
    settle();
    EXPECT_TRUE(game.stateIs<states::FreeplayState>());
}

TEST_F(PlayStateSongEndTest, ChartingModeSavesTheScoreAndReopensTheChartEditor) {
    PlayState::chartingMode = true;
    ClientPrefs::data->gameplaySettings.set("songspeed", 2);
    PlayState& ps = running();
    ps.songScore = 900;
    ps.ratingPercent = 0.05; // would win "ur_bad" outside charting mode
    // False doesn't always mean a death: leaving for the chart editor also returns it, although
    // the score has been saved.
    EXPECT_FALSE(ps.endSong());
    EXPECT_EQ(backend::Highscore::getScore("Test Song", PlayState::storyDifficulty), 900);
    EXPECT_DOUBLE_EQ(ps.get_playbackRate(), 1);
    EXPECT_FALSE(backend::Achievements::isUnlocked("ur_bad"));
    settle();
    EXPECT_TRUE(game.stateIs<states::editors::ChartingState>());
}

TEST_F(PlayStateSongEndTest, AStorySongLoadsTheNextChartWithoutFades) {
    // This chart is made only to be written to disk; running() below replaces it with "Test Song".
    // The file name follows the song in lower case with a dash, plus "-hard" for entry 2 of the
    // difficulty list.
    chart(R"({"song": "Next Song", "bpm": 150})");
    content.write("mods/data/next-song/next-song-hard.json",
                  "{\"song\": " + core::Json::stringify(PlayState::SONG.data) + "}");
    PlayState::isStoryMode = true;
    PlayState::storyPlaylist = {"Test Song", "Next Song"};
    backend::Difficulty::list = {"Easy", "Normal", "Hard"};
    PlayState::storyDifficulty = 2;
    PlayState& ps = running();
    ps.songScore = 300;
    ps.songMisses = 2;
    // running() switched both fades off. They are turned on again here, so that skipping them has
    // to be endSong()'s own doing.
    flixel::addons::transition::FlxTransitionableState::skipNextTransIn = false;
    flixel::addons::transition::FlxTransitionableState::skipNextTransOut = false;
    // Holding a reference keeps the camera point alive after the first play state is gone, so the
    // comparison at the end is with a live object.
    core::Ref<flixel::FlxObject> follow = ps.camFollow;
    EXPECT_TRUE(ps.endSong());
    // The finished song is taken off the front, and what remains is the next one to play. Its
    // chart is already in SONG before the switch happens.
    EXPECT_EQ(PlayState::storyPlaylist, std::vector<std::string>{"Next Song"});
    EXPECT_EQ(PlayState::campaignScore, 300);
    EXPECT_EQ(PlayState::campaignMisses, 2);
    EXPECT_EQ(PlayState::SONG.song(), "Next Song");
    // No fade out, and no fade in over the next song.
    game.frames(2);
    PlayState* next = game.state<PlayState>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, &ps);
    EXPECT_EQ(next->subState(), nullptr);
    EXPECT_EQ(next->curSong, "Next Song");
    EXPECT_EQ(next->camFollow, follow);
}

TEST_F(PlayStateSongEndTest, AWeekEndGoesToItsScreenAndSavesTheWeekUnlessPracticeWasOn) {
    struct Row {
        std::string song;
        bool showedEndDemo;
        // Practice and botplay both keep the week from being saved, but the song's own score of
        // 500 is stored in every row.
        std::string setting; // a gameplay setting turned on
        bool credits;
        const char* savedFlag;
        bool weekSaved;
    } rows[] = {
        {"Test Song", false, "", false, nullptr, true},
        {"Test Song", false, "practice", false, nullptr, false},
        {"Test Song", false, "botplay", false, nullptr, false},
        {"Pallid Comet", false, "", true, "showedENDDEMO", true},
        {"Pallid Comet", true, "", false, nullptr, true},
    };
    for (const Row& row : rows) {
        // High scores and completed weeks are also held in statics, so emptying the save alone
        // would let one row's results show up in the next.
        save->data = core::Value::object();
        backend::Highscore::resetForTests();
        states::StoryMenuState::resetForTests();
        // Both settings are written in every round, true or false, so the one turned on by an
        // earlier row is off again.
        ClientPrefs::data->gameplaySettings.set("practice", row.setting == "practice");
        ClientPrefs::data->gameplaySettings.set("botplay", row.setting == "botplay");
        ClientPrefs::data->showedENDDEMO = row.showedEndDemo;
        backend::WeekData::weeksList = {"week1"};
        PlayState::storyWeek = 0;
        PlayState::isStoryMode = true;
        PlayState::endDEMO = false;
        PlayState::campaignScore = 1000;
        // A playlist of one song makes this the last song of the week, so ending it closes the
        // week.
        PlayState::storyPlaylist = {row.song};
        PlayState& ps = running(row.song);
        ps.songScore = 500;
        EXPECT_TRUE(ps.endSong());
        settle();
        const std::string label = row.song + " " + row.setting;
        EXPECT_EQ(game.stateIs<states::CreditsState>(), row.credits) << label;
        EXPECT_EQ(game.stateIs<states::MainMenuState>(), !row.credits) << label;
        if (row.savedFlag) {
            EXPECT_EQ(save->data.get(row.savedFlag), core::Value(true)) << label;
        }
        EXPECT_FALSE(save->data.has("toskPass")) << label;
        EXPECT_EQ(backend::Highscore::getScore(row.song, PlayState::storyDifficulty), 500) << label;
        // The week's score is the 1000 already gathered plus this song's 500, and 0 when the week
        // is not saved.
        EXPECT_EQ(backend::Highscore::getWeekScore("week1", PlayState::storyDifficulty), row.weekSaved ? 1500 : 0)
            << label;
        EXPECT_EQ(save->data.get("weekCompleted").get("week1").truthy(), row.weekSaved) << label;
        // Set by the song alone, even when the credits were shown before and are skipped this
        // time.
        EXPECT_EQ(PlayState::endDEMO, row.song == "Pallid Comet") << label;
    }
}

TEST_F(PlayStateSongEndTest, TheDemoEndingShowsTheCreditsAgainUntilThePreferencesAreReloaded) {
    // The ending writes its flag to the save data but leaves the loaded preference false, so the
    // second round reaches the credits just as the first did.
    for (int round = 0; round < 2; ++round) {
        PlayState::isStoryMode = true;
        PlayState::storyPlaylist = {"Pallid Comet"};
        PlayState& ps = running("Pallid Comet");
        ps.endSong();
        settle();
        EXPECT_TRUE(game.stateIs<states::CreditsState>()) << round;
        EXPECT_FALSE(ClientPrefs::data->showedENDDEMO);
    }
}

TEST_F(PlayStateSongEndTest, ToskFromFreeplayClosesTheWeekOnTheCreditsPage) {
    backend::WeekData::weeksList = {"week1", "week2"};
    // Index 1 picks "week2", the week that must be marked as completed below.
    PlayState::storyWeek = 1;
    PlayState& ps = running("Tosk");
    // An empty playlist is how a song started from freeplay looks. Story mode isn't turned on by
    // the test either, so endSong() must have set it.
    ASSERT_TRUE(PlayState::storyPlaylist.empty());
    EXPECT_TRUE(ps.endSong());
    EXPECT_TRUE(PlayState::tropi);
    EXPECT_TRUE(PlayState::isStoryMode);
    settle();
    EXPECT_TRUE(game.stateIs<states::CreditsState>());
    EXPECT_EQ(save->data.get("toskPass"), core::Value(true));
    EXPECT_TRUE(states::StoryMenuState::weekCompleted.get("week2").truthy());
}

TEST_F(PlayStateSongEndTest, AWeekMissingFromTheListStillSavesTheSongAndLeaves) {
    struct Row {
        std::string song;
        bool storyMode;
    } rows[] = {{"Test Song", true}, {"Tosk", false}};
    for (const Row& row : rows) {
        backend::WeekData::weeksList = {};
        states::StoryMenuState::resetForTests();
        // Points past the end of the empty week list, so endSong() has to notice this before
        // looking up a name. It logs the problem, marks no week and still leaves the song.
        PlayState::storyWeek = 3;
        PlayState::isStoryMode = row.storyMode;
        PlayState::storyPlaylist = row.storyMode ? std::vector<std::string>{row.song} : std::vector<std::string>{};
        PlayState& ps = running(row.song);
        ps.songScore = 700;
        core::LogCapture log;
        EXPECT_TRUE(ps.endSong());
        EXPECT_TRUE(log.contains("is not in the week list")) << row.song;
        EXPECT_EQ(backend::Highscore::getScore(row.song, PlayState::storyDifficulty), 700) << row.song;
        EXPECT_TRUE(states::StoryMenuState::weekCompleted.keys().empty()) << row.song;
        settle();
        // Either screen will do, since the two songs go different ways and only getting out of the
        // play state matters here.
        EXPECT_TRUE(game.stateIs<states::MainMenuState>() || game.stateIs<states::CreditsState>()) << row.song;
    }
}

TEST_F(PlayStateSongEndTest, AchievementsAreWonByTheirRules) {
    struct Row {
        std::string name;
        // Run on a booted state that holds the common values set in the loop, and changes just
        // what its row is about. Pairs of rows mark the limits: a hold timer of 10 wins and 9.9
        // does not, two keys win and three do not.
        std::function<void(PlayState&)> arrange;
        bool won;
    } rows[] = {
        {"ur_good", [](PlayState& ps) { ps.ratingPercent = 1; }, true},
        {"ur_good", [](PlayState& ps) { ps.ratingPercent = 0.99; }, false},
        {"ur_good",
         [](PlayState& ps) {
             // The setting is turned on after the boot, so the check has to read the setting
             // itself and not just what the state took from it at the start.
             ps.ratingPercent = 1;
             ClientPrefs::data->gameplaySettings.set("practice", true);
         },
         false},
        {"ur_bad", [](PlayState& ps) { ps.ratingPercent = 0.1; }, true},
        {"ur_bad",
         [](PlayState& ps) {
             // Here the state's own practice flag is set, with the setting left off, and that
             // alone must also block the award.
             ps.ratingPercent = 0.1;
             ps.practiceMode = true;
         },
         false},
        {"ur_bad",
         [](PlayState& ps) {
             ps.ratingPercent = 0.1;
             ps.cpuControlled = true;
         },
         false},
        {"ur_bad",
         [](PlayState& ps) {
             ps.ratingPercent = 0.1;
             PlayState::chartingMode = true;
         },
         false},
        {"two_keys", [](PlayState& ps) { ps.keysPressed = {0, 3}; }, true},
        {"two_keys", [](PlayState& ps) { ps.keysPressed = {0, 1, 3}; }, false},
        {"hype", [](PlayState& ps) { ps.boyfriendIdled = false; }, true},
        {"hype", [](PlayState& ps) { ps.boyfriendIdled = true; }, false},
        {"oversinging", [](PlayState& ps) { ps.boyfriend->holdTimer = 10; }, true},
        {"oversinging", [](PlayState& ps) { ps.boyfriend->holdTimer = 9.9; }, false},
        {"toastie",
         [](PlayState&) {
             // All four switches are set for the win. The loop puts back only lowQuality before
             // each row, and the row after this one loses with just that switch off.
             auto& p = *ClientPrefs::data;
             p.cacheOnGPU = false;
             p.shaders = false;
             p.lowQuality = true;
             p.antialiasing = false;
         },
         true},
        {"toastie", [](PlayState&) { ClientPrefs::data->lowQuality = false; }, false},
        {"week1_nomiss", [](PlayState&) { backend::Difficulty::list = {"Easy", "Normal", "Hard"}; }, true},
        {"week1_nomiss", [](PlayState&) { backend::Difficulty::list = {"Easy", "Normal", "Hard-ish"}; }, false},
        {"week1_nomiss", [](PlayState& ps) { ps.songMisses = 1; }, false},
        {"week1_nomiss", [](PlayState&) { PlayState::storyPlaylist = {"a", "b"}; }, false},
        {"week1_nomiss", [](PlayState&) { PlayState::changedDifficulty = true; }, false},
    };
    for (const Row& row : rows) {
        // An award stays unlocked once won, so the table is emptied and filled again before each
        // row.
        backend::Achievements::resetForTests();
        backend::Achievements::init();
        ClientPrefs::data->gameplaySettings.set("practice", false);
        backend::WeekData::weeksList = {"week1"};
        // Together with the zero misses below, these values are enough to win "week1_nomiss": the
        // last song of the week, on the entry named "Hard", with the difficulty unchanged. Each
        // losing row for it breaks one of these conditions, and "Hard-ish" shows that the name
        // must match exactly.
        PlayState::storyWeek = 0;
        PlayState::isStoryMode = true;
        PlayState::storyDifficulty = 2;
        PlayState::storyPlaylist = {"Test Song"};
        PlayState::changedDifficulty = false;
        PlayState::chartingMode = false;
        backend::Difficulty::list = {"Easy", "Normal", "Hard"};
        chart();
        PlayState& ps = boot();
        ps.songMisses = 0;
        // A rating of 0.5 is too low for "ur_good" and too high for "ur_bad", so neither is won
        // unless the row changes it.
        ps.ratingPercent = 0.5;
        ps.boyfriendIdled = true;
        ps.keysPressed = {0, 1, 2, 3};
        ClientPrefs::data->lowQuality = false;
        // Comes after the common values, which would otherwise overwrite what the row sets, and
        // before the check that reads them.
        row.arrange(ps);
        // Asks for one award by name, without ending the song, so other awards that these values
        // might win don't matter.
        ps.checkForAchievement({row.name});
        EXPECT_EQ(backend::Achievements::isUnlocked(row.name), row.won) << row.name;
    }
}

} // namespace
