/*
 * Checks how an animation's own timeScale and the global FlxG::animationTimeScale combine into the
 * frame shown. Each case builds a sprite with the controller installed, sets the speeds, steps the
 * sprite and reads the current frame. The global scale is static, so shared state is reset around
 * each test.
 */
#include <gtest/gtest.h>

#include "backend/animation/QuarvAnimationController.hpp"
#include "core/Reflect.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "support/Reset.hpp"

using backend::animation::QuarvAnimationController;

namespace {

class QuarvAnimationControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { test::resetAll(); }
    void TearDown() override { test::resetAll(); }

    // A strip of twelve 10-pixel frames playing once at 24 frames per second.
    core::Ref<flixel::FlxSprite> strip() {
        auto sprite = core::make<flixel::FlxSprite>();
        sprite->loadGraphic(flixel::graphics::FlxGraphic::fromRectangle(120, 10, 0xFFFFFFFF, true), true, 10,
                            10);
        // The controller goes in before add and play, so the animation is registered and started
        // on it.
        QuarvAnimationController::install(sprite.get());
        sprite->animation()->add("run", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 24, false);
        sprite->animation()->play("run");
        return sprite;
    }

    // Frames shown after 11/60 s of 1/60 s steps.
    int frameAfter(flixel::FlxSprite& sprite) {
        // At 24, 36 and 48 frames per second these steps reach 4.4, 6.6 and 8.8 frames. None is
        // near a whole number, so rounding in the float step cannot tip a result, and all stay
        // within the twelve frames.
        for (int i = 0; i < 11; ++i)
            sprite.update(1.0f / 60);
        return sprite.animation()->curAnim->get_curFrame();
    }
};

} // namespace

TEST_F(QuarvAnimationControllerTest, GlobalSpeedAppliesOnlyWhenFollowed) {
    struct Case {
        const char* what;
        double global, timeScale;
        bool follow;
        int frame; // 11/60 s at the effective rate, rounded down
    };
    // The rate is 24 times the own scale, times the global one only when followed: 24 * 2 * 0.5 is
    // 24 again in the last case.
    const Case cases[] = {
        {"following at 1.5: 36 fps", 1.5, 1, true, 6},
        {"not following at 1.5: 24 fps", 1.5, 1, false, 4},
        {"own scale 2, not following the global 0.5: 48 fps", 0.5, 2, false, 8},
        {"own scale 2 and the global 0.5: 24 fps", 0.5, 2, true, 4},
    };
    for (const auto& c : cases) {
        flixel::FlxG::animationTimeScale = c.global;
        auto sprite = strip();
        sprite->animation()->timeScale = c.timeScale;
        // Setting the flag by name also needs the property to be registered for reflection.
        core::Reflect::setProperty(core::Value(sprite->get_animation()), "followGlobalSpeed", c.follow);
        EXPECT_EQ(frameAfter(*sprite), c.frame) << c.what;
    }
}

TEST_F(QuarvAnimationControllerTest, NothingPlayingChangesNothing) {
    auto sprite = strip();
    sprite->animation()->curAnim = nullptr;
    const int shown = sprite->animation()->get_frameIndex();
    // A full second would carry a playing strip to its end, so an unchanged frame shows that the
    // update did no stepping without a current animation.
    sprite->update(1);
    EXPECT_EQ(sprite->animation()->get_frameIndex(), shown);
}
