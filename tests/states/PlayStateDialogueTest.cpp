/*
 * Checks how a dialogue box holds back and then releases the start of a song. Each test takes a
 * booted play state whose countdown has been halted, opens a dialogue built in memory or asks for
 * a video, and then looks at whether the countdown began. Where there are lines to read, ENTER is
 * pressed until the box is gone. Tests that expect a warning open their log capture before the
 * call that causes it.
 */
#include "PlayStateFixture.hpp"

#include "cutscenes/DialogueBoxQuarv.hpp"

#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <string>

namespace {

using flixel::input::keyboard::FlxKey::ENTER;
using playstatetest::PlayStateFixture;
using states::PlayState;

class PlayStateDialogueTest : public PlayStateFixture {
  protected:
    // A booted play state held before its countdown, as a script stopping it would leave it.
    PlayState& waiting() {
        // Both steps matter: a timer left running could carry the countdown on by itself, and a
        // flag left true would satisfy the later startedCountdown checks before a dialogue had
        // ended.
        PlayState& ps = boot();
        ps.startTimer->cancel();
        ps.startedCountdown = false;
        return ps;
    }
    static core::Value lines(int count) {
        core::Value list = core::Value::array();
        for (int i = 0; i < count; ++i)
            list.push(core::Json::parse(R"({"portrait": "bf", "expression": "talk", "text": "Line )" +
                                        std::to_string(i) + R"(", "boxState": "normal", "speed": 0.01})"));
        return core::Value::object({{"dialogue", list}});
    }
    // Accept presses until the box has closed (or ten seconds pass).
    void readToTheEnd(PlayState& ps) {
        // A null pointer is the sign that the box has closed; the time limit keeps a stuck
        // dialogue from looping forever.
        for (double t = 0; t < 10 && ps.quarvDialogue; t += 0.5) {
            game.run(0.4);
            game.press(ENTER);
        }
        game.run(1);
    }
};

TEST_F(PlayStateDialogueTest, ThreeLinesReadToTheEndStartTheCountdown) {
    PlayState& ps = waiting();
    ps.startDialogue(lines(3));
    ASSERT_NE(ps.quarvDialogue, nullptr);
    EXPECT_TRUE(ps.inCutscene);
    EXPECT_EQ(ps.precacheList.get("dialogueClose"), core::Value("sound"));
    auto* box = dynamic_cast<cutscenes::DialogueBoxQuarv*>(ps.quarvDialogue.get());
    ASSERT_NE(box, nullptr);
    // On the HUD camera only, fixed to the screen.
    ASSERT_EQ(box->getCameras().size(), 1u);
    EXPECT_EQ(box->getCameras()[0], ps.camHUD);
    EXPECT_DOUBLE_EQ(box->scrollFactor->x, 0);
    EXPECT_DOUBLE_EQ(box->scrollFactor->y, 0);

    readToTheEnd(ps);
    EXPECT_EQ(ps.quarvDialogue, nullptr);
    // This counts steps from one line to the next, not lines: three lines give 2, and the two
    // lines read below add 1 to make 3.
    EXPECT_EQ(ps.dialogueCount, 2);
    EXPECT_TRUE(ps.startedCountdown);
    EXPECT_FALSE(ps.inCutscene);

    // The count goes on over a second dialogue of the same song.
    ps.startedCountdown = false;
    ps.startDialogue(lines(2));
    readToTheEnd(ps);
    EXPECT_EQ(ps.dialogueCount, 3);
}

TEST_F(PlayStateDialogueTest, ASecondDialogueWhileOneIsOpenIsIgnored) {
    PlayState& ps = waiting();
    ps.startDialogue(lines(2));
    const core::Ref<core::Object> first = ps.quarvDialogue;
    const int members = ps.length();
    ps.startDialogue(lines(3));
    EXPECT_EQ(ps.quarvDialogue, first);
    EXPECT_EQ(ps.length(), members);
}

TEST_F(PlayStateDialogueTest, AnEmptyDialogueWarnsAndGoesOn) {
    PlayState& ps = waiting();
    core::LogCapture log;
    ps.startDialogue(core::Json::parse(R"({"dialogue": []})"));
    EXPECT_TRUE(log.contains("Your dialogue file is badly formatted!"));
    EXPECT_EQ(ps.quarvDialogue, nullptr);
    EXPECT_TRUE(ps.startedCountdown);
}

TEST_F(PlayStateDialogueTest, ADialogueBegunBeforeTheSongEndLeadsIntoTheCountdown) {
    PlayState& ps = waiting();
    ps.startDialogue(lines(1));
    // Raised only after the box is open, to show that the flag does not turn the dialogue's finish
    // into a song exit.
    ps.endingSong = true;
    readToTheEnd(ps);
    EXPECT_TRUE(ps.startedCountdown);
    EXPECT_FALSE(ps.transitioning);
}

TEST_F(PlayStateDialogueTest, AVideoWarnsAndGoesOn) {
    PlayState& ps = waiting();
    core::LogCapture log;
    ps.startVideo("anything");
    EXPECT_TRUE(log.contains("Platform not supported!"));
    EXPECT_TRUE(ps.startedCountdown);
}

} // namespace
