/*
 * Checks the timed reveal of a text by stepping the game in fixed frames and counting visible
 * letters, sounds and finish calls. Every text but the one in the last test is added to the
 * running state, so its update comes from game.step. The sounds are counted over the whole test,
 * while a text's own progress starts again with set_text.
 */
#include "objects/TypedAlphabet.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "objects/SpriteFontFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using objects::TypedAlphabet;

namespace {

class TypedAlphabetTest : public spritefont::SpriteFontTest {
  protected:
    TypedAlphabet& make(const std::string& text, double delay) {
        auto typed = core::make<TypedAlphabet>(0, 0, text, delay);
        // The callback writes to the fixture's counter, so a test with several texts has to reset
        // it or expect the sum.
        typed->onFinish = [this] { ++finishes; };
        flixel::FlxG::state()->add(typed);
        return *typed;
    }
    static int visible(const TypedAlphabet& t) {
        int n = 0;
        for (const auto& letter : t.letters)
            if (letter->visible) ++n;
        return n;
    }
    int finishes = 0;
};

TEST_F(TypedAlphabetTest, LettersAppearOneAtATimeWithASoundEach) {
    struct Case {
        const char* name;
        std::string text;
        double delay;
        double frame;                  // seconds per frame
        std::vector<int> visibleAfter; // letters shown after frame 1, 2, ...
        int sounds;
        std::function<void(TypedAlphabet&)> setup = nullptr;
    };
    // With a delay of 0.05 and frames of 0.02 the timer reaches 0.06 on frame 3 and starts again
    // from zero, so letters come on frames 3, 6, 9 and so on. If the spare 0.01 were carried over,
    // the second letter would come sooner. A space takes no turn of its own: "ab ab" is done after
    // 12 frames, with four sounds.
    const Case cases[] = {
        {"five letters", "abbab", 0.05, 0.02, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5}, 5},
        {"a space costs nothing", "ab ab", 0.05, 0.02, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4}, 4},
        {"fast text sounds every other letter", "aaaaaa", 0.02, 0.025, {1, 2, 3, 4, 5, 6}, 3},
        {"no delay shows all at once", "abbab", 0, 1.0 / 60, {5}, 1},
        {"long frames still show one letter each", "abbab", 0.05, 0.2, {1, 2, 3, 4, 5}, 5},
        {"one letter", "a", 0.05, 0.02, {0, 0, 1}, 1},
        {"empty text finishes a delay later", "", 0.05, 0.02, {0, 0, 0}, 1},
        {"silent", "abb", 0.05, 0.02, {0, 0, 1, 1, 1, 2, 2, 2, 3}, 0, [](TypedAlphabet& t) { t.sound = ""; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishes = 0;
        // Sounds from earlier cases still exist, so each case compares against the count at its
        // own start.
        int soundsBefore = soundsStarted();
        TypedAlphabet& typed = make(c.text, c.delay);
        if (c.setup) c.setup(typed);
        EXPECT_EQ(visible(typed), 0);
        for (std::size_t i = 0; i < c.visibleAfter.size(); ++i) {
            // Checked before every listed frame, so the text must finish exactly on the last one,
            // neither earlier nor later.
            EXPECT_FALSE(typed.finishedText) << "before frame " << i + 1;
            game.step(c.frame);
            EXPECT_EQ(visible(typed), c.visibleAfter[i]) << "after frame " << i + 1;
        }
        EXPECT_TRUE(typed.finishedText);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(soundsStarted() - soundsBefore, c.sounds);
        game.frames(5, c.frame);
        EXPECT_EQ(finishes, 1) << "a finished text stays finished";
        // Taken out so that later cases step only their own text. The reference must not be used
        // after this.
        flixel::FlxG::state()->remove(&typed, true);
    }
}

TEST_F(TypedAlphabetTest, FinishingShowsTheRestOnceWithOneSound) {
    TypedAlphabet& typed = make("abbab", 0.05);
    // Six frames of 0.02 cover two delays, giving two letters and two sounds. finishText then
    // shows the other three letters with one sound, making three.
    game.frames(6, 0.02);
    ASSERT_EQ(visible(typed), 2);
    ASSERT_EQ(soundsStarted(), 2);

    typed.finishText();
    EXPECT_EQ(visible(typed), 5);
    EXPECT_EQ(soundsStarted(), 3);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(typed.finishedText);
    typed.finishText();
    EXPECT_EQ(soundsStarted(), 3);
    EXPECT_EQ(finishes, 1);
}

TEST_F(TypedAlphabetTest, ANewTextHidesEverythingAndStartsAgain) {
    TypedAlphabet& typed = make("abbab", 0.05);
    game.frames(6, 0.02);
    typed.set_text("ab"); // during the reveal
    EXPECT_EQ(visible(typed), 0);
    EXPECT_FALSE(typed.finishedText);
    // -1 stands before the first letter, so the new text starts from index 0.
    EXPECT_EQ(typed._curLetter, -1);
    game.frames(6, 0.02);
    EXPECT_EQ(visible(typed), 2);
    // The interrupted "abbab" never reported a finish; this one call belongs to "ab".
    EXPECT_EQ(finishes, 1);

    typed.set_text("ba"); // after it
    EXPECT_EQ(visible(typed), 0);
    game.frames(6, 0.02);
    EXPECT_EQ(visible(typed), 2);
    EXPECT_EQ(finishes, 2);
}

TEST_F(TypedAlphabetTest, DefaultsToThePlainStyleAndTheDialogueSound) {
    // Not added to a state, so nothing is revealed and only the constructor's defaults are seen.
    TypedAlphabet typed(0, 0, "a");
    EXPECT_FALSE(typed.bold);
    EXPECT_EQ(typed.delay, 0.05);
    EXPECT_EQ(typed.sound, "dialogue");
    EXPECT_EQ(typed.volume, 1);
    EXPECT_EQ(typed.get_text(), "a");
}

} // namespace
