/*
 * Pins the numbers FlxObject gives for motion, overlap and placement. The motion and overlap tests
 * build bare objects and call them without booting a game. The screen test boots one first,
 * because scrolling and centring depend on the current camera and the game size.
 */
#include "support/Game.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/group/FlxGroup.hpp"

#include <gtest/gtest.h>

using flixel::FlxG;
using flixel::FlxObject;
using flixel::math::FlxPoint;

TEST(FlxObject, VelocityAccelerationDragAndCapIntegrateAsTheFrameworkDoes) {
    struct Case {
        double v, a, drag, max, elapsed, wantV, wantX;
    };
    // Half the velocity change applies before the move and half after.
    for (Case c : {Case{100, 0, 0, 10000, 0.5, 100, 50}, Case{0, 100, 0, 10000, 1, 100, 50},
                   Case{100, 0, 40, 10000, 1, 60, 80}, Case{10, 0, 40, 10000, 1, 0, 5},
                   Case{0, 1000, 0, 50, 1, 50, 25}}) {
        FlxObject o;
        o.velocity->x = c.v;
        o.acceleration->x = c.a;
        o.drag->x = c.drag;
        o.maxVelocity->x = c.max;
        // With velocity 10 and drag 40 for one second, drag stops at zero rather than reversing:
        // the change is -10, half of it leaves 5 for the move, so x is 5 and velocity ends at 0.
        o.update(static_cast<float>(c.elapsed));
        EXPECT_NEAR(o.velocity->x, c.wantV, 1e-9) << c.v << " " << c.a << " " << c.drag;
        EXPECT_NEAR(o.x, c.wantX, 1e-9) << c.v << " " << c.a << " " << c.drag;
    }
    FlxObject still;
    still.moves = false;
    still.velocity->set(100, 100);
    still.update(1);
    EXPECT_EQ(still.x, 0);
}

TEST(FlxObject, OverlapsHitboxesPointsAndGroups) {
    // The right and bottom edges are exclusive, so boxes that only share the edge at 10 do not
    // overlap.
    FlxObject a(0, 0, 10, 10), touching(10, 0, 10, 10), inside(5, 5, 10, 10);
    EXPECT_FALSE(a.overlaps(&touching));
    EXPECT_TRUE(a.overlaps(&inside));
    EXPECT_TRUE(a.overlapsPoint(FlxPoint(0, 0)));
    EXPECT_FALSE(a.overlapsPoint(FlxPoint(10, 5)));
    auto g = core::make<flixel::group::FlxGroup>();
    g->add(core::make<FlxObject>(100, 100, 5, 5));
    EXPECT_FALSE(a.overlaps(g.get()));
    g->add(core::make<FlxObject>(8, 8, 5, 5));
    EXPECT_TRUE(a.overlaps(g.get()));
    EXPECT_TRUE(FlxG::overlap(&a, g.get()));
    int pairs = 0;
    FlxG::overlap(g.get(), g.get(), [&](FlxObject*, FlxObject*) { ++pairs; });
    EXPECT_EQ(pairs, 0); // a group against itself never pairs a member with itself
}

TEST(FlxObject, ScreenPositionFollowsScrollTimesScrollFactorAndCentring) {
    test::Game game;
    game.boot<flixel::FlxState>();
    FlxG::camera->scroll->set(100, 40);
    FlxObject o(300, 200, 80, 20);
    o.scrollFactor->set(0.5, 0);
    // x is 300 - 100*0.5 = 250, while a factor of 0 keeps y at 200 whatever the scroll.
    auto p = o.getScreenPosition();
    EXPECT_DOUBLE_EQ(p->x, 250);
    EXPECT_DOUBLE_EQ(p->y, 200);
    p->put();
    auto mid = o.getMidpoint();
    EXPECT_DOUBLE_EQ(mid->x, 340);
    EXPECT_DOUBLE_EQ(mid->y, 210);
    mid->put();
    // (1280 - 80) / 2 = 600; y stays put until the call without an axis.
    o.screenCenter(flixel::util::FlxAxes::X);
    EXPECT_DOUBLE_EQ(o.x, 600);
    EXPECT_DOUBLE_EQ(o.y, 200);
    o.screenCenter();
    EXPECT_DOUBLE_EQ(o.y, 350);
}
