/*
 * Exercises the mouse against a main camera: turning window positions into screen and world
 * positions, overlap tests on objects and groups, button and wheel edges, and limits on extreme
 * camera values. Events record what the mouse did, and update() then works out positions and frame
 * states from them and from the camera as it stands. A test that moves the camera must therefore
 * call update() again before reading the fields. Every test first puts its own camera into
 * FlxG::camera.
 */
#include "support/Reset.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "platform/window/Event.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using flixel::FlxCamera;
using flixel::FlxG;
using flixel::input::mouse::FlxMouse;

namespace {
// The main camera for one test, over a fresh framework.
struct MainCamera {
    // The comma operator runs resetAll() before the camera is made. Members are initialised in the
    // order they are declared, so camera has to stay above previous: that way previous is read
    // after the reset and holds the pointer the fresh framework left.
    explicit MainCamera(double zoom = 1)
        : camera((test::resetAll(), core::make<FlxCamera>(0, 0, 1280, 720, 1))), previous(FlxG::camera) {
        camera->setZoom(zoom);
        FlxG::camera = camera.get();
    }
    // This body runs before the members are destroyed, so the global raw pointer is put back
    // before the Ref lets go of the camera.
    ~MainCamera() { FlxG::camera = previous; }
    core::Ref<FlxCamera> camera;
    FlxCamera* previous;
};
} // namespace

TEST(FlxMouse, WorldPositionGoesThroughZoomAndScroll) {
    MainCamera main(2);
    main.camera->scroll->set(100, 50);
    FlxMouse mouse;
    mouse.handleEvent(platform::Event::mouseMove(640, 360));
    mouse.update();
    // The centre of a zoomed camera stays the centre of its view.
    EXPECT_EQ(mouse.screenX, 640);
    EXPECT_EQ(mouse.screenY, 360);
    // At zoom 2 the 1280x720 camera shows 640x360, leaving a margin of 320 and 180 on each side.
    // Window x 640 gives 640 / 2 + 320 = 640 on screen, and the scroll of 100 makes it 740 in the
    // world.
    EXPECT_EQ(mouse.x, 740);
    EXPECT_EQ(mouse.y, 410);
    mouse.handleEvent(platform::Event::mouseMove(0, 0));
    mouse.update();
    // The window corner maps to the margin itself, 0 / 2 + 320 = 320. The delta is 320 - 640 =
    // -320, and the world x is 320 + 100 = 420.
    EXPECT_EQ(mouse.screenX, 320);
    EXPECT_EQ(mouse.screenY, 180);
    EXPECT_EQ(mouse.deltaScreenX, -320);
    EXPECT_TRUE(mouse.justMoved());
    auto world = mouse.getWorldPosition(main.camera.get());
    EXPECT_DOUBLE_EQ(world->x, 420);
    mouse.update();
    EXPECT_FALSE(mouse.justMoved());
}

TEST(FlxMouse, OverlapsAllowForScrollFactorButNotOffset) {
    MainCamera main;
    main.camera->scroll->set(200, 0);
    // A sprite's drawing offset moves the picture, not the hitbox the mouse tests.
    auto world = core::make<flixel::FlxSprite>(300, 100); // on screen at 100..150
    world->makeGraphic(50, 50);
    // With this offset the picture is drawn at 40..90, so a hit at 120 shows that the hitbox alone
    // is tested.
    world->offset->set(60, 0);
    auto hud = core::make<flixel::FlxObject>(300, 100, 50, 50); // fixed to the screen
    hud->scrollFactor->set(0, 0);
    FlxMouse mouse;
    mouse.handleEvent(platform::Event::mouseMove(120, 120));
    mouse.update();
    EXPECT_TRUE(mouse.overlaps(world.get()));
    EXPECT_FALSE(mouse.overlaps(hud.get()));
    // In the world this point is x 520, past the sprite's right edge at 350. The HUD object
    // ignores the scroll and still covers 300..350 on screen.
    mouse.handleEvent(platform::Event::mouseMove(320, 120));
    mouse.update();
    EXPECT_FALSE(mouse.overlaps(world.get()));
    EXPECT_TRUE(mouse.overlaps(hud.get()));
}

TEST(FlxMouse, OverlapsAGroupThroughItsExistingMembers) {
    MainCamera main;
    auto inner = core::make<flixel::group::FlxTypedGroup<flixel::FlxObject>>();
    auto far = core::make<flixel::FlxObject>(500, 500, 10, 10);
    auto under = core::make<flixel::FlxObject>(100, 100, 50, 50);
    // The object that misses goes in first, so the search has to go on past it to find the hit.
    inner->add(far);
    inner->add(under);
    flixel::group::FlxGroup outer;
    outer.add(inner);
    FlxMouse mouse;
    mouse.handleEvent(platform::Event::mouseMove(120, 120));
    mouse.update();
    EXPECT_TRUE(mouse.overlaps(inner.get()));
    EXPECT_TRUE(mouse.overlaps(&outer)) << "groups inside groups";
    under->exists = false;
    EXPECT_FALSE(mouse.overlaps(&outer)) << "a member that does not exist is skipped";
}

TEST(FlxMouse, ButtonsAndWheelHaveFrameEdges) {
    MainCamera main;
    FlxMouse mouse;
    mouse.handleEvent(platform::Event::mouseDown(platform::MouseButton::Right, 5, 5));
    mouse.handleEvent(platform::Event::mouseWheel(-2));
    mouse.update();
    EXPECT_TRUE(mouse.justPressedRight());
    // pressed() without a side does not answer for the right button.
    EXPECT_FALSE(mouse.pressed());
    EXPECT_EQ(mouse.wheel, -2);
    mouse.update();
    EXPECT_TRUE(mouse.pressedRight());
    EXPECT_FALSE(mouse.justPressedRight());
    // The wheel holds the movement of one frame, so an update without a wheel event brings it back
    // to 0.
    EXPECT_EQ(mouse.wheel, 0);
    mouse.handleEvent(platform::Event::mouseUp(platform::MouseButton::Right, 5, 5));
    mouse.update();
    EXPECT_TRUE(mouse.justReleasedRight());
}

// A chart or script can send the camera anywhere; the mouse still has a finite place, and its
// whole-pixel fields stop at an int's limits instead of wrapping.
TEST(FlxMouse, AHostileCameraKeepsTheMouseFinite) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        double zoom, x, scroll;
    };
    for (const Case& c : {Case{nan, 0, 0}, Case{inf, 0, 0}, Case{-inf, 0, 0}, Case{1e308, 0, 0},
                          Case{-1e308, 0, 0}, Case{1, inf, 0}, Case{1, nan, 0}, Case{1, 1e308, 1e308},
                          Case{1, -1e308, -1e308}, Case{1, 2147483648.0, 0}, Case{1, 0, nan}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", x " << c.x << ", scroll " << c.scroll);
        MainCamera main;
        FlxMouse mouse;
        mouse.handleEvent(platform::Event::mouseMove(640, 360));
        // Settles the mouse at 640 under a plain camera, which gives the next update a known
        // position to measure its delta from.
        mouse.update();
        main.camera->setZoom(c.zoom);
        main.camera->x = c.x;
        main.camera->scroll->set(c.scroll, 0);
        mouse.update();
        auto screen = mouse.getScreenPosition();
        EXPECT_TRUE(std::isfinite(screen->x) && std::isfinite(screen->y));
        // Widened before subtracting, because screenX may sit at an int's lower limit: -2147483648
        // - 640 does not fit an int. The expected delta is then clamped back to -2147483648.
        const long long moved = static_cast<long long>(mouse.screenX) - 640;
        EXPECT_EQ(mouse.deltaScreenX, std::clamp<long long>(moved, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    }
}

TEST(FlxMouse, AJumpAcrossTheWholeRangeSaturatesItsDelta) {
    MainCamera main;
    FlxMouse mouse;
    main.camera->x = 1e308;
    mouse.update();
    // The camera's x is subtracted from the mouse position, so a camera far to the right puts the
    // mouse at the lower limit.
    EXPECT_EQ(mouse.screenX, std::numeric_limits<int>::min());
    main.camera->x = -1e308;
    mouse.update();
    EXPECT_EQ(mouse.screenX, std::numeric_limits<int>::max());
    // The true distance between the two limits is 4294967295, about twice what an int holds. The
    // delta stops at 2147483647; wrapping would give -1, a small move in the wrong direction.
    EXPECT_EQ(mouse.deltaScreenX, std::numeric_limits<int>::max());
    EXPECT_TRUE(mouse.justMoved());
}
