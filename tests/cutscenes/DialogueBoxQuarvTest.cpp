/*
 * Runs the dialogue box frame by frame in a test game and checks its bubble, text, portraits,
 * sounds and callbacks. The fixture builds a box from a JSON list of lines, adds it to the current
 * state and counts how often it reports its end; the first line is already showing when the box is
 * handed back. Tests then move on either through input, which needs frames to pass, or by calling
 * startNextDialog directly, which needs none. Expected positions and fades assume frames of a
 * sixtieth of a second.
 */
#include "cutscenes/DialogueBoxQuarv.hpp"
#include "cutscenes/DialogueFixture.hpp"

#include "backend/Paths.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "platform/KeyCodes.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using cutscenes::DialogueBoxQuarv;
using cutscenes::DialogueCharacter;
using cutscenes::DialogueRecord;
namespace FlxKey = flixel::input::keyboard::FlxKey;

namespace {

// The counter and box_ belong to the box opened last. Tests that open several boxes in a loop set
// finished back to 0 before each one.
class DialogueBoxTest : public dialoguetest::DialogueTest {
  protected:
    // Opens a box on the test screen as the play state does (fixed on screen, finishThing set).
    DialogueBoxQuarv& open(const std::string& linesJson, const std::string& song = "") {
        // The constructor starts the first line, so callbacks assigned after it see later events
        // alone. finishThing can still be set here, because even a box without lines waits for its
        // first update to finish.
        auto box = core::make<DialogueBoxQuarv>(DialogueRecord(lines(linesJson)), song);
        box->scrollFactor->set(0, 0);
        box->finishThing = [this] { ++finished; };
        flixel::FlxG::state()->add(box);
        box_ = box;
        return *box;
    }
    // Presses Enter and runs the one frame that reads it. The box must have had a frame before
    // this, as it ignores input on its first. On a line still typing the press completes the text;
    // on a finished one it moves on or closes.
    void accept() {
        game.press(FlxKey::ENTER);
        game.step();
    }
    static std::string bubble(const DialogueBoxQuarv& box) { return box.box->animation()->get_name(); }
    // Compares addresses, so a caller asking about a removed sprite has to hold its own reference
    // to it; otherwise the address could belong to something else by then.
    bool inGroup(const flixel::FlxSprite* sprite) const {
        const auto& members = box_->members();
        return std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.get() == sprite; });
    }

    int finished = 0;
    core::Ref<DialogueBoxQuarv> box_;
};

TEST_F(DialogueBoxTest, OneLineShowsAtOnceTheFirstAcceptCompletesItAndTheNextCloses) {
    auto pad = flixel::FlxG::gamepads->addVirtual();
    struct Way {
        const char* name;
        std::function<void()> press;
    };
    // The two ways differ in frames: the keyboard press waits for the test's next step, while the
    // gamepad press runs a frame itself before letting go. The step after each press is then the
    // reading frame for the one and the release frame for the other.
    const Way ways[] = {
        {"Enter on the keyboard", [&] { game.press(FlxKey::ENTER); }},
        {"A on a gamepad",
         [&] {
             pad->pressButton(platform::PadButton::A);
             game.step();
             pad->releaseButton(platform::PadButton::A);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        finished = 0;
        // Close sounds from the earlier pass last 10 s and are still in the sound list, so the
        // counts below are relative to this one.
        int sounds = closeSounds();
        DialogueBoxQuarv& box = open(R"([{"portrait": "bf", "expression": "talk", "text": "hello there"}])");
        int skips = 0;
        box.skipDialogueThing = [&] { ++skips; };
        EXPECT_TRUE(box.box->visible);
        EXPECT_EQ(box.daText->get_text(), "hello there");
        EXPECT_EQ(box.currentText, 1);

        way.press();
        EXPECT_FALSE(box.daText->finishedText) << "the first frame reads no input";
        EXPECT_EQ(closeSounds(), sounds);
        // For the keyboard this is the box's first frame, with Enter down. If the box read it, the
        // text would complete here, the next press would close the box, and the check that
        // dialogueEnded is false would fail.
        game.step();

        way.press();
        game.step();
        EXPECT_TRUE(box.daText->finishedText);
        EXPECT_EQ(skips, 1);
        EXPECT_EQ(closeSounds(), sounds + 1);
        EXPECT_FALSE(box.dialogueEnded);

        // Accepting a completed line plays the close sound again but does not count as a skip, so
        // skips stays at 1.
        way.press();
        game.step();
        EXPECT_TRUE(box.dialogueEnded);
        EXPECT_EQ(skips, 1);
        EXPECT_EQ(closeSounds(), sounds + 2);
        EXPECT_EQ(box.daText, nullptr);

        game.run(1.0);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(box.alive);
        // The extra half second shows that a box which has finished does not call finishThing
        // again.
        game.run(0.5);
        EXPECT_EQ(finished, 1);
    }
}

// No frame passes in this test, so an opening animation stays current until another line replaces
// it. A new speaker gets the opening one, the same speaker with another type goes straight to that
// type's loop, and the same speaker with the same type changes nothing.
TEST_F(DialogueBoxTest, TheBubbleReopensForANewSpeakerAndSwitchesTypeInPlace) {
    DialogueBoxQuarv& box = open(R"([
        {"portrait": "bf", "boxState": "normal"},
        {"portrait": "bf"},
        {"portrait": "bf", "boxState": "angry"},
        {"portrait": "dad", "boxState": "angry"},
        {"portrait": "dad"},
        {"portrait": "gf"},
        {"portrait": "gf", "boxState": "angry"},
        {"portrait": "bf", "boxState": "weird"},
        {"portrait": "nobody"},
        {"portrait": "dad"}
    ])");
    struct Step {
        const char* name;
        std::string bubble;
        bool restarted;
        bool flipped;
        // Example: the right speaker opens "angryOpen" unmirrored but has y 65, the mirrored value
        // left by the line before; unmirrored would be 75. Likewise "nobody" gets y 0 because the
        // line before it was mirrored, while the line before that one gave 10.
        double offsetX, offsetY; // the offsets use the flip of the line before a new speaker
    };
    const Step steps[] = {
        {"first speaker, on the left", "normalOpen", true, true, 10, 10},
        {"same speaker and type: left alone", "normalOpen", false, true, 10, 10},
        {"same speaker, another type: its loop", "angry", true, true, 50, 65},
        {"a right speaker opens unmirrored", "angryOpen", true, false, 50, 65},
        {"back to normal", "normal", true, false, 10, 10},
        {"a centre speaker", "center-normalOpen", true, false, 10, 10},
        {"centre and angry", "center-angry", true, false, 50, 40},
        {"an unknown type shows normal", "normalOpen", true, true, 10, 10},
        {"a portrait without a file still speaks as itself", "normalOpen", true, true, 10, 0},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(s.name);
        if (i > 0) {
            // Moves the animation off frame 0, so that a restart shows as frame 0 and an untouched
            // bubble as frame 1.
            box.box->animation()->curAnim->set_curFrame(1);
            box.startNextDialog();
        }
        EXPECT_EQ(bubble(box), s.bubble);
        EXPECT_EQ(box.box->animation()->curAnim->get_curFrame(), s.restarted || i == 0 ? 0 : 1);
        EXPECT_EQ(box.box->flipX, s.flipped);
        EXPECT_EQ(box.box->offset->x, s.offsetX);
        EXPECT_EQ(box.box->offset->y, s.offsetY);
    }
    EXPECT_EQ(box.dialogueList.line(7).boxState(), "weird") << "the line keeps its own value";

    // A line naming no portrait of the box (a script changed it) is spoken by the first one.
    box.dialogueList.line(9).data.set("portrait", core::Value("stranger"));
    box.startNextDialog();
    EXPECT_EQ(box.lastCharacter, 0);
}

// Three or more rows lift the text from y 460 to 436. The lift is the same for three rows and for
// four; it does not grow with the count.
TEST_F(DialogueBoxTest, LongTextsMoveUpAndTheSpeedSetsThePortraitsFrameRate) {
    DialogueBoxQuarv& box = open(R"([
        {"portrait": "bf", "text": "one\ntwo\nthree", "speed": 0.05},
        {"portrait": "bf", "text": "one\ntwo", "speed": 0.175},
        {"portrait": "bf", "text": "one", "speed": -0.2},
        {"portrait": "bf", "text": "one\ntwo\nthree\nfour", "speed": 1},
        {"portrait": "bf", "text": "x", "speed": -3}
    ])");
    struct Case {
        double y;
        double frameRate;
    };
    // The frame rates fit 24 - 96 * (speed - 0.05), held between 12 and 48. Speed 0.175 gives 24 -
    // 12 = 12 and -0.2 gives 24 + 24 = 48, both just on the limits; 1 and -3 lie beyond them and
    // are cut to 12 and 48.
    const Case cases[] = {{436, 24}, {460, 12}, {460, 48}, {436, 12}, {460, 48}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        if (i > 0) box.startNextDialog();
        EXPECT_EQ(box.daText->y, cases[i].y);
        EXPECT_EQ(box.daText->x, DialogueBoxQuarv::DEFAULT_TEXT_X);
        EXPECT_NEAR(box.arrayCharacters[0]->animation()->curAnim->get_frameRate(), cases[i].frameRate, 1e-9);
        // The typing delay takes the speed as written, even when it is negative or past the range
        // that limits the frame rate.
        EXPECT_EQ(box.daText->delay, box.dialogueList.line(static_cast<int>(i)).speed());
    }
}

TEST_F(DialogueBoxTest, DefaultsAreWrittenIntoTheLinesButTheSoundIsNot) {
    DialogueBoxQuarv& box = open(R"([
        {"portrait": "bf"},
        {"portrait": "bf", "text": "", "speed": "fast", "sound": "  "},
        {"portrait": "bf", "text": "kept", "boxState": "angry", "speed": 0.2, "sound": "blip"}
    ])");
    box.startNextDialog();
    // A sound made of blanks counts as none for the typed text, which falls back to "dialogue",
    // while the record keeps the two blanks.
    EXPECT_EQ(box.daText->sound, "dialogue");
    box.startNextDialog();
    EXPECT_EQ(box.daText->sound, "blip");

    const DialogueRecord& d = box.dialogueList;
    // A missing text and an empty one both become a single space. A speed that is not a number is
    // replaced by 0.05 just like a missing one.
    EXPECT_EQ(d.line(0).text("text"), " ");
    EXPECT_EQ(d.line(0).boxState(), "normal");
    EXPECT_EQ(d.line(0).speed(), 0.05);
    EXPECT_FALSE(d.line(0).data.has("sound"));
    EXPECT_EQ(d.line(1).text("text"), " ");
    EXPECT_EQ(d.line(1).speed(), 0.05);
    EXPECT_EQ(d.line(1).sound(), "  ");
    EXPECT_EQ(d.line(2).text("text"), "kept");
    EXPECT_EQ(d.line(2).boxState(), "angry");
    EXPECT_EQ(d.line(2).speed(), 0.2);
}

TEST_F(DialogueBoxTest, NextDialogueThingRunsForEveryLineAfterTheFirst) {
    DialogueBoxQuarv& box = open(R"([{"portrait": "bf"}, {"portrait": "bf"}, {"portrait": "dad"}])");
    int next = 0;
    box.nextDialogueThing = [&] { ++next; };
    for (int expected : {1, 2}) {
        // Without this wait the accept would complete the text instead of moving to the next line,
        // and next would not rise.
        game.run(0.2); // the one-letter text is out
        accept();
        EXPECT_EQ(next, expected);
    }
    game.run(0.2);
    accept();
    EXPECT_TRUE(box.dialogueEnded);
    // Closing after the last line does not count as a next line.
    EXPECT_EQ(next, 2);
}

TEST_F(DialogueBoxTest, PortraitsWaitOffScreenInOrderOfFirstAppearance) {
    // Both files must exist before open(), as the portraits are built together with the box.
    writeContent("assets/shared/images/dialogue/odd.json",
                 R"({"image": "portrait", "dialogue_pos": "up", "scale": 1, "position": [1]})");
    writeContent("assets/shared/images/dialogue/tiny.json",
                 R"({"image": "portrait", "dialogue_pos": "left", "scale": 0, "position": "far"})");
    DialogueBoxQuarv& box = open(R"([{"portrait": "dad"}, {"portrait": "bf"}, {"portrait": "dad"}, null,
        {"portrait": "gf"}, {"portrait": "odd"}, {"portrait": "tiny"}])");
    struct Case {
        const char* name;
        // startingPos is the resting x of a side portrait but the resting y of a centre one: -60
        // for "bf", 60 for "gf".
        double x, y, width, startingPos;
    };
    // A repeated portrait and a null line add no entry, so seven lines give five portraits. "odd"
    // has an unknown side and is placed on the left; its one-item position and the text position
    // of "tiny" shift nothing. The centre x is 1280 / 2 - 70 / 2 = 605.
    const Case cases[] = {
        {"dad", 1765, 50, 35, 1165},                           // right: 1280 - 35 - 100 + 20, plus 600 off
        {"bf", -660, 60, 70, -60},   {"gf", 605, 770, 70, 60}, // centre: below the screen, rests at y 60
        {"odd", -660, 60, 70, -60},  {"tiny", -660, 60, 100, -60}, // a size of 0 keeps the frame's
    };
    game.step(); // the group hands its scroll factor on; the first frame moves nothing
    ASSERT_EQ(box.arrayCharacters.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const DialogueCharacter& p = *box.arrayCharacters[i];
        EXPECT_EQ(p.curCharacter, c.name);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.startingPos, c.startingPos);
        EXPECT_NEAR(p.get_alpha(), 0, 1e-4);
        EXPECT_EQ(p.scrollFactor->x, 0);
    }
}

TEST_F(DialogueBoxTest, TheSpeakerSlidesToItsRestingPlaceInAFractionOfASecond) {
    DialogueBoxQuarv& box =
        open(R"([{"portrait": "bf", "text": "a long line to type"}, {"portrait": "dad"}])");
    DialogueCharacter& bf = *box.arrayCharacters[0];
    DialogueCharacter& dad = *box.arrayCharacters[1];
    game.step(); // the first frame only updates the members
    EXPECT_EQ(bf.x, -660);
    // At 4000 px/s a frame covers about 66.7 px, so eight frames cover about 533 of the 600 px and
    // the ninth arrives.
    game.frames(8);
    EXPECT_LT(bf.x, -60);
    game.step();
    EXPECT_EQ(bf.x, -60) << "600 px at 4000 px/s: 0.15 s";
    // Opacity grows by 3 per second, so nine frames give 0.15 * 3 = 0.45 and the portrait is fully
    // opaque after a third of a second, later than it arrives.
    EXPECT_NEAR(bf.get_alpha(), 0.45, 1e-3);
    game.run(0.5);
    EXPECT_EQ(bf.x, -60);
    EXPECT_EQ(bf.get_alpha(), 1);
    EXPECT_EQ(dad.x, 1765) << "the others stay away";
    EXPECT_NEAR(dad.get_alpha(), 0, 1e-4);
}

// Sixteen letters at the default 0.05 s take about 0.8 s, so the text is still typing through the
// whole 0.4 s loop.
TEST_F(DialogueBoxTest, TheSpeakerTalksWhileTypingAndGoesIdleAfterwards) {
    DialogueBoxQuarv& box = open(R"([{"portrait": "bf", "expression": "talk", "text": "abcdefghijklmnop"}])");
    DialogueCharacter& bf = *box.arrayCharacters[0];
    bool restarted = false;
    int previous = 0;
    for (int frame = 0; frame < 24; ++frame) { // 0.4 s: three talking frames at 24 fps, and again
        game.step();
        int now = bf.animation()->curAnim->get_curFrame();
        // The talking part does not loop by itself, so a frame number lower than the last one
        // means the box has played it again.
        restarted = restarted || now < previous;
        previous = now;
    }
    EXPECT_EQ(bf.animation()->get_name(), "talk");
    EXPECT_TRUE(restarted) << "the talking part repeats while the text types";
    box.daText->finishText();
    // Gives the running talking part, an eighth of a second long, time to end before the idle part
    // is expected.
    game.run(0.3);
    EXPECT_EQ(bf.animation()->get_name(), "talk-IDLE");
    EXPECT_EQ(bf.offset->x, 3);
}

TEST_F(DialogueBoxTest, ClosingShutsTheBubbleFadesEverythingThenFinishesOnce) {
    DialogueBoxQuarv& box = open(R"([{"portrait": "bf", "text": "hi"}])", "tune");
    auto music = flixel::FlxG::sound->music;
    ASSERT_TRUE(music);
    game.run(1.0);
    // The first frame fades nothing, so one more is needed for a full second of fading: 0.5 per
    // second up to the cap of 0.5.
    game.step();
    EXPECT_NEAR(box.bgFade->get_alpha(), 0.5, 1e-9);
    EXPECT_NEAR(music->get_volume(), 0.5, 0.03) << "the song's music fades in over 2 s";
    game.run(1.0);
    EXPECT_EQ(bubble(box), "normal") << "the opening gives way to its loop";
    EXPECT_EQ(box.bgFade->get_alpha(), 0.5);

    // A plain pointer, valid while arrayCharacters holds the portrait; it is last read before the
    // box empties that list.
    DialogueCharacter* bf = box.arrayCharacters[0].get();
    // These references keep both sprites alive after the box drops them, so that inGroup can still
    // look for them.
    core::Ref<flixel::FlxSprite> bubbleSprite = box.box, backdrop = box.bgFade;
    accept();
    ASSERT_TRUE(box.dialogueEnded);
    auto& shutting = box.box->animation()->curAnim;
    // Shutting is the opening animation played backwards; there is no closing animation of its
    // own.
    EXPECT_EQ(shutting->name, "normalOpen");
    EXPECT_TRUE(shutting->reversed);
    double musicAtClose = music->get_volume();
    double xAtClose = bf->x;

    game.run(0.5);
    EXPECT_EQ(box.box, nullptr) << "the bubble is gone once it shut";
    EXPECT_FALSE(inGroup(bubbleSprite.get()));
    // Half a second at 0.5 per second takes the backdrop from 0.5 to 0.25, so it needs a full
    // second to vanish, and finished is still 0 here.
    EXPECT_NEAR(box.bgFade->get_alpha(), 0.25, 0.01);
    EXPECT_NEAR(music->get_volume(), musicAtClose / 2, 0.05) << "the music fades out over 1 s";
    EXPECT_LT(bf->x, xAtClose);
    EXPECT_EQ(bf->get_alpha(), 0);
    EXPECT_EQ(finished, 0);

    // Brings the time since the accept to 1.1 s, past the end of the backdrop's fade and the
    // music's.
    game.run(0.6);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(box.bgFade, nullptr);
    EXPECT_FALSE(inGroup(backdrop.get()));
    EXPECT_TRUE(box.arrayCharacters.empty());
    EXPECT_EQ(box.length(), 0);
    EXPECT_FALSE(box.alive);
    EXPECT_NEAR(music->get_volume(), 0, 1e-9);
}

TEST_F(DialogueBoxTest, ABoxWithoutLinesFinishesOnItsFirstUpdate) {
    // An empty list, a list with nothing but unusable entries and a value that is no list all
    // count as no lines.
    for (const char* list : {"[]", "[null, 4]", "\"none\""}) {
        SCOPED_TRACE(list);
        finished = 0;
        DialogueBoxQuarv& box = open(list);
        EXPECT_FALSE(box.box->visible);
        game.step();
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(box.alive);
        game.step();
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(DialogueBoxTest, NullLinesAreSkippedAndTheBoxClosesAfterTheLastRealOne) {
    DialogueBoxQuarv& box = open(R"([null, {"portrait": "bf", "text": "a"}, null, null])");
    EXPECT_EQ(box.daText->get_text(), "a");
    // The null at index 0 was passed over, so the line shown is index 1 and the next index is 2.
    EXPECT_EQ(box.currentText, 2);
    box.finishThing = nullptr; // the box copes without a callback too
    game.run(0.2);
    accept();
    EXPECT_TRUE(box.dialogueEnded);
    game.run(1.5);
    EXPECT_FALSE(box.alive);
}

TEST_F(DialogueBoxTest, BubbleOffsetsFollowTheAnimationNameAndFlip) {
    auto sprite = core::make<flixel::FlxSprite>();
    sprite->set_frames(backend::Paths::getSparrowAtlas("speech_bubble"));
    // Every name shares the same frames, so differences in the offsets can come only from the name
    // and the flip.
    for (const char* name :
         {"angry", "angryOpen", "center-angry", "center-angryOpen", "normal", "center-normalOpen"})
        sprite->animation()->addByPrefix(name, "speech bubble normal", 24);
    sprite->setGraphicSize(180);
    struct Case {
        const char* anim;
        bool flipped;
        double x, y;
    };
    // An unflipped bubble sits 10 further in y: "angry" goes from 65 to 75, "center-angry" from 30
    // to 40. The "Open" names get the same offsets as their loops.
    const Case cases[] = {
        {"angry", true, 50, 65},
        {"angry", false, 50, 75},
        {"angryOpen", true, 50, 65},
        {"center-angry", true, 50, 30},
        {"center-angryOpen", false, 50, 40},
        {"normal", true, 10, 0},
        {"center-normalOpen", false, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.anim) + (c.flipped ? " flipped" : ""));
        sprite->animation()->play(c.anim, true);
        sprite->flipX = c.flipped;
        DialogueBoxQuarv::updateBoxOffsets(sprite.get());
        EXPECT_EQ(sprite->offset->x, c.x);
        EXPECT_EQ(sprite->offset->y, c.y);
        // setGraphicSize changes the scale and leaves the hitbox alone, so a width of 180 shows
        // that updateBoxOffsets refreshed it, which also resets the offset it then sets.
        EXPECT_EQ(sprite->width, 180) << "the hitbox follows the scale";
    }
}

TEST_F(DialogueBoxTest, ParseDialogueReadsSafeFilesOrPackedAssetsAndNothingElse) {
    const std::string good = R"({"dialogue": [{"portrait": "bf", "text": "hi"}]})";
    writeContent("assets/shared/data/song/intro.json", good);
    writeContent("assets/shared/data/song/broken.json", "{\"dialogue\": [");
    test::TempDir outside;
    // The file outside holds valid dialogue, so its refusal comes from where it lies and not from
    // what it says.
    std::string outsidePath = outside.write("intro.json", good);
    struct Case {
        std::string path;
        int lines;
        const char* traced;
    };
    const Case cases[] = {
        {"assets/shared/data/song/intro.json", 1, ""},
        {"assets/shared/data/song/missing.json", 0, "could not be read"},
        {"assets/shared/data/song/broken.json", 0, "is not valid JSON"},
        {outsidePath, 0, "could not be read"},
        {"assets/shared/data/../../../intro.json", 0, "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        core::LogCapture log;
        DialogueRecord record = DialogueBoxQuarv::parseDialogue(c.path);
        // A failed read still gives a record with an empty list, so callers can count its lines
        // without a check first.
        EXPECT_TRUE(record.dialogue().isArray());
        EXPECT_EQ(record.lineCount(), c.lines);
        if (*c.traced) {
            EXPECT_TRUE(log.contains(c.traced));
        }
    }
}

TEST_F(DialogueBoxTest, ScriptsBuildAndDriveTheBoxByName) {
    core::Value cls = core::Type::resolveClass("cutscenes.DialogueBoxQuarv");
    core::Value record = lines(R"([{"portrait": "bf", "text": "a"}, {"portrait": "dad", "text": "b"}])");
    // The song is left out; a script may pass the lines alone.
    core::Value args[] = {record};
    core::Value box = core::Type::createInstance(cls, args);
    ASSERT_TRUE(box.isInstance());
    int calls = 0;
    // Set after the first line has started, so the single startNextDialog call below brings calls
    // to 1.
    core::Reflect::setProperty(box, "nextDialogueThing", core::Value::function([&](core::Args) {
                                   ++calls;
                                   return core::Value();
                               }));
    core::Reflect::invoke(box, "startNextDialog", {});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(core::Reflect::getProperty(box, "currentText").toInt(), 2);
    EXPECT_EQ(core::Reflect::getProperty(box, "closeSound").asString(), "dialogueClose");
    EXPECT_EQ(core::Reflect::getProperty(cls, "DEFAULT_TEXT_Y").toInt(), 460);
    core::Value lineList =
        core::Reflect::getProperty(core::Reflect::getProperty(box, "dialogueList"), "dialogue");
    EXPECT_EQ(lineList.at(1).get("speed").asFloat(), 0.05) << "scripts see the lines the box wrote into";
    core::Value where[] = {core::Value("nowhere.json")};
    core::Value parsed = core::Reflect::invoke(cls, "parseDialogue", where);
    EXPECT_EQ(parsed.get("dialogue").length(), 0);
}

} // namespace
