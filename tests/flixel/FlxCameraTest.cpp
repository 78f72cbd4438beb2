/*
 * Checks camera arithmetic without a display, by stepping a 1280 x 720 game and reading the quads
 * that each camera gathered in its last frame. Sprites added to the state are placed by scroll,
 * zoom and angle on their way to a camera's draw stack, and the effects add their fills to it.
 * Most expectations are therefore window positions, alphas or stack sizes, and the renderer's
 * counters serve where a background or a batch matters.
 */
#include "support/Game.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/FlxSubState.hpp"
#include "flixel/system/FlxShader.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"

#include "platform/graphics/null/NullRenderer.hpp"

#include <gtest/gtest.h>

using flixel::FlxCamera;
using flixel::FlxCameraFollowStyle;
using flixel::FlxG;
using flixel::FlxObject;
using flixel::FlxSprite;

namespace {

class FlxCameraTest : public ::testing::Test {
protected:
    void SetUp() override { state = &game.boot<flixel::FlxState>(); }
    // A 10x10 white sprite added to the state at (x, y).
    FlxSprite& sprite(double x, double y) {
        auto s = core::make<FlxSprite>(x, y);
        s->makeGraphic(10, 10, flixel::util::FlxColor::WHITE);
        state->add(s);
        return *s;
    }
    // Where the first quad of a camera's last frame landed in the window.
    static std::pair<float, float> topLeft(const FlxCamera& cam, std::size_t index = 0) {
        // The first vertex is the sprite's own top-left corner, also when the view is turned. An
        // empty stack makes at() throw, which fails the test instead of reading past the end.
        const auto& q = cam.drawStack().at(index);
        return {q.v[0].x, q.v[0].y};
    }
    test::Game game;
    flixel::FlxState* state = nullptr;
};

} // namespace

TEST_F(FlxCameraTest, ZoomScalesAboutTheCentreAndScrollMovesTheWorld) {
    sprite(0, 0);
    game.step();
    EXPECT_EQ(topLeft(*FlxG::camera), std::make_pair(0.0f, 0.0f));

    // The corner moves to 640 + (0 - 640) * 0.5 = 320 and 360 + (0 - 360) * 0.5 = 180, and the 10
    // pixel width shrinks to 5.
    FlxG::camera->setZoom(0.5);
    game.step();
    // At zoom 0.5 the world point (-640, -360) is the window's top-left.
    EXPECT_EQ(topLeft(*FlxG::camera), std::make_pair(320.0f, 180.0f));
    const auto& q = FlxG::camera->drawStack()[0];
    EXPECT_FLOAT_EQ(q.v[2].x - q.v[0].x, 5.0f);

    FlxG::camera->setZoom(1);
    FlxG::camera->scroll->set(-100, -50);
    game.step();
    EXPECT_EQ(topLeft(*FlxG::camera), std::make_pair(100.0f, 50.0f));
    // Scrolled out of view: culled, nothing drawn.
    FlxG::camera->scroll->set(0, 50);
    // The sprite now covers y -50..-40, wholly above the window. The renderer's count below still
    // includes the quads of the earlier frames, as it was not reset.
    game.step();
    EXPECT_TRUE(FlxG::camera->drawStack().empty());
    EXPECT_GT(game.renderer().quadsDrawn(), 0);
}

TEST_F(FlxCameraTest, SpritesDrawOnTheirOwnCamerasOrTheDefaultsInListOrder) {
    auto hud = core::make<FlxCamera>();
    hud->bgColor = flixel::util::FlxColor::TRANSPARENT;
    FlxG::cameras->add(hud, false);
    auto& world = sprite(10, 10);
    auto& ui = sprite(20, 20);
    ui.setCamera(hud);
    // A scroll factor of 0 pins the sprite to the window: it stays at 20 although its camera is
    // scrolled by 5, while the other sprite moves from 10 to 5.
    ui.scrollFactor->set(0, 0);
    FlxG::camera->scroll->set(5, 5);
    hud->scroll->set(5, 5);
    game.step();
    ASSERT_EQ(FlxG::camera->drawStack().size(), 1u);
    ASSERT_EQ(hud->drawStack().size(), 1u);
    EXPECT_EQ(topLeft(*FlxG::camera), std::make_pair(5.0f, 5.0f));
    EXPECT_EQ(topLeft(*hud), std::make_pair(20.0f, 20.0f));
    (void)world;

    // The sprite without a camera of its own now draws on this camera too, next to the one
    // assigned to it, which makes two quads.
    FlxG::cameras->setDefaultDrawTarget(hud.get(), true);
    game.step();
    EXPECT_EQ(hud->drawStack().size(), 2u);
    // The reset replaces the whole list with one new camera. The local reference keeps the old one
    // alive, so comparing the pointers is meaningful.
    FlxG::cameras->reset();
    EXPECT_EQ(FlxG::cameras->list.size(), 1u);
    EXPECT_NE(FlxG::camera, hud.get());
}

TEST_F(FlxCameraTest, FollowLerpApproachesTheTargetPerFrameAndSnapsAtTheBound) {
    auto target = core::make<FlxObject>(1000, 500, 1, 1);
    FlxCamera& cam = *FlxG::camera;
    cam.follow(target, FlxCameraFollowStyle::LOCKON, 0.1);
    EXPECT_DOUBLE_EQ(cam.followLerp, 0.1);
    // Snapping first gives the final scroll to measure against: the target's centre at 1000.5 less
    // half the width, 640, is about 360.5.
    cam.snapToTarget();
    const double goalX = cam.scroll->x, goalY = cam.scroll->y;
    EXPECT_NEAR(goalX, 1000 + 0.5 - 640, 1.0);
    cam.scroll->set(0, 0);
    game.step();
    // Each frame covers a tenth of the distance still left: 0.1 after the first, then 0.1 + 0.9 *
    // 0.1 = 0.19 after the second.
    EXPECT_NEAR(cam.scroll->x, goalX * 0.1, 1e-9);
    EXPECT_NEAR(cam.scroll->y, goalY * 0.1, 1e-9);
    game.step();
    EXPECT_NEAR(cam.scroll->x, goalX * 0.19, 1e-9);

    cam.set_followLerp(5); // bounded to 60 / updateFramerate: snaps
    EXPECT_DOUBLE_EQ(cam.followLerp, 1.0);
    game.step();
    EXPECT_DOUBLE_EQ(cam.scroll->x, goalX);
    // A lerp of 0 holds the view still, so moving the target by 300 leaves the scroll where it
    // was.
    cam.set_followLerp(0);
    target->x += 300;
    game.step();
    EXPECT_DOUBLE_EQ(cam.scroll->x, goalX);
    cam.follow(nullptr);
    game.step();
}

TEST_F(FlxCameraTest, ShakeOffsetsStayWithinIntensityTimesSizeAndEnd) {
    FlxCamera& cam = *FlxG::camera;
    bool done = false;
    cam.shake(0.05, 0.5, [&] { done = true; });
    double maxX = 0, maxY = 0;
    bool moved = false;
    // Twenty frames take about a third of a second, so the shake of 0.5 seconds is still running
    // throughout. The offsets may reach 0.05 * 1280 = 64 pixels across and 0.05 * 720 = 36 down,
    // in either direction.
    for (int i = 0; i < 20; ++i) {
        game.step();
        maxX = std::max(maxX, std::abs(cam.shakeOffsetX()));
        maxY = std::max(maxY, std::abs(cam.shakeOffsetY()));
        moved = moved || cam.shakeOffsetX() != 0;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(maxX, 0.05 * 1280);
    EXPECT_LE(maxY, 0.05 * 720);
    // This runs past the end of the shake, after which the offset must be 0 and the flash sprite
    // back at the centre.
    game.run(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(cam.shakeOffsetX(), 0);
    EXPECT_DOUBLE_EQ(cam.flashSprite->x, 640);
}

TEST_F(FlxCameraTest, FlashAndFadeAlphaOverTimeHonouringTheColourAlpha) {
    FlxCamera& cam = *FlxG::camera;
    int flashes = 0;
    cam.flash(flixel::util::FlxColor(0x4CFFFFFFu), 1.0, [&] { ++flashes; });
    game.run(0.5);
    EXPECT_NEAR(cam.flashAlpha(), 0.5, 1e-6);
    // The fill's alpha is the colour's alpha times the flash's.
    const auto& fx = cam.drawStack().back();
    EXPECT_NEAR(fx.alpha, 0x4C / 255.0 * 0.5, 1e-3);
    cam.flash(flixel::util::FlxColor::RED, 1.0); // ignored: a flash is showing
    // The first flash ends at 1.0 seconds, within this run. Had the red one replaced it, its alpha
    // would still be about 0.4 here.
    game.run(0.6);
    EXPECT_EQ(cam.flashAlpha(), 0);
    EXPECT_EQ(flashes, 1);

    bool faded = false;
    cam.fade(flixel::util::FlxColor::BLACK, 0.5, false, [&] { faded = true; });
    game.run(0.25);
    EXPECT_NEAR(cam.fadeAlpha(), 0.5, 1e-3);
    cam.fade(flixel::util::FlxColor::BLACK, 10, true); // ignored while fading
    // The first fade ends after 0.5 seconds in total. The ignored one would have taken 10 seconds
    // and gone the other way.
    game.run(0.3);
    EXPECT_TRUE(faded);
    EXPECT_EQ(cam.fadeAlpha(), 1.0); // stays dark once faded out
    // The last argument forces the new fade to start over whatever the camera shows, and the
    // screen clears again.
    cam.fade(flixel::util::FlxColor::BLACK, 0.5, true, nullptr, true);
    game.run(0.6);
    EXPECT_EQ(cam.fadeAlpha(), 0.0);
}

TEST_F(FlxCameraTest, TransparentCamerasAddNoBackgroundQuad) {
    auto hud = core::make<FlxCamera>();
    hud->bgColor = flixel::util::FlxColor::TRANSPARENT;
    FlxG::cameras->add(hud, false);
    // Starting the count from zero leaves out frames drawn before this point; the state has no
    // members that could add quads.
    game.renderer().resetStats();
    game.step();
    // The main camera's opaque background is a clear of its rectangle, no quad; the HUD adds none.
    EXPECT_EQ(game.renderer().quadsDrawn(), 0);
    // A see-through background is blended over what lies below: one quad.
    hud->bgColor = flixel::util::FlxColor(0x80FF0000);
    game.renderer().resetStats();
    game.step();
    EXPECT_EQ(game.renderer().quadsDrawn(), 1);
}

TEST_F(FlxCameraTest, AngleTurnsTheViewAboutItsCentre) {
    sprite(0, 0);
    struct Case {
        double angle;
        float x, y;
    };
    // The sprite's corner is (-640, -360) from the centre. A half turn makes that (640, 360), and
    // a quarter turn makes it (360, -640), which lands at (1000, -280). That is above the window,
    // yet the quad must still be on the stack.
    for (Case c : {Case{0, 0, 0}, Case{180, 1280, 720}, Case{90, 1000, -280}}) {
        FlxG::camera->angle = c.angle;
        game.step();
        auto [x, y] = topLeft(*FlxG::camera);
        EXPECT_NEAR(x, c.x, 1e-3) << c.angle;
        EXPECT_NEAR(y, c.y, 1e-3) << c.angle;
    }
}

TEST_F(FlxCameraTest, SubstateBackgroundFillsItsOwnCamera) {
    auto hud = core::make<FlxCamera>();
    hud->bgColor = flixel::util::FlxColor::TRANSPARENT;
    FlxG::cameras->add(hud, false);
    auto pause = core::make<flixel::FlxSubState>(flixel::util::FlxColor(0x99000000u));
    // The substate's background goes to the camera it is given, so the main camera's stack stays
    // empty. The alpha 0x99 is 153 / 255 = 0.6.
    pause->setCamera(hud);
    state->openSubState(pause);
    game.step();
    ASSERT_EQ(hud->drawStack().size(), 1u);
    EXPECT_NEAR(hud->drawStack()[0].alpha, 0x99 / 255.0, 1e-6);
    EXPECT_TRUE(FlxG::camera->drawStack().empty());
}

TEST_F(FlxCameraTest, ACameraTakenOutOfTheListKeepsNoQuads) {
    auto side = core::make<FlxCamera>();
    FlxG::cameras->add(side, false);
    sprite(10, 10).setCamera(side);
    game.step();
    EXPECT_EQ(side->drawStack().size(), 1u);
    FlxG::cameras->remove(side.get(), false);
    // The sprite is still in the state and still names the removed camera. If its quads were kept
    // from frame to frame, the stack would hold four by now; one or none is accepted.
    game.frames(3);
    EXPECT_LE(side->drawStack().size(), 1u);
}

namespace {

// A sprite that sets its shared shader's per-quad value just before it draws, as note lanes do.
class TintingSprite : public FlxSprite {
  public:
    TintingSprite(double x, double tint) : FlxSprite(x, 0), tint_(tint) {}
    void draw() override {
        // The value must be set before the base class queues the quad, because sprites drawn later
        // overwrite it on the same shader.
        shader->setParameter("tint", core::Value::array({core::Value(tint_)}));
        FlxSprite::draw();
    }

  private:
    double tint_;
};

} // namespace

TEST_F(FlxCameraTest, EachQuadKeepsTheSharedShaderValuesOfItsOwnDraw) {
    auto shader = core::make<flixel::system::FlxShader>();
    shader->setSources("#pragma header\nuniform float tint;\n"
                       "void main() { gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv) * tint; }\n",
                       "", {"tint"});
    // Shaded, plain, shaded, shaded: the plain one between must not shift the values.
    const double tints[] = {0.25, -1, 0.5, 0.75};
    for (int i = 0; i < 4; ++i) {
        core::Ref<FlxSprite> s = tints[i] < 0 ? core::make<FlxSprite>(i * 20.0, 0)
                                              : core::Ref<FlxSprite>(core::make<TintingSprite>(i * 20.0, tints[i]));
        s->makeGraphic(10, 10, flixel::util::FlxColor::WHITE);
        if (tints[i] >= 0) s->shader = shader;
        state->add(s);
    }
    game.step();
    ASSERT_EQ(FlxG::camera->drawStack().size(), 4u);
    // A separate renderer receives this camera's stack alone, so its pending values and draw calls
    // hold nothing from the game's own frame.
    platform::NullRenderer renderer;
    renderer.beginFrame(1280, 720);
    FlxG::camera->render(renderer);
    // The plain sprite's batch flushed the first shaded one; the last two are pending together.
    const auto values = renderer.pendingShaderValues();
    // Two pending quads of four vertices each give eight blocks of values. Block 0 belongs to the
    // third sprite and block 4 to the fourth. The two draw calls are the first shaded sprite and
    // the plain one.
    ASSERT_EQ(values.size(), 8u * platform::kMaxQuadShaderValues);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(values[4 * platform::kMaxQuadShaderValues], 0.75f);
    EXPECT_EQ(renderer.drawCalls(), 2);
}
