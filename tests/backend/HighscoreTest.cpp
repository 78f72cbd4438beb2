/*
 * Checks that best scores and ratings are kept per song or week and difficulty, and that they
 * reach the save on disk. A name and a difficulty index are turned into a key through the current
 * difficulty list, so changing the list changes which entry is meant. Values are read both from
 * the static maps and from the save opened a second time. Scripts use the same maps through
 * reflection, with setters that take a finished key.
 */
#include "BackendTestSupport.hpp"

#include "backend/CoolUtil.hpp"
#include "backend/Difficulty.hpp"
#include "backend/FrameworkAccess.hpp"
#include "backend/Highscore.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/util/FlxSave.hpp"

using backend::Difficulty;
using backend::Highscore;
using backendtest::BackendTest;

namespace {

class Scores : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The base set-up has to run first; binding here gives the scores a save to be written to.
        backend::FrameworkAccess::mainSave().bind("marvik", backend::CoolUtil::getSavePath());
        Difficulty::resetList();
    }
    // What a fresh start would read back from disk.
    core::Value reread(const char* key) {
        // Opens a second save with the same name and path, so a value held only in the main save's
        // memory would not be found.
        flixel::util::FlxSave again;
        again.bind("marvik", backend::CoolUtil::getSavePath());
        core::Value v = again.data.get(key);
        again.destroy();
        return v;
    }
};

} // namespace

TEST_F(Scores, OnlyAStrictlyBetterScoreReplacesTheBest) {
    Highscore::saveScore("Night Walk", 5000, 2, 0.9);
    EXPECT_EQ(Highscore::getScore("Night Walk", 2), 5000);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Night Walk", 2), 0.9);
    // An equal score is not better, so its higher rating of 0.95 is dropped with it.
    Highscore::saveScore("Night Walk", 5000, 2, 0.95);
    Highscore::saveScore("Night Walk", 4000, 2, 1.0);
    EXPECT_EQ(Highscore::getScore("Night Walk", 2), 5000);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Night Walk", 2), 0.9);
    // Without a rating argument the new score is stored and the old rating stays.
    Highscore::saveScore("Night Walk", 6000, 2);
    EXPECT_EQ(Highscore::getScore("Night Walk", 2), 6000);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Night Walk", 2), 0.9);
    EXPECT_EQ(reread("songScores").get("night-walk-hard"), core::Value(6000));

    // With no entry yet, even a score of 0 is stored, but no rating is made up for it.
    Highscore::saveScore("Fresh", 0, 1);
    EXPECT_TRUE(Highscore::songScores.has("fresh"));
    EXPECT_FALSE(Highscore::songRating.has("fresh"));
}

TEST_F(Scores, KeysCarryTheDifficultySuffix) {
    EXPECT_EQ(Highscore::formatSong("Night Walk", 2), "night-walk-hard");
    EXPECT_EQ(Highscore::formatSong("Night Walk", 1), "night-walk");
    // Index 1 now means "Erect", so the same call gives another key.
    Difficulty::copyFrom({"Easy", "Erect"});
    EXPECT_EQ(Highscore::formatSong("Night Walk", 1), "night-walk-erect");

    Highscore::saveWeekScore("week1", 300, 0);
    Highscore::saveWeekScore("week1", 200, 0);
    EXPECT_EQ(Highscore::getWeekScore("week1", 0), 300);
    // Reading a missing week also writes its zero entry, which the check below finds on disk.
    EXPECT_EQ(Highscore::getWeekScore("week1", 1), 0);
    EXPECT_TRUE(reread("weekScores").has("week1-erect"));
}

TEST_F(Scores, ReadingOrResettingLeavesZeroEntries) {
    EXPECT_EQ(Highscore::getScore("Never Played", 1), 0);
    EXPECT_EQ(reread("songScores").get("never-played"), core::Value(0));
    Highscore::saveScore("Song", 900, 0, 0.5);
    Highscore::resetSong("Song", 0);
    EXPECT_EQ(Highscore::songScores.get("song-easy"), core::Value(0));
    EXPECT_EQ(Highscore::songRating.get("song-easy").toFloat(), 0.0);
    // After the reset the best is 0, so a score of 1 is enough to replace it.
    Highscore::saveScore("Song", 1, 0);
    EXPECT_EQ(Highscore::getScore("Song", 0), 1);
}

TEST_F(Scores, LoadTakesTheStoredMapsAndIgnoresWhatIsNotAMap) {
    Highscore::load();
    EXPECT_EQ(Highscore::songScores.length(), 0);

    auto& save = backend::FrameworkAccess::mainSave();
    core::Value stored = core::Value::map();
    stored.set("a", 10);
    stored.set("unset", core::Value());
    save.data.set("songScores", stored);
    // An array in place of a map is reported in the log, and the week scores stay empty.
    save.data.set("weekScores", core::Value::array({1}));
    core::LogCapture log;
    Highscore::load();
    EXPECT_EQ(Highscore::songScores.payload(), stored.payload()); // the same map, not a copy
    EXPECT_TRUE(log.contains("weekScores"));
    EXPECT_EQ(Highscore::weekScores.length(), 0);

    // A stored entry without a value is never beaten.
    Difficulty::copyFrom({"Normal"});
    Highscore::saveScore("unset", 50, 0);
    EXPECT_TRUE(Highscore::songScores.get("unset").isNull());
}

TEST_F(Scores, ScriptsReachTheMapsAndTheKeyedSetters) {
    core::Value cls(core::ClassInfo::find("backend.Highscore"));
    // The key is used as given, without a difficulty suffix.
    core::Value setArgs[] = {core::Value("custom-key"), core::Value(77)};
    core::Reflect::invoke(cls, "setScore", setArgs);
    core::Value rateArgs[] = {core::Value("custom-key"), core::Value(0.5)};
    core::Reflect::invoke(cls, "setRating", rateArgs);
    core::Reflect::invoke(cls, "setWeekScore", setArgs);
    EXPECT_EQ(core::Reflect::getProperty(cls, "songScores").get("custom-key"), core::Value(77));
    EXPECT_EQ(core::Reflect::getProperty(cls, "songRating").get("custom-key"), core::Value(0.5));
    EXPECT_EQ(core::Reflect::getProperty(cls, "weekScores").get("custom-key"), core::Value(77));
    EXPECT_EQ(reread("weekScores").get("custom-key"), core::Value(77));
}
