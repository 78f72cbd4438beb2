/*
 * Drives the week-one stage through a fake host screen and checks the sprites it adds, the
 * spotlight event and the drifting fog. The fixture writes small images of known size, boots the
 * host and gives it two characters whose positions and sizes fix where the light must land. A test
 * builds the stage, pushes the event so that the spotlight sprites get made, then calls the event
 * with a number that picks off, on or a target. The host's member list and its defaultCamZoom are
 * shared with the stage, so the tests read the results there. Timed effects are checked by running
 * the game for fractions of a second.
 */
#include "states/stages/StageWeek1.hpp"
#include "states/stages/objects/VornhalFog.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/SaveVariables.hpp"
#include "backend/StageHostScreen.hpp"
#include "objects/BGSprite.hpp"
#include "objects/Character.hpp"
#include "objects/StageObjectTestSupport.hpp"
#include "states/ChartEventRecord.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"
#include "flixel/math/FlxRandom.hpp"

#include "core/Reflect.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using objects::BGSprite;
using stagetest::HostScreen;
using states::stages::StageWeek1;

// The image sizes chosen in SetUp are the inputs to the expected numbers in the tests. Change one
// and the widths, centres and heights checked below move with it.
class StageWeek1Test : public stageobjecttest::StageObjectTest {
  protected:
    void SetUp() override {
        png("mods/images/stageback.png", 100, 50);
        png("mods/images/stagefront.png", 200, 20);
        png("mods/images/stage_light.png", 40, 100);
        png("mods/images/stagecurtains.png", 300, 100);
        png("mods/images/spotlight.png", 60, 200);
        png("mods/images/smoke.png", 100, 20);
        character("singer", 40, 120);
        character("player", 80, 160);
        // Set before the boot, so the flag is already in place when the host screen is created.
        flixel::addons::transition::FlxTransitionableState::skipNextTransOut = true;
        host = &game.boot<HostScreen>();
        // The singer stands at x 100 and is 40 wide, so its middle is 120. It is 120 high, so its
        // feet are at y 220. The light tests build on these numbers.
        host->dad = core::make<objects::Character>(100, 100, "singer");
        host->boyfriend = core::make<objects::Character>(770, 300, "player");
    }

    // Adds the stage to the running host, so the scenery is already in the host's member list when
    // this returns.
    core::Ref<StageWeek1> build() { return backend::BaseStage::add<StageWeek1>(); }
    // Runs both push hooks, the unique one first. A second push of the same name runs the unique
    // hook again too, so a test that pushes twice relies on the stage itself not to build
    // duplicates.
    static void push(StageWeek1& stage, const std::string& name) {
        states::ChartEventRecord event(0, name, core::Value("1"));
        stage.eventPushedUnique(event);
        stage.eventPushed(event);
    }
    // The number goes in the fourth argument, the parsed value. The two text values stay empty
    // because the stage works from the number.
    static void spotlight(StageWeek1& stage, std::optional<double> value) {
        stage.eventCalled("Vornhall Spotlight", "", "", value, std::nullopt, 0);
    }

    // Borrowed from the running game, which made it. Nothing in the fixture frees it.
    HostScreen* host = nullptr;
};

// Member order is drawing order, so the index of a row is also its depth. Expected widths are
// image width times scale: the floor is 200 x 1.1 = 220, a light 40 x 1.1 = 44, the curtains 300 x
// 0.9 = 270.
TEST_F(StageWeek1Test, TheSceneryLiesInItsPlacesBackToFront) {
    auto stage = build();
    struct Row {
        double x, y, scroll, width;
        bool flipX;
    } rows[] = {
        {-600, -200, 0.9, 100, false}, {-650, 600, 0.9, 220, false},  {-125, -100, 0.9, 44, false},
        {1225, -100, 0.9, 44, true},   {-500, -300, 1.3, 270, false},
    };
    ASSERT_EQ(host->length(), 5);
    for (int i = 0; i < 5; ++i) {
        auto sprite = core::cast<BGSprite>(host->members[i]);
        ASSERT_TRUE(sprite) << i;
        EXPECT_EQ(sprite->x, rows[i].x) << i;
        EXPECT_EQ(sprite->y, rows[i].y) << i;
        EXPECT_EQ(sprite->scrollFactor->x, rows[i].scroll) << i;
        EXPECT_EQ(sprite->scrollFactor->y, rows[i].scroll) << i;
        EXPECT_NEAR(sprite->width, rows[i].width, 1e-9) << i;
        EXPECT_EQ(sprite->flipX, rows[i].flipX) << i;
    }
    // The height follows the width.
    EXPECT_NEAR(core::cast<BGSprite>(host->members[1])->height, 22, 1e-9);
    // Building the stage makes no spotlight sprites. They wait for the event to be pushed.
    EXPECT_FALSE(stage->vornhalLight);
}

TEST_F(StageWeek1Test, LowQualityKeepsOnlyTheWallAndTheFloor) {
    // Must be set before build, because the scenery is chosen while the stage is being added.
    backend::ClientPrefs::data->lowQuality = true;
    build();
    ASSERT_EQ(host->length(), 2);
    EXPECT_EQ(core::cast<BGSprite>(host->members[0])->x, -600);
    EXPECT_EQ(core::cast<BGSprite>(host->members[1])->x, -650);
}

// The results match floor(value + 0.5). For -0.5 that is floor(0) = 0, and for -0.51 it is
// floor(-0.01) = -1, whereas rounding halves away from zero would turn -0.5 into -1. A missing
// value counts as 0, which is the off mode.
TEST_F(StageWeek1Test, TheEventValueRoundsHalvesUp) {
    struct Case {
        std::optional<double> value;
        int mode;
    } cases[] = {{1.5, 2},  {2.4, 2},    {0.49, 0},         {2.5, 3},
                 {-0.5, 0}, {-0.51, -1}, {std::nullopt, 0}, {3.0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(StageWeek1::spotlightMode(c.value), c.mode) << c.value.value_or(-999);
}

TEST_F(StageWeek1Test, PushingTheEventBuildsTheHiddenSpotlight) {
    auto stage = build();
    // Another event's name must neither build the spotlight when pushed nor touch the absent
    // sprites when called.
    push(*stage, "Hey!");
    stage->eventCalled("Hey!", "", "", 1.0, std::nullopt, 0);
    EXPECT_FALSE(stage->vornhalBlack);
    EXPECT_FALSE(stage->vornhalLight);
    EXPECT_FALSE(stage->vornhalFog);
    EXPECT_EQ(host->length(), 5);

    push(*stage, "Vornhall Spotlight");
    ASSERT_TRUE(stage->vornhalBlack && stage->vornhalLight && stage->vornhalFog);
    EXPECT_EQ(host->length(), 8);
    // The second push finds the sprites in place and adds nothing, so the host stays at 5 + 3 = 8
    // members.
    push(*stage, "Vornhall Spotlight");
    EXPECT_EQ(host->length(), 8);
    // The three land after the scenery in the order black, light, fog, so the darkness covers the
    // stage and the fog lies over the light.
    EXPECT_EQ(host->members[5].get(), stage->vornhalBlack.get());
    EXPECT_EQ(host->members[7].get(), stage->vornhalFog.get());

    const BGSprite& black = *stage->vornhalBlack;
    EXPECT_EQ(black.x, -800);
    EXPECT_EQ(black.y, -400);
    // Twice the screen in both directions and fixed to the camera, so the black still covers the
    // view after the zoom moves out.
    EXPECT_EQ(black.width, 2 * flixel::FlxG::width);
    EXPECT_EQ(black.height, 2 * flixel::FlxG::height);
    EXPECT_EQ(black.scrollFactor->x, 0);
    EXPECT_DOUBLE_EQ(black.get_alpha(), 0.25);
    EXPECT_FALSE(black.visible);

    const BGSprite& light = *stage->vornhalLight;
    EXPECT_EQ(light.x, 400);
    EXPECT_EQ(light.y, -400);
    EXPECT_DOUBLE_EQ(light.get_alpha(), 0.375);
    EXPECT_EQ(light.blend, flixel::FlxSprite::BlendMode::ADD);
    EXPECT_FALSE(light.visible);
    EXPECT_FALSE(stage->vornhalFog->visible);
}

// The banks draw their height, size and speed at random, so the test checks ranges. A 100 wide
// image ending up 110 to 122 wide means a scale between 1.1 and 1.22.
TEST_F(StageWeek1Test, TheFogIsTwoDriftingAdditiveBanksStartingUnseen) {
    flixel::FlxG::random->setInitialSeed(1234);
    auto fog = core::make<states::stages::objects::VornhalFog>();
    // Seeding again with the same number makes the second fog draw the same values, which the loop
    // then compares one by one.
    flixel::FlxG::random->setInitialSeed(1234);
    auto again = core::make<states::stages::objects::VornhalFog>();
    ASSERT_EQ(fog->length(), 2);
    EXPECT_EQ(fog->get_alpha(), 0);
    EXPECT_EQ(fog->blend, flixel::FlxSprite::BlendMode::ADD);
    for (int i = 0; i < 2; ++i) {
        auto smoke = core::cast<BGSprite>(fog->members()[i]);
        EXPECT_TRUE(smoke->active);
        EXPECT_EQ(smoke->get_alpha(), 0);
        EXPECT_EQ(smoke->x, i == 0 ? -1350 : 1750);
        EXPECT_GE(smoke->y, 640);
        EXPECT_LE(smoke->y, 680);
        EXPECT_GE(smoke->width, 110);
        EXPECT_LE(smoke->width, 122);
        // The right bank drifts left, so its sign is turned to compare both banks against one
        // range of 15 to 22 units per second.
        const double speed = smoke->velocity->x * (i == 0 ? 1 : -1);
        EXPECT_GE(speed, 15);
        EXPECT_LE(speed, 22);
        EXPECT_EQ(smoke->flipX, i == 1);
        // Seeded draws repeat.
        EXPECT_EQ(smoke->y, again->members()[i]->y);
        EXPECT_EQ(smoke->velocity->x, again->members()[i]->velocity->x);
    }
    host->add(fog);
    const double x = fog->members()[0]->x;
    game.run(1.0);
    // After one second the bank should have moved by its velocity. The tolerance of 1 unit allows
    // for frame stepping.
    EXPECT_NEAR(fog->members()[0]->x - x, fog->members()[0]->velocity->x, 1.0);
}

// Mode 2 aims at the opponent without switching anything on. The light is 60 wide, so centring it
// on 120 puts its left edge at 90, written here as 100 + 20 - 30.
TEST_F(StageWeek1Test, AimingBeforeSwitchingOnMovesOnlyTheHiddenLight) {
    auto stage = build();
    push(*stage, "Vornhall Spotlight");
    const double zoom = host->defaultCamZoom;
    spotlight(*stage, 2);
    EXPECT_FALSE(stage->vornhalLight->visible);
    EXPECT_FALSE(stage->vornhalBlack->visible);
    EXPECT_FALSE(stage->vornhalFog->visible);
    EXPECT_EQ(host->defaultCamZoom, zoom);
    EXPECT_DOUBLE_EQ(stage->vornhalLight->x, 100 + 20 - 30);
    // Two seconds is longer than the fog's fade, so a fade started by mistake would show up here.
    game.run(2.0);
    EXPECT_FALSE(stage->vornhalFog->visible);
}

// The zoom changes by 0.12 per call without checking whether the spotlight was already off. Two
// offs give -0.24, and switching on adds 0.12 back, which leaves -0.12.
TEST_F(StageWeek1Test, OnAndOffMoveTheZoomEveryTime) {
    auto stage = build();
    push(*stage, "Vornhall Spotlight");
    const double zoom = host->defaultCamZoom;
    spotlight(*stage, 0);
    spotlight(*stage, std::nullopt);
    EXPECT_NEAR(host->defaultCamZoom, zoom - 0.24, 1e-12);
    spotlight(*stage, 1);
    EXPECT_NEAR(host->defaultCamZoom, zoom - 0.12, 1e-12);
    EXPECT_TRUE(stage->vornhalLight->visible);
    EXPECT_TRUE(stage->vornhalBlack->visible);
    EXPECT_TRUE(stage->vornhalFog->visible);
}

TEST_F(StageWeek1Test, TheLightLandsOnItsTargetAndFlickers) {
    auto stage = build();
    push(*stage, "Vornhall Spotlight");
    spotlight(*stage, 1);
    const BGSprite& light = *stage->vornhalLight;
    // On the opponent first.
    EXPECT_DOUBLE_EQ(light.x + light.width / 2, 100 + 20);
    // The foot of the light sits 50 below the target's feet: 100 + 120 + 50 = 270.
    EXPECT_DOUBLE_EQ(light.y + light.height, 100 + 120 + 50);

    // Lets the flicker from the first landing finish, so the alpha read below belongs to the move
    // to the player.
    game.run(0.5);
    spotlight(*stage, 3);
    const objects::Character& player = *core::cast<objects::Character>(host->boyfriend);
    EXPECT_DOUBLE_EQ(light.x + light.width / 2, player.getGraphicMidpoint()->x);
    EXPECT_DOUBLE_EQ(light.y + light.height, player.y + player.height + 50);
    // Landing blanks the light at once. It is still dark after 0.1 s and back at its normal 0.375
    // by 0.15 s.
    EXPECT_EQ(light.get_alpha(), 0);
    game.run(0.1);
    EXPECT_EQ(light.get_alpha(), 0);
    game.run(0.05);
    EXPECT_DOUBLE_EQ(light.get_alpha(), 0.375);
}

TEST_F(StageWeek1Test, TheFogFadesInAndOutThenHides) {
    auto stage = build();
    push(*stage, "Vornhall Spotlight");
    auto& fog = *stage->vornhalFog;
    spotlight(*stage, 1);
    // Roughly halfway through the fade towards 0.7, hence the wide band around 0.35. By 1.55 s the
    // fade has ended.
    game.run(0.75);
    EXPECT_GT(fog.get_alpha(), 0.2);
    EXPECT_LT(fog.get_alpha(), 0.5);
    game.run(0.8);
    EXPECT_NEAR(fog.get_alpha(), 0.7, 1e-9);

    spotlight(*stage, 0);
    EXPECT_FALSE(stage->vornhalLight->visible);
    // Switching off hides the light at once, but the fog must stay visible to be seen fading. It
    // is hidden when its alpha reaches 0, between 0.35 s and 0.75 s later.
    EXPECT_TRUE(fog.visible);
    game.run(0.35);
    EXPECT_NEAR(fog.get_alpha(), 0.35, 0.03);
    EXPECT_TRUE(fog.visible);
    game.run(0.4);
    EXPECT_EQ(fog.get_alpha(), 0);
    EXPECT_FALSE(fog.visible);
}

// Scripts can fire the event without any push. The stage then has to build its three sprites
// inside eventCalled before it uses them, or it would work on null references.
TEST_F(StageWeek1Test, AnEventFiredWithoutBeingPushedBuildsTheSpotlightFirst) {
    auto stage = build();
    const core::Value args[] = {core::Value("Vornhall Spotlight"),
                                core::Value("1"),
                                core::Value(""),
                                core::Value(1.0),
                                core::Value(),
                                core::Value(0.0)};
    // Goes through reflection by method name, so the arguments must follow eventCalled's parameter
    // order. The fourth one, 1.0, selects the on mode.
    core::Reflect::invoke(core::Value(stage), "eventCalled", core::Args(args, 6));
    ASSERT_TRUE(stage->vornhalLight);
    EXPECT_TRUE(stage->vornhalLight->visible);
    EXPECT_EQ(host->length(), 8);
}

} // namespace
