/*
 * Turns window mouse events into per-frame pointer state. handleEvent() converts window positions
 * to game pixels and records presses, releases and wheel motion as they arrive; update() then
 * copies the latest position into the frame fields and derives the screen, world and movement
 * values from it. The position queries and overlaps() read those frame fields, so their pointer
 * position stays the same between two updates. screenOf() holds the camera arithmetic that
 * update(), the position getters and overlaps() share.
 */
#include "flixel/input/mouse/FlxMouse.hpp"

#include <cmath>

#include "core/Reflect.hpp"
#include "core/Saturate.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/group/FlxGroupBase.hpp"
#include "platform/App.hpp"
#include "platform/window/Event.hpp"

namespace flixel::input::mouse {

using platform::EventType;
using platform::MouseButton;

FlxMouse::FlxMouse() = default;

// The flag is stored even when no App exists yet, so visible() reports the request although no
// cursor was changed.
void FlxMouse::setVisible(bool v) {
    visible_ = v;
    if (platform::App* app = platform::App::current()) app->window().setCursorVisible(v);
}

// handleEvent() divides by these scales, so zero, negative or NaN becomes 1. With offset 160 and
// scale 2, a window x of 800 gives (800 - 160) / 2 = 320 in the game.
void FlxMouse::setWindowTransform(double offsetX, double offsetY, double scaleX, double scaleY) {
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    scaleX_ = scaleX > 0 ? scaleX : 1;
    scaleY_ = scaleY > 0 ? scaleY : 1;
}

// Writes only the raw position; queries keep answering from the frame copy until update() runs.
void FlxMouse::setGamePosition(double gx, double gy) {
    rawGameX_ = gx;
    rawGameY_ = gy;
}

// `enabled` is not consulted here: buttons are tracked while the mouse is disabled and the getters
// in the header mask them, so a button still held shows as pressed once it is enabled again.
void FlxMouse::handleEvent(const platform::Event& e) {
    auto place = [&] { setGamePosition((e.x - offsetX_) / scaleX_, (e.y - offsetY_) / scaleY_); };
    auto button = [&]() -> FlxInput* {
        switch (e.button) {
        case MouseButton::Left: return &left_;
        case MouseButton::Right: return &right_;
        case MouseButton::Middle: return &middle_;
        default: return nullptr;
        }
    };
    switch (e.type) {
    case EventType::MouseMove: place(); break;
    case EventType::MouseDown:
        place();
        // A second down event for a held button is ignored, so it cannot start another press; the
        // release below is guarded the same way. Buttons other than these three yield null and
        // only move the pointer.
        if (FlxInput* b = button(); b && !b->pressed()) b->press();
        break;
    case EventType::MouseUp:
        place();
        if (FlxInput* b = button(); b && b->pressed()) b->release();
        break;
    case EventType::MouseWheel: pendingWheel_ += e.wheelY; break;
    default: break;
    }
}

void FlxMouse::update() {
    left_.update();
    right_.update();
    middle_.update();
    // Wheel motion is summed over the frame as a fraction and rounded once, so two events of 0.5
    // give 1 notch. The sum is cleared even while disabled, which keeps that scrolling from
    // appearing later.
    wheel = enabled ? core::saturatingCast<int>(std::round(pendingWheel_)) : 0;
    pendingWheel_ = 0;
    // Must precede screenOf() below, which reads these copies and not the raw position.
    frameGameX_ = rawGameX_;
    frameGameY_ = rawGameY_;
    gameX = core::saturatingCast<int>(std::floor(frameGameX_));
    gameY = core::saturatingCast<int>(std::floor(frameGameY_));

    double sx, sy;
    screenOf(nullptr, sx, sy);
    double wx = sx, wy = sy;
    if (const FlxCamera* cam = FlxG::camera; cam && cam->scroll) {
        wx += cam->scroll->x;
        wy += cam->scroll->y;
    }
    // floor, not truncation, keeps pixels evenly sized across zero: -0.5 becomes -1, where a plain
    // cast would give 0.
    const int newScreenX = core::saturatingCast<int>(std::floor(sx));
    const int newScreenY = core::saturatingCast<int>(std::floor(sy));
    // Positions at the limits can be further apart than an int holds.
    deltaScreenX = firstUpdate_ ? 0 : core::saturatingCast<int>(double(newScreenX) - screenX);
    deltaScreenY = firstUpdate_ ? 0 : core::saturatingCast<int>(double(newScreenY) - screenY);
    justMoved_ = deltaScreenX != 0 || deltaScreenY != 0;
    // Stored only after the deltas are taken, since those subtract last frame's values: 100 then
    // 104 gives a delta of 4.
    screenX = newScreenX;
    screenY = newScreenY;
    x = core::saturatingCast<int>(std::floor(wx));
    y = core::saturatingCast<int>(std::floor(wy));
    // Before the first update the old screen position is just the initial 0, so that update
    // reports no movement instead of a jump from the corner.
    firstUpdate_ = false;
}

// Clears buttons, wheel and movement but keeps the position, so the next delta is still measured
// from the last screenX and screenY.
void FlxMouse::reset() {
    left_.reset();
    right_.reset();
    middle_.reset();
    wheel = 0;
    pendingWheel_ = 0;
    justMoved_ = false;
    deltaScreenX = deltaScreenY = 0;
}

void FlxMouse::screenOf(const FlxCamera* cam, double& sx, double& sy) const {
    if (!cam) cam = FlxG::camera;
    if (!cam) {
        sx = frameGameX_;
        sy = frameGameY_;
        return;
    }
    // The zoom is a divisor below, so 0 is treated as 1.
    const double zoom = cam->zoom() != 0 ? cam->zoom() : 1;
    // The camera zooms about its centre: undo its position, then the zoom.
    sx = (frameGameX_ - cam->x + 0.5 * cam->width * (zoom - cam->initialZoom)) / zoom;
    // With height 720, initialZoom 1, zoom 2 and the camera at 0, game y 360 gives (360 + 360) / 2
    // = 360, so the centre stays put, while game y 0 gives 180.
    sy = (frameGameY_ - cam->y + 0.5 * cam->height * (zoom - cam->initialZoom)) / zoom;
    // A camera a script or chart sent to infinity (or NaN) has no screen to be on: the mouse stays
    // where it is in the game.
    if (!std::isfinite(sx)) sx = frameGameX_;
    if (!std::isfinite(sy)) sy = frameGameY_;
}

// Fills and returns the caller's point when one is passed, which avoids an allocation. The result
// keeps its fraction, unlike screenX and screenY.
core::Ref<math::FlxPoint> FlxMouse::getScreenPosition(const FlxCamera* camera, core::Ref<FlxPoint> point) const {
    if (!point) point = core::make<FlxPoint>();
    double sx, sy;
    screenOf(camera, sx, sy);
    point->set(sx, sy);
    return point;
}

core::Ref<math::FlxPoint> FlxMouse::getWorldPosition(const FlxCamera* camera, core::Ref<FlxPoint> point) const {
    // Resolved here as well as in screenOf() because the scroll added below must come from the
    // same camera.
    if (!camera) camera = FlxG::camera;
    point = getScreenPosition(camera, point);
    if (camera && camera->scroll) point->set(point->x + camera->scroll->x, point->y + camera->scroll->y);
    return point;
}

// Returns the whole-number world position fixed by the last update(), always for the main camera.
core::Ref<math::FlxPoint> FlxMouse::getPosition(core::Ref<FlxPoint> point) const {
    if (!point) point = core::make<FlxPoint>();
    point->set(x, y);
    return point;
}

bool FlxMouse::overlaps(const FlxBasic* target, const FlxCamera* camera) const {
    if (!target) return false;
    if (!camera) camera = FlxG::camera;
    // A group is judged by its members alone, recursing into nested groups. Members that are null
    // or do not exist are skipped; `exists` is not checked on the target passed in by the caller.
    if (const auto* group = dynamic_cast<const group::FlxGroupBase*>(target)) {
        for (int i = 0; i < group->length(); ++i) {
            const FlxBasic* member = group->memberAt(i);
            if (member && member->exists && overlaps(member, camera)) return true;
        }
        return false;
    }
    if (const auto* obj = dynamic_cast<const FlxObject*>(target)) {
        double sx, sy;
        screenOf(camera, sx, sy);
        const double scrollX = camera && camera->scroll ? camera->scroll->x : 0;
        const double scrollY = camera && camera->scroll ? camera->scroll->y : 0;
        const double fx = obj->scrollFactor ? obj->scrollFactor->x : 1;
        const double fy = obj->scrollFactor ? obj->scrollFactor->y : 1;
        // Brings the object into screen space: x 500 with scroll 300 and factor 0.5 lies at 350.
        // An object without a scroll factor counts as 1 and moves fully with the camera.
        const double ox = obj->x - scrollX * fx, oy = obj->y - scrollY * fy;
        // The right and bottom edges are excluded, so of two boxes that touch at x 30 only the
        // right one is hit there.
        return sx >= ox && sx < ox + obj->width && sy >= oy && sy < oy + obj->height;
    }
    return false;
}

} // namespace flixel::input::mouse

using flixel::input::mouse::FlxMouse;
// The lambdas leave out the optional point argument, so a script gets a new point from each
// position call.
REFLECT(FlxMouse, "flixel.input.mouse.FlxMouse")
    .field("x", &FlxMouse::x, core::ReadOnly)
    .field("y", &FlxMouse::y, core::ReadOnly)
    .field("screenX", &FlxMouse::screenX, core::ReadOnly)
    .field("screenY", &FlxMouse::screenY, core::ReadOnly)
    .field("gameX", &FlxMouse::gameX, core::ReadOnly)
    .field("gameY", &FlxMouse::gameY, core::ReadOnly)
    .field("deltaScreenX", &FlxMouse::deltaScreenX, core::ReadOnly)
    .field("deltaScreenY", &FlxMouse::deltaScreenY, core::ReadOnly)
    .field("wheel", &FlxMouse::wheel, core::ReadOnly)
    .field("enabled", &FlxMouse::enabled)
    .property("justMoved", &FlxMouse::justMoved)
    .property("pressed", &FlxMouse::pressed)
    .property("justPressed", &FlxMouse::justPressed)
    .property("justReleased", &FlxMouse::justReleased)
    .property("released", &FlxMouse::released)
    .property("pressedRight", &FlxMouse::pressedRight)
    .property("justPressedRight", &FlxMouse::justPressedRight)
    .property("justReleasedRight", &FlxMouse::justReleasedRight)
    .property("pressedMiddle", &FlxMouse::pressedMiddle)
    .property("justPressedMiddle", &FlxMouse::justPressedMiddle)
    .property("justReleasedMiddle", &FlxMouse::justReleasedMiddle)
    .property("visible", &FlxMouse::visible, &FlxMouse::setVisible)
    .method("getScreenPosition", [](FlxMouse& m, flixel::FlxCamera* c) { return m.getScreenPosition(c); })
    .method("getWorldPosition", [](FlxMouse& m, flixel::FlxCamera* c) { return m.getWorldPosition(c); })
    .method("getPosition", [](FlxMouse& m) { return m.getPosition(); })
    .method("overlaps", [](FlxMouse& m, flixel::FlxBasic* o, flixel::FlxCamera* c) { return m.overlaps(o, c); })
    .method("reset", &FlxMouse::reset);
