/*
 * Runs a cutscene handler inside a live PlayState and checks when its timed functions fire, how it
 * ends and what it disposes of. A handler joins the play state's members when constructed, so
 * stepping the game updates it. Test functions write their name and the current frame into a
 * shared log, which gives both the order and the exact frame of each call. The handler's first
 * update counts no time; the clock starts with the second, and the end is handled before the other
 * events due in that frame.
 */
#include "cutscenes/CutsceneHandler.hpp"

#include "states/PlayStateFixture.hpp"

#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"

#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using cutscenes::CutsceneHandler;
using flixel::FlxG;
using states::PlayState;

// Gives each test a fresh game with a play state, plus the log and frame counter shared by the
// helpers.
class CutsceneHandlerTest : public playstatetest::PlayStateFixture {
  protected:
    void SetUp() override {
        // The base setup has to come before boot(), and the tests may use the play state only
        // after both.
        PlayStateFixture::SetUp();
        boot();
    }
    // A function that writes its name into `log` when it runs.
    core::Value note(const std::string& name) {
        // The name is copied in, but the frame is read when the function runs, so the log shows
        // when it was called and not when it was made.
        return core::Value::function([this, name](core::Args) -> core::Value {
            log.push_back(name + "@" + std::to_string(frame));
            return {};
        });
    }
    // A cutscene made as a script makes it: by class name.
    core::Ref<CutsceneHandler> made() {
        core::Value v = core::ClassInfo::find("cutscenes.CutsceneHandler")->construct({});
        // The Value still holds the object while the reference is built, so the count cannot fall
        // to zero in between.
        return core::Ref<CutsceneHandler>(dynamic_cast<CutsceneHandler*>(v.asInstance()));
    }
    // Frames of one tick, numbered from 1; the first only looks, so an event at n ticks runs
    // on frame n + 1. A sixteenth of a second adds up exactly.
    static constexpr double kTick = 1.0 / 16;
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counted before the step, so a function called during the step logs the number of the
            // frame now running.
            ++frame;
            game.step(kTick);
        }
    }
    bool isMember(const flixel::FlxBasic* basic) const {
        const auto& m = play->members;
        // Compares addresses, so slots emptied by a removal are simply passed over.
        return std::any_of(m.begin(), m.end(), [&](const auto& r) { return r.get() == basic; });
    }
    std::vector<std::string> log;
    int frame = 0;
};

TEST_F(CutsceneHandlerTest, EventsRunInTimeOrderAndTheEndRunsFinishersBeforeTheEventsDueThen) {
    auto cut = made();
    cut->endTime = 4 * kTick;
    cut->finishCallback = note("finish");
    cut->finishCallback2 = note("finish2");
    cut->onStart = note("start");
    // Registered before the earlier events on purpose: the handler has to order by time, not by
    // registration.
    cut->timer(4 * kTick, note("two"));
    cut->timer(2 * kTick, note("one"));
    cut->timer(2 * kTick, note("one again")); // equal times keep their order
    EXPECT_TRUE(isMember(cut.get()));

    frames(1); // the first update only looks
    EXPECT_TRUE(cut->firstFrame);
    EXPECT_DOUBLE_EQ(cut->cutsceneTime, 0);
    EXPECT_TRUE(log.empty());
    // Frame 2 brings the time to one tick and frame 5 to four. There the end is due together with
    // "two", and both finish functions come first.
    frames(4);
    EXPECT_EQ(
        log, (std::vector<std::string>{"start@2", "one@3", "one again@3", "finish@5", "finish2@5", "two@5"}));
}

TEST_F(CutsceneHandlerTest, NoTimeCountsWhileAnotherScreenIsCurrent) {
    auto cut = made();
    cut->endTime = 10;
    frames(2);
    EXPECT_DOUBLE_EQ(cut->cutsceneTime, kTick);
    backend::MusicBeatState::switchState(core::make<backend::MusicBeatState>());
    game.run(2);
    ASSERT_FALSE(game.stateIs<PlayState>());
    // Called by hand because the play state is no longer current. If this second were counted, the
    // time would be 1.0625 and not 0.0625.
    cut->update(1);
    EXPECT_DOUBLE_EQ(cut->cutsceneTime, kTick);
}

TEST_F(CutsceneHandlerTest, TheMusicStartsSilentAndFadesInOnlyWhenOneIsNamed) {
    silentSound("music/cutsceneTune", 10);
    silentSound("music/other", 10);
    FlxG::sound->playMusic(backend::Paths::music("other"), 0.7);
    // The buffer identifies the track playing, so an unchanged one shows that a handler without
    // music left it alone.
    auto before = FlxG::sound->music->buffer();
    auto quiet = made();
    quiet->endTime = 5;
    frames(3);
    EXPECT_EQ(FlxG::sound->music->buffer(), before);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 0.7);

    auto loud = made();
    loud->endTime = 5;
    loud->music = "cutsceneTune";
    // The first frame only looks and the second starts the music, so the volume is still near the
    // bottom of its fade.
    frames(2);
    EXPECT_EQ(FlxG::sound->music->buffer(), backend::Paths::music("cutsceneTune"));
    EXPECT_FALSE(FlxG::sound->music->get_looped());
    EXPECT_LT(FlxG::sound->music->get_volume(), 0.1);
    // Long enough for the fade to finish, yet well short of the cutscene's five seconds.
    game.run(1.1);
    EXPECT_DOUBLE_EQ(FlxG::sound->music->get_volume(), 1);
}

TEST_F(CutsceneHandlerTest, AFunctionThatRegistersOneAlreadyDueRunsItInTheSameFrame) {
    auto cut = made();
    cut->endTime = 10;
    cut->finishCallback = note("finish");
    core::Ref<CutsceneHandler> self = cut;
    cut->timer(2 * kTick, core::Value::function([this, self](core::Args) -> core::Value {
                   log.push_back("outer@" + std::to_string(frame));
                   // Its time of one tick has already passed, as the clock stands at two when this
                   // runs. It must still fire, and in this same pass, not a frame later.
                   self->timer(kTick, note("inner"));
                   return {};
               }));
    frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"outer@3", "inner@3"}));
}

// endTime is left at its default of zero. The start event is not dropped by the early end; it just
// runs after the finish function.
TEST_F(CutsceneHandlerTest, AnEndTimeOfZeroEndsOnTheFirstCountedFrameBeforeTheStartEvent) {
    auto cut = made();
    cut->finishCallback = note("finish");
    cut->onStart = note("start");
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"finish@2", "start@2"}));
}

TEST_F(CutsceneHandlerTest, TheEndDisposesOfItsSpritesAndItselfOnceEvenWithoutAFinishCallback) {
    for (bool withFinish : {true, false}) {
        SCOPED_TRACE(withFinish ? "with finishCallback" : "without");
        log.clear();
        auto cut = made();
        cut->endTime = 2 * kTick;
        if (withFinish) cut->finishCallback = note("finish");
        cut->finishCallback2 = note("finish2");
        auto onStage = core::make<flixel::FlxSprite>();
        play->add(onStage);
        auto elsewhere = core::make<flixel::FlxSprite>();
        auto group = core::make<flixel::group::FlxGroup>();
        // This sprite belongs to a nested group and not to the play state directly, so removing it
        // from the state's members would not reach it.
        group->add(elsewhere);
        play->add(group);
        cut->push(core::Value(onStage));
        cut->push(core::Value(elsewhere));
        // Taken after everything is added. The end must empty slots without shortening the list,
        // which the state may be walking through while it updates the handler.
        const std::size_t slots = play->members.size();

        frames(3); // the last of them reaches the end
        // The frame counter runs on through both passes of the loop, so the expected number is
        // read from it after stepping.
        std::vector<std::string> expected{"finish2@" + std::to_string(frame)};
        if (withFinish) expected.insert(expected.begin(), "finish@" + std::to_string(frame));
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(isMember(cut.get()));
        EXPECT_FALSE(isMember(onStage.get()));
        EXPECT_EQ(play->members.size(), slots) << "removed without closing up the list";
        EXPECT_TRUE(cut->isDestroyed());
        EXPECT_TRUE(onStage->isDestroyed());
        EXPECT_TRUE(elsewhere->isDestroyed());
        EXPECT_FALSE(elsewhere->exists) << "its own group skips it";

        const double time = cut->cutsceneTime;
        frames(3);
        // A handler still being updated would have moved its clock on by three ticks.
        EXPECT_DOUBLE_EQ(cut->cutsceneTime, time) << "updated no more";
        EXPECT_EQ(log.size(), withFinish ? 2u : 1u);
    }
}

TEST_F(CutsceneHandlerTest, PushCopesWithAReplacedObjectList) {
    for (const core::Value& replacement : {core::Value(), core::Value::array(), core::Value("not a list")}) {
        SCOPED_TRACE(replacement.toString());
        auto cut = made();
        // Scripts can overwrite the list by name with anything, so push has to cope with null, an
        // empty list and a value that is not a list.
        core::Reflect::setProperty(core::Value(cut), "objects", replacement);
        auto sprite = core::make<flixel::FlxSprite>();
        play->add(sprite);
        const core::Value pushArgs[] = {core::Value(sprite)};
        core::Reflect::invoke(core::Value(cut), "push", pushArgs);
        // Whatever was there before, push must leave a real array holding just the new sprite.
        ASSERT_TRUE(cut->objects.isArray());
        EXPECT_EQ(cut->objects.length(), 1);
        cut->endTime = kTick;
        // One tick is reached on the second frame, so three frames are enough to pass the end.
        frames(3);
        EXPECT_TRUE(sprite->isDestroyed()) << "disposed of at the end as a pushed sprite";
    }
}

} // namespace
