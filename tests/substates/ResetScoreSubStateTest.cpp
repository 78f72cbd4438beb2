/*
 * Checks the prompt that erases a saved score, for a song or for a week. Every test starts from
 * one song score and one week score written by SetUp, opens a prompt, drives it with menu actions
 * and then looks at the saved scores, the sounds played or the look of the rows. The choice starts
 * on No, so a test that means to erase must first move to Yes and then accept.
 */
#include "substates/ResetScoreSubState.hpp"

#include "backend/Difficulty.hpp"
#include "backend/Highscore.hpp"
#include "backend/WeekData.hpp"
#include "core/Trace.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"
#include "substates/SubstateFixture.hpp"

#include <gtest/gtest.h>

#include <string>

using backend::Highscore;
using substates::ResetScoreSubState;
using substatetest::Action;

namespace {

// The song is stored at difficulty 2 and the week at difficulty 1, matching the default arguments
// of song and week; an erase test with other values would miss the stored score.
class ResetScoreTest : public substatetest::SubstateTest {
  protected:
    void SetUp() override {
        // The base SetUp has to come first: it binds the save and resets the difficulty list
        // before any score is stored.
        SubstateTest::SetUp();
        Highscore::saveScore("Sol Varna", 1200, 2, 0.9);
        Highscore::saveWeekScore("week1", 5000, 1);
        auto week = core::make<backend::WeekData>(core::Value::object({{"weekName", "Brennik"}}), "week1");
        // The week is found by its position in this list, so "week1" is index 0 and any higher
        // index is out of range.
        backend::WeekData::weeksList = {"week1"};
        backend::WeekData::weeksLoaded.set("week1", week);
    }
    ResetScoreSubState& song(int difficulty = 2) {
        return open(core::make<ResetScoreSubState>("Sol Varna", difficulty, "tester"));
    }
    // An empty song name together with an index selects a week; song leaves the index at its
    // default instead.
    ResetScoreSubState& week(int index, int difficulty = 1) {
        return open(core::make<ResetScoreSubState>("", difficulty, "", index));
    }
    // press releases the key without running another frame. The extra frame here lets the game see
    // it up, so that the same action twice in a row counts as two presses.
    void step(Action action) {
        press(action);
        game.step();
    }
};

TEST_F(ResetScoreTest, TheNameRowShrinksPastEighteenCharacters) {
    // With "Hard": ten letters of name make 18 characters, eleven make 19.
    for (const auto& [name, scale] :
         {std::pair<std::string, double>{"Abcdefghij", 1}, {"Abcdefghijk", 0.8}}) {
        auto& prompt = open(core::make<ResetScoreSubState>(name, 2, "tester"));
        EXPECT_EQ(prompt.alphabetArray[1]->get_text(), name + " (Hard)?");
        EXPECT_DOUBLE_EQ(prompt.alphabetArray[1]->get_scaleX(), scale) << name;
        // Closes this prompt so that the next name opens over a screen with no substate.
        step(Action::Back);
    }
}

TEST_F(ResetScoreTest, OnlyYesErasesASongsScoreAndRating) {
    const std::string key = Highscore::formatSong("Sol Varna", 2);
    auto& no = song();
    // Sounds from earlier steps may still be counted, so each check compares with a count taken
    // just before the action.
    int cancels = played("cancelMenu");
    step(Action::Accept);
    EXPECT_FALSE(isOpen(no));
    EXPECT_EQ(played("cancelMenu"), cancels + 1);
    EXPECT_EQ(Highscore::getScore("Sol Varna", 2), 1200);

    auto& back = song();
    // Yes is chosen before backing out, which shows that Back keeps the score whatever the choice
    // is.
    step(Action::Right);
    EXPECT_TRUE(back.onYes);
    cancels = played("cancelMenu");
    step(Action::Back);
    EXPECT_FALSE(isOpen(back));
    EXPECT_EQ(played("cancelMenu"), cancels + 1);
    EXPECT_EQ(Highscore::getScore("Sol Varna", 2), 1200);

    song();
    step(Action::Left);
    step(Action::Accept);
    EXPECT_EQ(Highscore::getScore("Sol Varna", 2), 0);
    EXPECT_EQ(Highscore::getRating("Sol Varna", 2), 0);
    // In the save itself, under the song's key.
    Highscore::resetForTests();
    // Loading after the reset reads the scores back from the save, so a zero that was only set in
    // memory would not pass.
    Highscore::load();
    EXPECT_EQ(Highscore::songScores.get(key), core::Value(0));
    EXPECT_EQ(Highscore::songRating.get(key), core::Value(0));
}

TEST_F(ResetScoreTest, YesErasesAWeeksScore) {
    week(0);
    step(Action::Right);
    step(Action::Accept);
    EXPECT_EQ(Highscore::getWeekScore("week1", 1), 0);
    EXPECT_EQ(Highscore::getScore("Sol Varna", 2), 1200);
}

TEST_F(ResetScoreTest, LeftAndRightBothToggleTheChoice) {
    auto& prompt = song();
    EXPECT_FALSE(prompt.onYes);
    EXPECT_DOUBLE_EQ(prompt.noText->get_scaleX(), 1);
    EXPECT_DOUBLE_EQ(prompt.yesText->get_scaleX(), 0.75);
    EXPECT_DOUBLE_EQ(prompt.yesText->get_alpha(), 0.6);
    int scrolls = played("scrollMenu");
    // From No, the three steps give Yes, No and Yes: either direction flips the choice, and the
    // test ends on Yes with three scroll sounds.
    for (Action a : {Action::Left, Action::Left, Action::Right}) {
        bool before = prompt.onYes;
        step(a);
        EXPECT_NE(prompt.onYes, before);
    }
    EXPECT_EQ(played("scrollMenu"), scrolls + 3);
    EXPECT_TRUE(prompt.onYes);
    EXPECT_DOUBLE_EQ(prompt.yesText->get_scaleX(), 1);
    EXPECT_DOUBLE_EQ(prompt.yesText->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(prompt.noText->get_scaleX(), 0.75);
}

TEST_F(ResetScoreTest, ASongRowMakesRoomForItsIconAWeekRowStaysCentred) {
    auto& weekPrompt = week(0);
    EXPECT_EQ(weekPrompt.icon, nullptr);
    const auto& weekRow = *weekPrompt.alphabetArray[1];
    EXPECT_EQ(weekRow.get_text(), "Brennik (Normal)?");
    EXPECT_NEAR(weekRow.x, (1280 - weekRow.get_width()) / 2, 0.5);
    step(Action::Back);

    // With " (Hard)?" this name makes 23 characters, past the limit of 18, so the row and
    // everything placed beside it use the 0.8 scale.
    auto& songPrompt = open(core::make<ResetScoreSubState>("Sol Varna Remix", 2, "tester"));
    ASSERT_NE(songPrompt.icon, nullptr);
    const auto& row = *songPrompt.alphabetArray[1];
    const auto& icon = *songPrompt.icon;
    EXPECT_DOUBLE_EQ(row.get_scaleX(), 0.8);
    // The row sits 60 * 0.8 = 48 pixels right of centre to leave room for the icon.
    EXPECT_NEAR(row.x, (1280 - row.get_width()) / 2 + 60 * 0.8, 0.5);
    // The test icon's faces are 150 pixels wide, and 150 * 0.8 is 120.
    EXPECT_DOUBLE_EQ(icon.width, 120) << "the icon shrinks with the row";
    EXPECT_DOUBLE_EQ(icon.x, row.x - icon.width + 10 * 0.8);
    EXPECT_DOUBLE_EQ(icon.y, row.y - 30);
    EXPECT_EQ(icon.animation()->curAnim->get_curFrame(), 0);
    step(Action::Right);
    EXPECT_EQ(icon.animation()->curAnim->get_curFrame(), 1) << "the losing face while Yes is chosen";
}

TEST_F(ResetScoreTest, TheBackdropDarkensToSixTenthsAndTheTitleFadesIn) {
    auto& prompt = song();
    EXPECT_LT(prompt.bg->get_alpha(), 0.1);
    EXPECT_LT(prompt.alphabetArray[0]->get_alpha(), 0.1);
    // After 0.2 seconds the backdrop is near 0.3 and the icon near 0.5, so the icon fades in
    // faster. The further second is enough for both fades to stop exactly at their limits, which
    // is why the later checks allow no tolerance.
    game.run(0.2);
    EXPECT_NEAR(prompt.bg->get_alpha(), 0.3, 0.05);
    EXPECT_NEAR(prompt.icon->get_alpha(), 0.5, 0.1);
    game.run(1.0);
    EXPECT_DOUBLE_EQ(prompt.bg->get_alpha(), 0.6);
    EXPECT_DOUBLE_EQ(prompt.alphabetArray[0]->get_alpha(), 1);
    EXPECT_DOUBLE_EQ(prompt.alphabetArray[1]->get_alpha(), 1);
}

TEST_F(ResetScoreTest, AnIndexPastItsListShowsNoNameAndResetsNothing) {
    // The capture must exist before the prompts open, or a message logged while one is being built
    // would be lost.
    core::LogCapture log;
    // Only one week is loaded, so index 5 has no name and the row keeps just the difficulty.
    // Accepting Yes must still close the prompt, leave the stored week score alone and log the
    // index.
    auto& farWeek = week(5);
    EXPECT_EQ(farWeek.alphabetArray[1]->get_text(), " (Normal)?");
    step(Action::Right);
    step(Action::Accept);
    EXPECT_FALSE(isOpen(farWeek));
    EXPECT_EQ(Highscore::getWeekScore("week1", 1), 5000);
    EXPECT_TRUE(log.contains("week 5"));

    auto& farDifficulty = open(core::make<ResetScoreSubState>("Sol Varna", 7, "tester"));
    EXPECT_EQ(farDifficulty.alphabetArray[1]->get_text(), "Sol Varna ()?");
    step(Action::Right);
    step(Action::Accept);
    // The song's real score is stored under difficulty 2 and must survive a reset aimed at
    // difficulty 7.
    EXPECT_EQ(Highscore::getScore("Sol Varna", 2), 1200);
    EXPECT_TRUE(log.contains("difficulty 7"));
}

} // namespace
