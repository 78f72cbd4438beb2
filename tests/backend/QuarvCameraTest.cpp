/*
 * Checks how a 200 by 100 camera moves its scroll towards a goal worked out from a followed
 * sprite. SetUp boots the game, then places the sprite so that the plain goal is (150, 70); the
 * tests step the camera through updateFollowDelta or update and read the scroll back. The goal is
 * kept in _scrollTarget, apart from the scroll, so it can change while the view stands still.
 */
#include "backend/ShellFixture.hpp"

#include "backend/QuarvCamera.hpp"

#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"

#include "support/Game.hpp"

#include <gtest/gtest.h>

namespace {

using backend::QuarvCamera;

class FollowCamera : public ::testing::Test {
protected:
    void SetUp() override {
        game.boot<flixel::FlxState>();
        camera = core::make<QuarvCamera>(0, 0, 200, 100);
        // The goal: the target's midpoint (250, 120) minus half the camera.
        target = core::make<flixel::FlxSprite>(240, 110);
        target->makeGraphic(20, 20);
        camera->target = target;
    }
    // Declared first so that it is destroyed last, after the camera and sprite made while it was
    // running.
    test::Game game;
    core::Ref<QuarvCamera> camera;
    core::Ref<flixel::FlxSprite> target;
};

TEST_F(FollowCamera, StepScalesWithTheFrameTime) {
    struct Row {
        double lerp, elapsed, fraction;
    };
    // The share covered is lerp × elapsed × 60, capped at 1: 0.04 over 1/240 s gives 0.01, while
    // 0.04 over 0.5 s would give 1.2 and so lands on the goal.
    const Row rows[] = {{1, 1.0 / 60, 1},     {0.04, 1.0 / 60, 0.04}, {0.04, 1.0 / 240, 0.01},
                        {0.04, 0.5, 1},       {0, 1.0 / 60, 0},       {0.5, 1.0 / 60, 0.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lerp << " " << r.elapsed);
        camera->scroll->set(0, 0);
        camera->set_followLerp(r.lerp);
        camera->updateFollowDelta(r.elapsed);
        EXPECT_NEAR(camera->scroll->x, 150 * r.fraction, 1e-9);
        EXPECT_NEAR(camera->scroll->y, 70 * r.fraction, 1e-9);
    }
}

TEST_F(FollowCamera, NoElapsedMovesNothingButSetsTheGoal) {
    camera->updateFollowDelta();
    EXPECT_EQ(camera->scroll->x, 0);
    EXPECT_EQ(camera->_scrollTarget->x, 150);
    EXPECT_EQ(camera->_scrollTarget->y, 70);
}

TEST_F(FollowCamera, FollowLerpIsNotBounded) {
    EXPECT_EQ(camera->set_followLerp(5), 5);
    EXPECT_EQ(camera->followLerp, 5);
}

TEST_F(FollowCamera, WithoutDeadzoneTheOffsetTargetIsCentredAndNoLeadApplies) {
    camera->targetOffset->set(10, -10);
    camera->followLead->set(3, 3);
    camera->set_followLerp(1);
    camera->updateFollowDelta(1.0 / 60);
    // The first step settles at x 160, the offset midpoint 260 less 100. Moving by 50 gives 210; a
    // lead of 3 would have added 150 more.
    target->x += 50;
    camera->updateFollowDelta(1.0 / 60);
    EXPECT_EQ(camera->scroll->x, 210);
    EXPECT_EQ(camera->scroll->y, 60);
}

TEST_F(FollowCamera, DeadzoneKeepsTheViewUntilTheTargetLeavesItWithLead) {
    camera->deadzone = core::make<flixel::math::FlxRect>(50, 25, 100, 50);
    camera->followLead->set(2, 0);
    camera->set_followLerp(1);
    camera->updateFollowDelta(1.0 / 60);
    // The target's right edge (260) must stay within 150 of the view: scroll 110.
    EXPECT_EQ(camera->scroll->x, 110);
    target->x += 10;
    camera->updateFollowDelta(1.0 / 60);
    // 120 for the edge, plus 10 × 2 of lead.
    EXPECT_EQ(camera->scroll->x, 140);
}

TEST_F(FollowCamera, UpdateFollowsOnlyWithATarget) {
    camera->set_followLerp(1);
    camera->update(1.0f / 60);
    EXPECT_EQ(camera->scroll->x, 150);
    camera->target = nullptr;
    // A leftover 150 would fail the last check even if update did nothing.
    camera->scroll->set(0, 0);
    camera->update(1.0f / 60);
    EXPECT_EQ(camera->scroll->x, 0);
}

} // namespace
