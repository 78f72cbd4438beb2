/*
 * Drives tweens through a manager by hand-made time steps and checks the values they write, when
 * they complete and how they end. The fixture puts a new manager in the global slot before each
 * test, the static tween functions register with it, and nothing moves until step() updates it.
 * Targets are reached by field name through reflection, which is why the test target registers its
 * fields. Most steps are quarters or halves of a second, exact in binary, so results can be
 * compared closely. The manager's count shows whether a finished, cancelled or orphaned tween was
 * really dropped.
 */
#include "flixel/tweens/FlxTween.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTweenManager.hpp"
#include "flixel/tweens/misc/ColorTween.hpp"
#include "flixel/tweens/misc/NumTween.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace flixel::tweens;
using flixel::math::FlxPoint;
using flixel::util::FlxColor;

namespace {

// A stand-in for a sprite: plain fields, a point, and a property whose setter
// must run on every write (like the play state's song speed).
class TweenTarget : public core::Object {
  public:
    double x = 0;
    double alpha = 1;
    FlxColor color = FlxColor::WHITE;
    // Held by reference, so that a dotted path such as "scale.x" leads through the target to a
    // second object.
    core::Ref<FlxPoint> scale = core::make<FlxPoint>(1, 1);
    double speed() const { return speed_; }
    // Counts each call, so a tween that wrote the value without the setter would be noticed.
    void setSpeed(double v) {
        speed_ = v;
        ++speedWrites;
    }
    int speedWrites = 0;

  private:
    double speed_ = 1;
};

// Tween targets are passed as dynamic values; this wraps the reference, so writes land on the same
// object.
core::Value valueOf(const core::Ref<TweenTarget>& t) {
    return core::Value(t);
}

// The test framework builds a new fixture for each test, so the target starts with its default
// values every time.
class FlxTweenTest : public ::testing::Test {
  protected:
    // Replacing the manager drops whatever the previous one was running. One test also calls this
    // itself between its cases.
    void SetUp() override { FlxTween::globalManager = core::make<FlxTweenManager>(); }
    void TearDown() override { FlxTween::globalManager->clearAll(); }
    // The time is per frame, not in total: step(0.25, 3) makes three updates and advances 0.75
    // seconds.
    void step(double seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            FlxTween::globalManager->update(seconds);
    }
    core::Ref<TweenTarget> target = core::make<TweenTarget>();
};

} // namespace

// Gives the tweens their access by name. The speed is registered with its getter and setter, so a
// write by name goes through setSpeed.
REFLECT(TweenTarget, "tests.TweenTarget")
    .field("x", &TweenTarget::x)
    .field("alpha", &TweenTarget::alpha)
    .field("color", &TweenTarget::color)
    .field("scale", &TweenTarget::scale)
    .property("speed", &TweenTarget::speed, &TweenTarget::setSpeed);

TEST_F(FlxTweenTest, DottedPathsAndSettersAreWrittenEveryStep) {
    // Both start at 1, so after a quarter of the second scale.x is 1 + 2 * 0.25 = 1.5 and speed is
    // 1 + 1 * 0.25 = 1.25.
    FlxTween::tween(valueOf(target), core::Value::object({{"scale.x", 3}, {"speed", 2}}), 1);
    step(0.25);
    EXPECT_DOUBLE_EQ(target->scale->x, 1.5);
    EXPECT_DOUBLE_EQ(target->speed(), 1.25);
    step(0.25, 3);
    EXPECT_DOUBLE_EQ(target->scale->x, 3);
    EXPECT_DOUBLE_EQ(target->speed(), 2);
    // Four updates make four writes, the last of them landing on the end value.
    EXPECT_EQ(target->speedWrites, 4);
    EXPECT_EQ(FlxTween::globalManager->count(), 0);
}

TEST_F(FlxTweenTest, StartValuesAreReadWhenTheDelayEnds) {
    TweenOptions o;
    o.startDelay = 0.5;
    FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1, o);
    step(0.25);
    target->x = 4; // moved by the game during the delay
    step(0.25);
    EXPECT_DOUBLE_EQ(target->x, 4);
    // The delay ended at 0.5 with x at 4, so half of the pass gives 4 + (10 - 4) * 0.5 = 7. A
    // start read at creation would give 5.
    step(0.5);
    EXPECT_DOUBLE_EQ(target->x, 7);
}

TEST_F(FlxTweenTest, LaterTweenWinsOnTheSameField) {
    FlxTween::tween(valueOf(target), core::Value::object({{"x", 100}}), 1);
    FlxTween::tween(valueOf(target), core::Value::object({{"x", -100}}), 1);
    // The second reads its start after the first has written (50), in the same frame.
    step(0.5);
    // From 50 towards -100, half way: 50 - 150 * 0.5 = -25.
    EXPECT_DOUBLE_EQ(target->x, -25);
    step(0.5);
    EXPECT_DOUBLE_EQ(target->x, -100);
}

TEST_F(FlxTweenTest, LoopingAndPingPongCompleteEveryPassAndHonourLoopDelay) {
    // What is expected once the given total time has passed. The times must rise within a case,
    // since the clock only runs forward.
    struct Sample {
        double time;
        double x;
        int completions;
    };
    struct Case {
        int type;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        // Looping: end value held through the loop delay, then back to the start.
        {FlxTweenType::LOOPING,
         {{0.5, 5, 0}, {1.0, 10, 1}, {1.25, 10, 1}, {1.5, 0, 1}, {1.75, 2.5, 1}, {2.5, 10, 2}}},
        // Ping-pong: the second pass runs backwards.
        {FlxTweenType::PINGPONG, {{1.0, 10, 1}, {1.25, 10, 1}, {1.75, 7.5, 1}, {2.5, 0, 2}, {3.5, 5, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The tween of the previous case never ends by itself; a new manager keeps it from writing
        // x during this one.
        SetUp();
        target->x = 0;
        int completions = 0;
        TweenOptions o;
        o.type = c.type;
        o.loopDelay = 0.5;
        o.onComplete = [&](FlxTween&) { ++completions; };
        // With a pass of 1 second and a loop delay of 0.5, the second pass starts at 1.5. At 1.75
        // it is a quarter done: 2.5 when looping, 7.5 when running backwards.
        auto tween = FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1, o);
        double now = 0;
        for (const Sample& s : c.samples) {
            // The small margin keeps a rounding error in the clock from causing one step too many.
            while (now < s.time - 1e-9) {
                step(0.25);
                now += 0.25;
            }
            EXPECT_NEAR(target->x, s.x, 1e-9) << "at " << s.time;
            EXPECT_EQ(completions, s.completions) << "at " << s.time;
        }
        // Repeating tweens complete each pass but never finish, so the manager still holds this
        // one.
        EXPECT_FALSE(tween->finished);
        EXPECT_EQ(FlxTween::globalManager->count(), 1);
    }
}

TEST_F(FlxTweenTest, CancelRunsNoCallbackAndStartsNoChain) {
    int completions = 0;
    TweenOptions o;
    o.onComplete = [&](FlxTween&) { ++completions; };
    auto first = FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1, o);
    auto second = FlxTween::tween(valueOf(target), core::Value::object({{"alpha", 0}}), 1);
    // Chained, the second tween waits for the first to complete. A cancel is not a completion, so
    // alpha stays at 1.
    first->then(second);
    step(0.5);
    first->cancel();
    // Three more seconds would be enough for both tweens to run out, had either gone on.
    step(1, 3);
    EXPECT_EQ(completions, 0);
    EXPECT_DOUBLE_EQ(target->x, 5);
    EXPECT_DOUBLE_EQ(target->alpha, 1);
    EXPECT_TRUE(first->finished);
    EXPECT_EQ(FlxTween::globalManager->count(), 0);
}

TEST_F(FlxTweenTest, ThenAndWaitRunTweensInSequence) {
    auto first = FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1);
    auto second = FlxTween::tween(valueOf(target), core::Value::object({{"alpha", 0}}), 1);
    // The next tween is chained behind the pause, not directly behind the first: x runs from 0 to
    // 1 second, the pause to 1.5 and alpha to 2.5.
    first->wait(0.5)->then(second);
    step(1);
    EXPECT_DOUBLE_EQ(target->x, 10);
    EXPECT_DOUBLE_EQ(target->alpha, 1);
    step(0.5); // the pause
    step(0.5);
    EXPECT_DOUBLE_EQ(target->alpha, 0.5);
    step(0.5);
    EXPECT_DOUBLE_EQ(target->alpha, 0);
}

TEST_F(FlxTweenTest, DestroyingTheTargetCancelsItsTweens) {
    int completions = 0;
    TweenOptions o;
    o.onComplete = [&](FlxTween&) { ++completions; };
    auto tween = FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1, o);
    step(0.5);
    // The tween finds out at the next update; x keeps the 5 it had reached and no completion is
    // reported.
    target->destroy();
    step(0.25);
    EXPECT_DOUBLE_EQ(target->x, 5);
    EXPECT_TRUE(tween->finished);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(FlxTween::globalManager->count(), 0);

    // A target nobody holds any more is simply gone: no write to freed memory.
    auto loose = core::make<TweenTarget>();
    FlxTween::tween(valueOf(loose), core::Value::object({{"x", 10}}), 1);
    step(0.25);
    // This drops the last reference. The tween must not keep its target alive by itself, so the
    // next update removes it.
    loose = nullptr;
    step(0.25);
    EXPECT_EQ(FlxTween::globalManager->count(), 0);
}

TEST_F(FlxTweenTest, CompletionCallbackMayDestroyTheTarget) {
    TweenOptions o;
    // A looping tween would normally start another pass after the callback, so it has to notice
    // that its target was destroyed in between.
    o.type = FlxTweenType::LOOPING;
    auto held = target;
    // The capture holds its own reference, so the object still exists while its destroy() runs.
    o.onComplete = [held](FlxTween&) { held->destroy(); };
    FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 0.5, o);
    step(0.5);
    EXPECT_TRUE(target->isDestroyed());
    step(0.25, 2);
    EXPECT_EQ(FlxTween::globalManager->count(), 0);
}

// A script cancelling the tag it is being told about destroys the tween from inside its own
// callback; what the callback holds must outlive that.
TEST_F(FlxTweenTest, CallbacksMayDestroyTheirOwnTween) {
    const std::string note = "a note long enough to live outside the callback's own storage";
    // Start, update and complete callbacks are each tried with both tween types, six runs in all.
    for (int which = 0; which < 3; ++which) {
        for (int type : {FlxTweenType::ONESHOT, FlxTweenType::LOOPING}) {
            std::string seen;
            // The note is captured by value and read after destroy(), so it is only intact if the
            // running callback outlives its tween's teardown.
            TweenCallback selfDestroying = [note, &seen](FlxTween& tween) {
                tween.destroy();
                seen = note;
            };
            TweenOptions o;
            o.type = type;
            (which == 0 ? o.onStart : which == 1 ? o.onUpdate : o.onComplete) = selfDestroying;
            auto tween = FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 0.5, o);
            // Three steps cover 0.75 seconds, enough for the half-second pass to reach its
            // completion.
            step(0.25, 3);
            EXPECT_EQ(seen, note) << which << "/" << type;
            EXPECT_TRUE(tween->finished);
            EXPECT_EQ(FlxTween::globalManager->count(), 0);
        }
    }
}

TEST_F(FlxTweenTest, CancelTweensOfMatchesFieldPaths) {
    auto scaleTween = FlxTween::tween(valueOf(target), core::Value::object({{"scale.x", 2}}), 1);
    auto xTween = FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1);
    step(0.25);
    // A path also covers what lies below it: "scale" matches the tween of "scale.x" but not the
    // one of "x".
    std::vector<std::string> paths{"scale"};
    FlxTween::cancelTweensOf(valueOf(target), paths);
    EXPECT_FALSE(scaleTween->active);
    EXPECT_TRUE(xTween->active);

    // The point itself, by its own field name.
    auto pointTween = FlxTween::tween(valueOf(target), core::Value::object({{"scale.y", 2}}), 1);
    step(0.25);
    std::vector<std::string> y{"y"};
    // The tween was made on the target with "scale.y", yet it is found through the point, because
    // that is the object whose y it writes.
    FlxTween::cancelTweensOf(core::Value(target->scale), y);
    EXPECT_FALSE(pointTween->active);
    EXPECT_TRUE(xTween->active);

    // Without paths, every tween of the target is cancelled.
    FlxTween::cancelTweensOf(valueOf(target));
    EXPECT_FALSE(xTween->active);
}

TEST_F(FlxTweenTest, CompleteTweensOfJumpsToTheEnd) {
    int completions = 0;
    TweenOptions o;
    o.onComplete = [&](FlxTween&) { ++completions; };
    FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1, o);
    step(0.25);
    // Takes effect at once: the end value is written, the callback runs once and the tween leaves
    // the manager without another step.
    FlxTween::completeTweensOf(valueOf(target));
    EXPECT_DOUBLE_EQ(target->x, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(FlxTween::globalManager->count(), 0);
}

TEST_F(FlxTweenTest, ClearSparesFrameworkOwnedTweens) {
    TweenOptions owned;
    // The flag exempts a tween from clear(), so one that has to survive a general clean-up can
    // keep running.
    owned.frameworkOwned = true;
    auto fade = FlxTween::num(0, 1, 1, owned);
    auto other = FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1);
    FlxTween::globalManager->clear();
    EXPECT_TRUE(fade->active);
    EXPECT_FALSE(other->active);
    EXPECT_EQ(FlxTween::globalManager->count(), 1);
}

TEST_F(FlxTweenTest, PausedTweensKeepTheirTime) {
    auto tween = FlxTween::tween(valueOf(target), core::Value::object({{"x", 10}}), 1);
    step(0.25);
    tween->active = false;
    // Time that passes while the tween is inactive is not counted. It resumes at 0.25, so the next
    // step brings it to 0.5 and x to 5.
    step(1);
    EXPECT_DOUBLE_EQ(target->x, 2.5);
    tween->active = true;
    step(0.25);
    EXPECT_DOUBLE_EQ(target->x, 5);
    EXPECT_DOUBLE_EQ(tween->percent(), 0.5);
}

TEST_F(FlxTweenTest, NumAndZeroDurationTweens) {
    std::vector<double> seen;
    auto num = FlxTween::num(10, 20, 1, {}, [&](double v) { seen.push_back(v); });
    step(0.5, 2);
    // The callback gets one value per update, and the starting 10 is not reported.
    EXPECT_EQ(seen, (std::vector<double>{15, 20}));
    EXPECT_TRUE(num->finished);

    // A zero-length tween lands on its end value at the first step.
    int completions = 0;
    TweenOptions o;
    o.onComplete = [&](FlxTween&) { ++completions; };
    FlxTween::tween(valueOf(target), core::Value::object({{"x", 7}}), 0, o);
    // A single frame is enough both to write the end value and to report completion, even though
    // there is no duration to divide by.
    step(1.0 / 60);
    EXPECT_DOUBLE_EQ(target->x, 7);
    EXPECT_EQ(completions, 1);
}

TEST_F(FlxTweenTest, ColorTweenSetsColourAndAlphaAndAllowsNoSprite) {
    // The alpha channel runs along with the others, from clear to opaque, and also drives the
    // target's own alpha field.
    auto tween = FlxTween::color(valueOf(target), 1, FlxColor(0x00000000u), FlxColor(0xFFFFFFFFu));
    auto alone =
        core::cast<misc::ColorTween>(FlxTween::color(core::Value(), 1, FlxColor::RED, FlxColor::BLUE));
    step(0.5);
    // 127.5 per channel, truncated.
    EXPECT_EQ(target->color, FlxColor(0x7F7F7F7Fu));
    // Alpha follows the truncated channel, hence 127 / 255 = 0.498 and not 0.5.
    EXPECT_NEAR(target->alpha, 127 / 255.0, 1e-12);
    ASSERT_TRUE(alone);
    // Without a sprite the result is read from the tween: red falls from 255 to 127, blue rises
    // from 0 to 127 and alpha stays at 255.
    EXPECT_EQ(alone->color, FlxColor(0xFF7F007Fu));
    step(0.5);
    EXPECT_EQ(target->color, FlxColor::WHITE);
}

TEST_F(FlxTweenTest, ScriptsTweenWithAnOptionsRecord) {
    const core::Value tweenClass = core::Type::resolveClass("flixel.tweens.FlxTween");
    const core::Value easeClass = core::Type::resolveClass("flixel.tweens.FlxEase");
    ASSERT_TRUE(tweenClass.isClass());
    core::Value finishedWith;
    const core::Value options = core::Value::object({
        {"ease", core::Reflect::getProperty(easeClass, "quadOut")},
        {"onComplete", core::Value::function([&](core::Args a) {
             // Keeps what the callback was given, so it can be compared with the returned handle
             // below.
             finishedWith = a.empty() ? core::Value() : a[0];
             return core::Value();
         })},
    });
    const core::Value args[] = {valueOf(target), core::Value::object({{"x", 100}}), core::Value(1), options};
    const core::Value handle = core::Reflect::invoke(tweenClass, "tween", args);
    ASSERT_TRUE(handle.isInstance());
    step(0.5);
    // quadOut gives 0.75 at half time, so x is 75, while percent reports the plain 0.5 before
    // easing.
    EXPECT_DOUBLE_EQ(target->x, 75);
    EXPECT_DOUBLE_EQ(core::Reflect::getProperty(handle, "percent").toFloat(), 0.5);
    step(0.5);
    EXPECT_TRUE(finishedWith == handle);
    EXPECT_TRUE(core::Reflect::getProperty(handle, "finished").truthy());
}

TEST_F(FlxTweenTest, BadPropertiesAreSkippedWithATrace) {
    core::LogCapture log;
    // The target has no field "nothing" and its point has no z. Each is skipped by itself, so x in
    // the same record still runs.
    FlxTween::tween(valueOf(target), core::Value::object({{"nothing", 1}, {"x", 10}, {"scale.z", 3}}), 1);
    step(1);
    EXPECT_DOUBLE_EQ(target->x, 10);
    EXPECT_TRUE(log.contains("nothing"));
    EXPECT_TRUE(log.contains("scale.z"));
}

// The target may also be a plain record. The value shares its contents with the tween, so the new
// volume is seen through the same handle: 0.5 of 2 seconds gives 0.25.
TEST_F(FlxTweenTest, RecordsCanBeTweened) {
    const core::Value record = core::Value::object({{"volume", 0}});
    FlxTween::tween(record, core::Value::object({{"volume", 1}}), 2);
    step(0.5);
    EXPECT_DOUBLE_EQ(record.get("volume").toFloat(), 0.25);
}
