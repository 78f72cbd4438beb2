/*
 * Plays animations on a sprite loaded from a small atlas and checks which frame is current as
 * simulated time passes. The fixture builds the sprite and keeps a pointer to its controller;
 * tests register animations by prefix or frame number, play them, advance time through step and
 * then read the frame from the controller or the sprite. The bitmap cache and the animation time
 * scale are global, so both are put back around each test. Registering has to come after the
 * frames are set, because setting frames drops the animations.
 */
#include <gtest/gtest.h>

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"

using flixel::FlxSprite;
using flixel::animation::FlxAnimationController;
using flixel::graphics::frames::FlxAtlasFrames;

namespace {
const std::string kDir = std::string(ZELQ_FIXTURES_DIR) + "/flixel/";

struct Animation : ::testing::Test {
    void SetUp() override {
        flixel::system::frontEnds::BitmapFrontEnd::instance().reset();
        flixel::FlxG::animationTimeScale = 1;
        sprite = core::make<FlxSprite>();
        sprite->set_frames(FlxAtlasFrames::fromSparrow(kDir + "atlas.png", kDir + "atlas.xml"));
        anim = sprite->animation();
    }
    void TearDown() override {
        sprite->destroy();
        flixel::FlxG::animationTimeScale = 1;
        flixel::system::frontEnds::BitmapFrontEnd::instance().reset();
    }
    // An animation stores indexes into the sprite's frame collection, so each index is looked up
    // there to get a readable name. The result of getByName is dereferenced unchecked: the
    // animation must exist.
    std::vector<std::string> frameNames(const std::string& name) {
        std::vector<std::string> out;
        for (int i : anim->getByName(name)->frames) out.push_back(sprite->get_frames()->frames[i]->name);
        return out;
    }
    // Feeds time to the sprite in small updates instead of one large one. The 1e-9 keeps rounding
    // in the running sum from adding an extra update: 0.15 s at 1/60 s gives exactly 9 updates,
    // for t from 0 to 8/60.
    void step(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += dt) sprite->update(float(dt));
    }
    core::Ref<FlxSprite> sprite;
    // Taken from the sprite in SetUp and not owned here; it must not be used once TearDown has
    // destroyed the sprite.
    FlxAnimationController* anim = nullptr;
};
} // namespace

TEST_F(Animation, PrefixMatchesFromTheStartCaseSensitivelyInNumberOrder) {
    anim->addByPrefix("idle", "idle", 24);
    anim->addByPrefix("left", "sing LEFT", 24, false);
    EXPECT_EQ(frameNames("idle"), (std::vector<std::string>{"idle0000", "idle0001", "idle0002"}));
    // "sing LEFT miss" starts with the prefix too; equal numbers keep sheet order.
    EXPECT_EQ(frameNames("left"),
              (std::vector<std::string>{"sing LEFT0000", "sing LEFT miss0000", "sing LEFT0001", "sing LEFT0010"}));
    EXPECT_FALSE(anim->getByName("left")->looped);
    EXPECT_EQ(anim->getByName("left")->get_frameRate(), 24);
}

TEST_F(Animation, NothingMatchingMakesNoAnimationAndOneLogLine) {
    core::LogCapture log;
    // The sheet's names are in lower case, so this prefix fails on case alone.
    anim->addByPrefix("ghost", "IDLE");
    anim->addByIndices("ghost2", "nothing", {0, 1});
    EXPECT_FALSE(anim->exists("ghost"));
    EXPECT_FALSE(anim->exists("ghost2"));
    // One line for each of the two failed adds, not one for each missing index.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("IDLE"));
}

TEST_F(Animation, IndicesPickFramesByNumberPaddedOrNot) {
    // The frames come out in the order asked for, not in sheet or number order.
    anim->addByIndices("dance", "dance", {3, 0, 5, 9, 1}, "", 24, false);
    // 9 does not exist and is skipped; 5 matches the unpadded "dance5".
    EXPECT_EQ(frameNames("dance"), (std::vector<std::string>{"dance0003", "dance0000", "dance5", "dance0001"}));
}

TEST_F(Animation, NonLoopingAnimationFinishesOnItsLastFrameAndCallsBackOnce) {
    anim->addByPrefix("idle", "idle", 10, false);
    std::vector<std::string> finished;
    anim->finishCallback = [&](const std::string& name) { finished.push_back(name); };
    anim->play("idle");
    EXPECT_EQ(sprite->get_frame()->name, "idle0000");
    EXPECT_EQ(sprite->frameWidth, 12); // the trimmed frame's untrimmed size
    // At 10 fps a frame lasts 0.1 s, so 0.15 s is one and a half frames and leaves the animation
    // on index 1.
    step(0.15);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 1);
    EXPECT_EQ(sprite->frameWidth, 8);
    // 0.25 s in total: index 2 is the last frame but has been shown for just 0.05 s. It must have
    // its full time before the animation counts as finished.
    step(0.1);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 2);
    EXPECT_FALSE(anim->curAnim->finished);
    // 0.35 s in total is past the 0.3 s that three frames take, so the animation ends and stays on
    // index 2.
    step(0.1);
    EXPECT_TRUE(anim->curAnim->finished);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 2);
    // A further second after the end must not call back again, so the list checked next still
    // holds a single name.
    step(1);
    EXPECT_EQ(finished, (std::vector<std::string>{"idle"}));
    EXPECT_EQ(sprite->get_frame()->name, "idle0002");
}

TEST_F(Animation, PlayContinuesRunningRestartsFinishedAndForcedAnimations) {
    anim->addByPrefix("idle", "idle", 10, false);
    anim->addByPrefix("loop", "idle", 10, true);
    anim->play("idle");
    step(0.15);
    anim->play("idle"); // running: goes on
    EXPECT_EQ(anim->curAnim->get_curFrame(), 1);
    anim->play("idle", true); // forced: from the start
    EXPECT_EQ(anim->curAnim->get_curFrame(), 0);
    // One second outlasts the 0.3 s of the three frames, which gives the finished state that the
    // next play needs.
    step(1);
    ASSERT_TRUE(anim->curAnim->finished);
    anim->play("idle"); // finished: restarts
    EXPECT_EQ(anim->curAnim->get_curFrame(), 0);
    EXPECT_FALSE(anim->curAnim->finished);

    anim->play("loop");
    step(0.35); // 3.5 frames at 10 fps wraps to the first frame
    EXPECT_EQ(anim->curAnim->get_curFrame(), 0);
    EXPECT_FALSE(anim->curAnim->finished);

    anim->play("idle", true, true); // reversed: from the last frame down to 0
    EXPECT_EQ(anim->curAnim->get_curFrame(), 2);
    // One and a half frames backwards from index 2 lands on index 1.
    step(0.15);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 1);
    step(1);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 0);
    EXPECT_TRUE(anim->curAnim->finished);
}

// A negative start frame picks one at random from the game's generator, so a
// seeded run repeats: the picks match a twin generator with the same seed.
TEST_F(Animation, RandomStartFrameComesFromTheSeededGameGenerator) {
    anim->addByPrefix("idle", "idle", 10, true);
    // Both generators start from the same seed. One is handed to the game and the other predicts
    // what play will draw from it.
    flixel::math::FlxRandom game(1234), twin(1234);
    flixel::math::FlxRandom* previous = flixel::FlxG::random;
    // The global now points at a local object, so the old pointer has to be put back before this
    // test returns. The loop uses EXPECT and not ASSERT, so a failed check still reaches that
    // line.
    flixel::FlxG::random = &game;
    bool sawOtherThanFirst = false;
    for (int i = 0; i < 20; ++i) {
        anim->play("idle", true, false, -1);
        // The twin must make the same draw that play makes, one number from 0 to 2 for the three
        // idle frames. An extra draw on either side would put all later picks out of step.
        const int expected = twin.int_(0, 2);
        EXPECT_EQ(anim->curAnim->get_curFrame(), expected) << "pick " << i;
        sawOtherThanFirst = sawOtherThanFirst || expected != 0;
    }
    flixel::FlxG::random = previous;
    // If all twenty predictions were 0, a controller that simply started at the first frame would
    // pass the loop too.
    EXPECT_TRUE(sawOtherThanFirst);
}

TEST_F(Animation, UnknownNameChangesNothingAndWarnsOnce) {
    anim->addByPrefix("idle", "idle");
    anim->play("idle");
    // Capturing starts after the valid play, so the count below belongs to the unknown name alone.
    core::LogCapture log;
    anim->play("missing");
    EXPECT_EQ(anim->curAnim->name, "idle");
    EXPECT_EQ(anim->get_name(), "idle");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, core::LogLevel::Warn);
    EXPECT_TRUE(log.contains("missing"));
}

TEST_F(Animation, RateZeroHoldsAChosenFrameAndSpeedsScaleTime) {
    anim->addByPrefix("still", "idle", 0);
    // With rate 0 time never advances the animation, so the start frame 2 is still there after two
    // seconds.
    anim->play("still", false, false, 2);
    step(2);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 2);
    // Setting the index changes the sprite's frame at once; no update runs between this line and
    // the check.
    anim->curAnim->set_curFrame(1);
    EXPECT_EQ(sprite->get_frame()->name, "idle0001");

    anim->addByPrefix("idle", "idle", 10, true);
    anim->play("idle");
    anim->timeScale = 2;
    // The two scales multiply: 2 * 0.5 = 1, so 0.15 s still counts as 0.15 s and ends on index 1.
    flixel::FlxG::animationTimeScale = 0.5; // cancels out
    step(0.15);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 1);
    anim->followGlobalSpeed = false; // now twice as fast
    // With the global scale ignored, 0.1 s counts as 0.2 s. Added to the 0.15 s before, that is
    // 3.5 frames, which wraps past index 2 to index 0.
    step(0.1);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 0);
    // Dropping the rate to 0 in the middle of a run freezes the animation where it is.
    anim->curAnim->set_frameRate(0);
    step(1);
    EXPECT_EQ(anim->curAnim->get_curFrame(), 0);
}

TEST_F(Animation, AHugeRateCountsThePassedFramesAtOnceAndEndsOnTheRightOne) {
    // At the largest rate a character file can give, one 1/60 s update passes
    // 2147483647 / 60 = 35791394 frames of the three "idle" frames.
    struct Case {
        const char* what;
        int loopPoint;
        bool reversed;
        int frame; // where 35791394 steps end
    } cases[] = {
        {"forward over 0 1 2", 0, false, 2},       // 35791394 % 3 = 2
        {"forward over 1 2 after 0", 1, false, 2}, // 1 + (35791393 % 2)
        {"reversed over 2 1 0", 0, true, 0},       // 2 - 35791394 % 3
    };
    for (const Case& c : cases) {
        anim->addByPrefix("fast", "idle", 2147483647, true);
        // The loop point belongs to the registered animation, and the add above makes that anew in
        // each round, so it is set again before play.
        anim->getByName("fast")->loopPoint = c.loopPoint;
        anim->play("fast", true, c.reversed);
        int shown = 0;
        // Set after play, so that a call made by starting the animation is not counted. It
        // captures a local of this loop round, which is why it is cleared again right after the
        // update.
        anim->callback = [&](const std::string&, int, int) { ++shown; };
        anim->update(1.0 / 60);
        anim->callback = nullptr;
        EXPECT_EQ(anim->curAnim->get_curFrame(), c.frame) << c.what;
        // Stepping through the passed frames singly would call back over 35 million times; the
        // bound of 20 leaves room for a few calls but not for that.
        EXPECT_LT(shown, 20) << c.what << ": frames shown one by one";
        // The time left over must stay within one frame, above 0 and at most the frame's duration,
        // or the next update would start from a wrong remainder.
        EXPECT_GT(anim->curAnim->frameTimer(), 0) << c.what;
        EXPECT_LE(anim->curAnim->frameTimer(), anim->curAnim->frameDuration()) << c.what;
    }
}

TEST_F(Animation, NewFramesDropAnimationsAndCopiesFollowTheOriginal) {
    anim->addByPrefix("idle", "idle", 10);
    anim->addByPrefix("left", "sing LEFT", 10);
    anim->play("left");
    // One and a half frames at 10 fps puts "left" on index 1, which is the miss frame in sheet
    // order.
    step(0.15);

    FlxSprite ghost;
    ghost.loadGraphicFromSprite(*sprite);
    EXPECT_EQ(ghost.animation()->getNameList(), (std::vector<std::string>{"idle", "left"}));
    ASSERT_TRUE(ghost.animation()->curAnim);
    EXPECT_EQ(ghost.animation()->curAnim->name, "left");
    EXPECT_EQ(ghost.get_frame()->name, "sing LEFT miss0000");

    // Even setting the very same collection again clears the names and the current animation.
    sprite->set_frames(sprite->get_frames());
    EXPECT_TRUE(anim->getNameList().empty());
    EXPECT_EQ(anim->curAnim, nullptr);
    EXPECT_EQ(sprite->get_frame()->name, "idle0002"); // the first frame of the sheet
}

TEST_F(Animation, ScriptsReachTheControllerByName) {
    core::Value s(sprite);
    core::Value a = core::Reflect::getProperty(s, "animation");
    // Arguments go by position: animation name, prefix, frame rate and whether it loops.
    core::Value args[] = {core::Value("idle"), core::Value("idle"), core::Value(12), core::Value(false)};
    core::Reflect::invoke(a, "addByPrefix", args);
    core::Value play[] = {core::Value("idle"), core::Value(true)};
    core::Reflect::invoke(a, "play", play);
    core::Value cur = core::Reflect::getProperty(a, "curAnim");
    EXPECT_EQ(core::Reflect::getProperty(cur, "name").toString(), "idle");
    // The write has to go through the property's setter under its script name, and the native
    // pointer must then see index 2.
    core::Reflect::setProperty(cur, "curFrame", core::Value(2));
    EXPECT_EQ(anim->curAnim->get_curFrame(), 2);
    EXPECT_EQ(core::Reflect::getProperty(a, "frameIndex").toInt(), 0); // "idle0002" is the sheet's first frame
}
