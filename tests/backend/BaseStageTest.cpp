/*
 * Checks how a BaseStage works with the screen that owns it. Each test boots a screen, either
 * HostScreen, which has most of the members a stage asks for, or PlainScreen, which adds none, and
 * then attaches a HookStage through BaseStage::add. The tests reach the stage through its C++
 * methods and through core::Reflect, and look for the effects on the host: its fields, its display
 * list and its hook calls. Neither screen is a PlayState, so the calls that steer a song must have
 * no effect.
 */
#include "backend/BaseStage.hpp"
#include "backend/MusicBeatState.hpp"
#include "backend/Paths.hpp"
#include "states/ChartEventRecord.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"

#include "core/Reflect.hpp"

#include "backend/StageHostScreen.hpp"
#include "objects/Character.hpp"
#include "objects/StageObjectTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using backend::BaseStage;
using flixel::FlxSprite;
using flixel::group::FlxSpriteGroup;
using stagetest::HostScreen;

// A screen with none of them.
class PlainScreen : public backend::MusicBeatState {};

// Records what the stage hooks receive. The flags set in create capture the state at that moment,
// because a check made after BaseStage::add returns could not tell whether the stage joined the
// list before or after create ran.
struct HookStage : BaseStage {
    std::vector<std::string> events;
    void countdownTick(backend::Countdown count, int num) override {
        events.push_back("tick " + std::to_string(static_cast<int>(count)) + " " + std::to_string(num));
    }
    void eventPushed(states::ChartEventRecord& event) override {
        events.push_back("pushed " + event.event + " " + event.value1.toString() + " " +
                         std::to_string(event.strumTime));
    }
    bool lastInListAtCreate = false;
    bool onPlayStateAtCreate = true;
    int hooks = 0;
    void create() override {
        lastInListAtCreate = get_game() && get_game()->stages.back().get() == this;
        onPlayStateAtCreate = onPlayState;
        add(core::make<FlxSprite>()); // the backdrop
    }
    // update and stepHit share one counter, so a test can show that neither arrived by comparing a
    // single number.
    void update(float) override { ++hooks; }
    void stepHit() override { ++hooks; }
};

} // namespace

namespace {

class BaseStageTest : public stageobjecttest::StageObjectTest {
  protected:
    template <class S> S& boot() {
        // Has to be set before the boot, as the screen and its transition start inside that call.
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        return game.boot<S>();
    }
};

TEST_F(BaseStageTest, AStageJoinsTheScreenBeforeItsCreateRuns) {
    HostScreen& host = boot<HostScreen>();
    auto stage = BaseStage::add<HookStage>();
    EXPECT_TRUE(stage->lastInListAtCreate);
    EXPECT_FALSE(stage->onPlayStateAtCreate);
    EXPECT_EQ(stage->get_game(), &host);
    EXPECT_EQ(core::Reflect::getProperty(core::Value(stage), "game").instance<HostScreen>().get(), &host);
    // The one member is the backdrop added in create; the stage itself is kept in the stages list
    // and not in the display list.
    ASSERT_EQ(host.length(), 1);
}

TEST_F(BaseStageTest, PropertiesReadAndWriteTheOwnersMembers) {
    HostScreen& host = boot<HostScreen>();
    auto stage = BaseStage::add<HookStage>();
    const core::Value self(stage);
    auto get = [&](const char* name) { return core::Reflect::getProperty(self, name); };

    EXPECT_EQ(get("songName"), core::Value("Hollowmere"));
    EXPECT_EQ(get("paused"), core::Value(false));
    EXPECT_EQ(get("canPause"), core::Value(true));
    EXPECT_EQ(get("gfGroup").instance<FlxSpriteGroup>(), host.gfGroup);
    EXPECT_EQ(get("camGame").instance<flixel::FlxCamera>(), host.camGame);
    EXPECT_EQ(get("members").length(), 1);
    // A plain sprite is no character; members the screen lacks read as null.
    EXPECT_TRUE(get("boyfriend").isNull());
    EXPECT_TRUE(get("camHUD").isNull());
    EXPECT_TRUE(get("camFollow").isNull());
    EXPECT_FALSE(stage->get_boyfriend());

    core::Reflect::setProperty(self, "inCutscene", true);
    stage->set_canPause(false);
    EXPECT_TRUE(host.inCutscene);
    EXPECT_FALSE(host.canPause);
    EXPECT_TRUE(stage->get_inCutscene());

    // The starting zoom is read from the host, so the test does not depend on its value. Exact
    // comparison works because both sides do the same addition on the same numbers.
    const double before = host.defaultCamZoom;
    EXPECT_EQ(stage->set_defaultCamZoom(stage->get_defaultCamZoom() + 0.12), before + 0.12);
    EXPECT_EQ(host.defaultCamZoom, before + 0.12);
}

TEST_F(BaseStageTest, TheCharactersAreReadWhenTheyAreCharacters) {
    character("hero", 40, 80);
    HostScreen& host = boot<HostScreen>();
    auto stage = BaseStage::add<HookStage>();
    auto hero = core::make<objects::Character>(10, 20, "hero");
    // The same character fills two roles, which is enough to show that each getter reads its own
    // field. gf is left as the host made it and so gives no character.
    host.boyfriend = hero;
    host.dad = hero;
    EXPECT_EQ(stage->get_boyfriend(), hero);
    EXPECT_EQ(core::Reflect::getProperty(core::Value(stage), "dad").instance<objects::Character>(), hero);
    EXPECT_FALSE(stage->get_gf());
}

TEST_F(BaseStageTest, OnAScreenWithoutTheMembersReadsAreNullAndWritesDoNothing) {
    boot<PlainScreen>();
    auto stage = BaseStage::add<HookStage>();
    const core::Value self(stage);
    for (const char* name : {"paused", "songName", "inCutscene", "boyfriend", "dad", "gf", "dadGroup",
                             "camGame", "defaultCamZoom", "camFollow"})
        EXPECT_TRUE(core::Reflect::getProperty(self, name).isNull()) << name;
    core::Reflect::setProperty(self, "inCutscene", true);
    core::Reflect::setProperty(self, "defaultCamZoom", 2.0);
    // The typed getter cannot return null, so it falls back to false where the reflected read
    // gives null.
    EXPECT_FALSE(stage->get_inCutscene());
    // The setter returns 0 and not the 1.5 passed in, which tells the caller that nothing was
    // stored.
    EXPECT_EQ(stage->set_defaultCamZoom(1.5), 0);
    // No groups to stand behind: the object goes to the front.
    auto sprite = core::make<FlxSprite>();
    stage->addBehindDad(sprite);
    // Front means the start of the list, so the backdrop moves to index 1. Members are drawn in
    // list order, which puts this sprite behind the others.
    EXPECT_EQ(stage->get_game()->indexOf(sprite.get()), 0);
}

TEST_F(BaseStageTest, OffThePlayStateTheSongFlowIsLeftAlone) {
    png("mods/images/cached.png", 4, 4);
    HostScreen& host = boot<HostScreen>();
    auto stage = BaseStage::add<HookStage>();
    EXPECT_FALSE(stage->startCountdown());
    EXPECT_FALSE(stage->endSong());
    EXPECT_EQ(host.countdowns, 0);
    stage->setStartCallback([] {});
    EXPECT_FALSE(host.startCallback);
    // The two camera calls have no expectation of their own; they just have to return without a
    // PlayState to act on.
    stage->moveCamera(true);
    stage->moveCameraSection();

    stage->precacheImage("cached");
    stage->precache("cached-too", "video");
    // Off the play state nothing is queued for later loading. The image is loaded straight away
    // instead, which shows in the assets tracked by Paths.
    EXPECT_EQ(host.precacheList.length(), 0);
    EXPECT_TRUE(backend::Paths::currentTrackedAssets.exists("mods/images/cached.png"));
}

TEST_F(BaseStageTest, SetDefaultGFNamesAThirdCharacterOnlyWhenTheChartHasNone) {
    boot<PlainScreen>();
    auto stage = BaseStage::add<HookStage>();
    stage->setDefaultGF("gf"); // no chart loaded: nothing to change
    // A missing and an empty gfVersion are both replaced by "gf", while "gf-car" is kept.
    struct Case {
        core::Value before;
        const char* after;
    } cases[] = {{core::Value(), "gf"}, {core::Value(""), "gf"}, {core::Value("gf-car"), "gf-car"}};
    for (const Case& c : cases) {
        // Each case starts from a new chart, so the name written by one case cannot reach the
        // next. A null before leaves the key out altogether.
        states::PlayState::SONG = backend::ChartSong(core::Value::object({{"song", "x"}}));
        if (!c.before.isNull()) states::PlayState::SONG.data.set("gfVersion", c.before);
        const core::Value name("gf");
        core::Reflect::invoke(core::Value(stage), "setDefaultGF", core::Args(&name, 1));
        EXPECT_EQ(states::PlayState::SONG.data.get("gfVersion"), core::Value(c.after)) << c.before.toString();
    }
}

TEST_F(BaseStageTest, AStageThatIsNotActiveOrNotThereGetsNoHooks) {
    HostScreen& host = boot<HostScreen>();
    auto stage = BaseStage::add<HookStage>();
    game.step();
    const int running = stage->hooks;
    // Without this check the comparisons below would also pass if the hooks had never run at all.
    EXPECT_GT(running, 0);
    stage->active = false;
    game.step();
    host.stepHit();
    EXPECT_EQ(stage->hooks, running);
    // active goes back to true so that exists alone is responsible for the silence in the last
    // step.
    stage->active = true;
    stage->exists = false;
    game.step();
    EXPECT_EQ(stage->hooks, running);
}

TEST_F(BaseStageTest, AddBehindPutsTheObjectJustBeforeTheCharacterGroup) {
    HostScreen& host = boot<HostScreen>();
    auto stage = BaseStage::add<HookStage>(); // adds the backdrop
    // With the backdrop at 0 the groups land at 1, 2 and 3. Inserting before dadGroup puts the new
    // sprite at 2 and moves dadGroup to 3, while gfGroup stays at 1.
    host.add(host.gfGroup);
    host.add(host.dadGroup);
    host.add(host.boyfriendGroup);
    auto behindDad = core::make<FlxSprite>();
    stage->addBehindDad(behindDad);
    EXPECT_EQ(host.indexOf(behindDad.get()), 2);
    EXPECT_EQ(host.indexOf(host.gfGroup.get()), 1);
    EXPECT_EQ(host.indexOf(host.dadGroup.get()), 3);

    auto behindGF = core::make<FlxSprite>();
    const core::Value arg(behindGF);
    core::Reflect::invoke(core::Value(stage), "addBehindGF", core::Args(&arg, 1));
    EXPECT_EQ(host.indexOf(behindGF.get()), 1);

    // A group that is not in the display list: the object lands at the front.
    host.remove(host.boyfriendGroup.get(), true);
    auto behindBF = core::make<FlxSprite>();
    stage->addBehindBF(behindBF);
    EXPECT_EQ(host.indexOf(behindBF.get()), 0);
}

} // namespace

namespace {

TEST_F(BaseStageTest, ScriptsReachTheHooksWithCountdownTicksAndEventRecordsByName) {
    boot<PlainScreen>();
    auto stage = BaseStage::add<HookStage>();
    const core::Value countdown = core::Type::resolveEnum("backend.Countdown");
    ASSERT_FALSE(countdown.isNull());
    // The order matters as well as the names: HookStage logs the tick as an integer, so GO at
    // index 3 is what produces "tick 3 3" below.
    const char* names[] = {"THREE", "TWO", "ONE", "GO", "START"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(countdown.asEnumType()->constructors()[i].name, names[i]);

    const core::Value tick[] = {core::Type::createEnum(countdown, "GO"), core::Value(3)};
    core::Reflect::invoke(core::Value(stage), "countdownTick", core::Args(tick, 2));

    // The arguments fill the time, the event name and the first value. The second value is left
    // out and must read as null.
    const core::Value recordArgs[] = {core::Value(1500.0), core::Value("Hey!"), core::Value("BF")};
    const core::Value record = core::Type::createInstance(core::Type::resolveClass("states.ChartEventRecord"),
                                                          core::Args(recordArgs, 3));
    EXPECT_TRUE(core::Reflect::getProperty(record, "value2").isNull());
    core::Reflect::invoke(core::Value(stage), "eventPushed", core::Args(&record, 1));
    // std::to_string prints a floating-point number with six decimals, hence 1500.000000.
    EXPECT_EQ(stage->events, (std::vector<std::string>{"tick 3 3", "pushed Hey! BF 1500.000000"}));
}

} // namespace
