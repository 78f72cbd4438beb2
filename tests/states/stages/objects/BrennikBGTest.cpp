/*
 * Checks a background runner whose x follows from the song clock and not from a velocity, and
 * which is shot when its time passes. The fixture boots an empty state with real character
 * content, and runner puts one into it with a known strum time and offset. Tests set
 * Conductor::songPosition by hand, then step the game to see where the runner is placed and which
 * animation it plays. The last test makes one through the script class table and arms it again
 * with resetShit.
 */
#include "objects/CharacterContent.hpp"

#include "backend/Conductor.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxState.hpp"
#include "states/stages/objects/BrennikBG.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <optional>

using backend::Conductor;
using states::stages::objects::BrennikBG;

namespace {

class BrennikBGTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.emplace(content.path());
        game->boot<flixel::FlxState>();
        ASSERT_TRUE(objectstest::CharacterContent::registerLibraries());
        // The expected positions are written as fractions of 1280. An assertion that fails in
        // SetUp also keeps the test body from running.
        ASSERT_EQ(flixel::FlxG::width, 1280);
    }
    void TearDown() override {
        // The game is destroyed before the asset libraries it was using are reset.
        game.reset();
        ManifestResources::resetForTests();
    }
    // A runner on the stage, shot at 1000 ms, running 0.7 units per ms.
    core::Ref<BrennikBG> runner(bool right, double endingOffset = 100) {
        auto r = core::make<BrennikBG>(0, 0, right);
        r->strumTime = 1000;
        r->endingOffset = endingOffset;
        flixel::FlxG::state()->add(r);
        return r;
    }
    std::string anim(const BrennikBG& r) const { return r.animation()->get_name(); }

    objectstest::CharacterContent content;
    // Optional because the game needs the content's path and so is made in SetUp. Declared after
    // content, it would also be destroyed first.
    std::optional<test::Game> game;
};

} // namespace

TEST_F(BrennikBGTest, ItsPlaceComesFromTheSongClock) {
    auto left = runner(false);
    Conductor::songPosition = 0;
    game->step();
    // For a left-going runner x = 0.74 x 1280 + offset + time left x speed, here 947.2 + 100 +
    // 1000 x 0.7 = 1747.2.
    EXPECT_NEAR(left->x, 1747.2, 1e-9);
    EXPECT_TRUE(left->visible); // judged on the place it had before this frame
    game->step();
    EXPECT_FALSE(left->visible); // 1747.2 is not below 1.2 x 1280

    auto right = runner(true);
    // With the clock exactly on the strum time the distance term is 0 and the runner is still
    // running. The shot needs the clock to be past it.
    Conductor::songPosition = 1000;
    game->step();
    EXPECT_NEAR(left->x, 0.74 * 1280 + 100, 1e-9);
    EXPECT_NEAR(right->x, 0.02 * 1280 - 100, 1e-9);
    EXPECT_EQ(anim(*left), "run");
    EXPECT_EQ(anim(*right), "run");
}

TEST_F(BrennikBGTest, PassingItsTimeShootsItAndTheShotRemovesIt) {
    auto left = runner(false);
    auto right = runner(true);
    // A marker value: a left-going runner must keep its offset when shot, while a right-going one
    // is set to 300, 200.
    left->offset->set(7, 8);
    Conductor::songPosition = 1000.5;
    game->step();
    // Compares only the start of the name, so the test does not depend on what follows "shot".
    EXPECT_EQ(anim(*left).rfind("shot", 0), 0u);
    EXPECT_DOUBLE_EQ(left->offset->x, 7);
    EXPECT_DOUBLE_EQ(right->offset->x, 300);
    EXPECT_DOUBLE_EQ(right->offset->y, 200);
    const double frozen = left->x;

    game->run(1.0); // six frames at 24 per second
    EXPECT_DOUBLE_EQ(left->x, frozen);
    EXPECT_FALSE(left->exists);
    EXPECT_FALSE(right->exists);

    // Turning the clock back, and even calling resetShit, does not revive a runner that the end of
    // its shot removed.
    Conductor::songPosition = 0;
    game->run(0.2);
    EXPECT_FALSE(left->exists);
    left->resetShit(10, 20, true);
    game->step();
    EXPECT_FALSE(left->exists);
}

TEST_F(BrennikBGTest, ScriptsMakeOneByClassNameAndReArmIt) {
    const core::ClassInfo* cls = core::ClassInfo::find("states.stages.objects.BrennikBG");
    ASSERT_NE(cls, nullptr);
    const core::Value args[] = {100.0, 200.0, true};
    core::Value made = cls->construct(args);
    auto r = made.instance<BrennikBG>();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->goingRight);
    EXPECT_FALSE(r->flipX);
    // A freshly constructed runner has the fixed defaults, offset 0 and speed 0.7. The random
    // values come in with resetShit.
    EXPECT_DOUBLE_EQ(r->endingOffset, 0);
    EXPECT_DOUBLE_EQ(r->ordnikSpeed, 0.7);
    EXPECT_DOUBLE_EQ(r->scale->x, 0.8);
    EXPECT_EQ(anim(*r), "run");

    // Twenty rounds, because the offset and speed are random and one draw would say little about
    // the range. The direction alternates so that flipX is seen to follow the argument both ways.
    for (int i = 0; i < 20; ++i) {
        r->resetShit(5, 6, i % 2 == 0);
        EXPECT_EQ(r->flipX, i % 2 == 0);
        EXPECT_GE(r->endingOffset, 50);
        EXPECT_LE(r->endingOffset, 200);
        EXPECT_GE(r->ordnikSpeed, 0.6);
        EXPECT_LE(r->ordnikSpeed, 1);
    }
    EXPECT_DOUBLE_EQ(r->x, 5);
    // Read through the class value and not an instance, so the notes must be registered as a
    // static member.
    EXPECT_TRUE(core::Reflect::getProperty(core::Value(cls), "animationNotes").isArray());
}
