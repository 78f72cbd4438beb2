/*
 * Moves world objects and answers questions about their hitboxes. Each update records the old
 * position in last, then integrates one motion step and applies it through the virtual
 * setPosition(), so subclasses can carry other things along. Screen-space tests share
 * getScreenPosition() and one rule for choosing a camera. Temporary points come from a pool and go
 * back to it before a test returns. The table at the end exposes all this to reflection, with
 * adapters for null arguments and references.
 */
#include "flixel/FlxObject.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/group/FlxGroupBase.hpp"

#include "core/Reflect.hpp"

namespace flixel {

using math::FlxPoint;

// Every object gets points of its own, so changing one object's velocity can't affect another.
// last starts at the given position, so a new object doesn't appear to have moved.
FlxObject::FlxObject(double x, double y, double width, double height)
    : x(x), y(y), width(width), height(height), velocity(core::make<FlxPoint>()),
      acceleration(core::make<FlxPoint>()), drag(core::make<FlxPoint>()),
      maxVelocity(core::make<FlxPoint>(10000, 10000)), scrollFactor(core::make<FlxPoint>(1, 1)),
      last(core::make<FlxPoint>(x, y)) {
    flixelType = FlxType::OBJECT;
}

FlxObject::~FlxObject() = default;

// Drag counts only when acceleration is exactly 0. It slows without reversing: with drag 50 over
// 0.1 s the change is 5, so 100 becomes 95, while 3 becomes 0 rather than -2.
double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed) {
    if (acceleration != 0) {
        velocity += acceleration * elapsed;
    } else if (drag != 0) {
        double d = drag * elapsed;
        if (velocity - d > 0)
            velocity -= d;
        else if (velocity + d < 0)
            velocity += d;
        else
            velocity = 0;
    }
    // The cap works on both directions and also without acceleration, so a velocity set by hand
    // above it is cut in the next step.
    if (velocity != 0 && max != 0) {
        if (velocity > max)
            velocity = max;
        else if (velocity < -max)
            velocity = -max;
    }
    return velocity;
}

void FlxObject::update(float elapsed) {
    // Recorded even when moves is off, so last also follows objects that are positioned by hand.
    last->set(x, y);
    if (moves) updateMotion(elapsed);
}

void FlxObject::updateMotion(float elapsed) {
    // Applying half the change on each side of the move gives exact results for constant
    // acceleration. From rest with 100 over 0.1 s the velocity ends at 10, delta is 5, and the
    // distance is 5 * 0.1 = 0.5, the same as half of a * t * t.
    double delta =
        0.5 * (computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
               angularVelocity);
    angularVelocity += delta;
    angle += angularVelocity * elapsed;
    angularVelocity += delta;

    delta =
        0.5 * (computeVelocity(velocity->x, acceleration->x, drag->x, maxVelocity->x, elapsed) - velocity->x);
    velocity->x += delta;
    double dx = velocity->x * elapsed;
    velocity->x += delta;

    delta =
        0.5 * (computeVelocity(velocity->y, acceleration->y, drag->y, maxVelocity->y, elapsed) - velocity->y);
    velocity->y += delta;
    double dy = velocity->y * elapsed;
    velocity->y += delta;

    // Both axes go into one call, so an override reacts once per step, and not at all when the
    // object stands still.
    if (dx != 0 || dy != 0) setPosition(x + dx, y + dy);
}

void FlxObject::destroy() {
    FlxBasic::destroy();
}

void FlxObject::setPosition(double nx, double ny) {
    x = nx;
    y = ny;
}

void FlxObject::setSize(double w, double h) {
    // Goes through the virtual setters, so overrides see both changes.
    set_width(w);
    set_height(h);
}

core::Ref<FlxPoint> FlxObject::getMidpoint(core::Ref<FlxPoint> point) const {
    if (!point) point = FlxPoint::get();
    point->set(x + get_width() * 0.5, y + get_height() * 0.5);
    return point;
}

// Tries the given camera, then the object's own, then the global one. The result can still be
// null, which callers check.
const FlxCamera* FlxObject::defaultCamera(const FlxCamera* camera) const {
    if (camera) return camera;
    if (const FlxCamera* own = getCamera()) return own;
    return FlxG::camera;
}

core::Ref<FlxPoint> FlxObject::getScreenPosition(core::Ref<FlxPoint> point, const FlxCamera* camera) const {
    if (!point) point = FlxPoint::get();
    camera = defaultCamera(camera);
    point->set(x, y);
    // At x 100 with a scroll of 40, a factor of 0.5 gives 80 and a factor of 0 gives 100. Without
    // a camera the world position is returned.
    if (camera) point->subtract(camera->scroll->x * scrollFactor->x, camera->scroll->y * scrollFactor->y);
    return point;
}

bool FlxObject::overlaps(const FlxBasic* other, bool inScreenSpace, const FlxCamera* camera) const {
    if (!other) return false;
    if (auto* group = dynamic_cast<const group::FlxGroupBase*>(other)) {
        for (int i = 0; i < group->length(); ++i) {
            const FlxBasic* m = group->memberAt(i);
            // Calls itself, so nested groups are searched too. Members that don't exist are
            // skipped, and the first hit ends the search.
            if (m && m->exists && overlaps(m, inScreenSpace, camera)) return true;
        }
        return false;
    }
    auto* o = dynamic_cast<const FlxObject*>(other);
    if (!o) return false;
    // The comparisons are strict, so boxes that merely touch don't overlap: one from 0 to 10 and
    // another starting at 10 give false.
    if (!inScreenSpace)
        return o->x + o->get_width() > x && o->x < x + width && o->y + o->get_height() > y && o->y < y + height;
    // Settled once from this object and used for both; otherwise the other object could be
    // measured with its own camera.
    camera = defaultCamera(camera);
    auto a = getScreenPosition(nullptr, camera);
    auto b = o->getScreenPosition(nullptr, camera);
    bool hit =
        b->x + o->get_width() > a->x && b->x < a->x + width && b->y + o->get_height() > a->y && b->y < a->y + height;
    a->put();
    b->put();
    return hit;
}

bool FlxObject::overlapsPoint(const FlxPoint& point, bool inScreenSpace, const FlxCamera* camera) const {
    // The left and top edges belong to the box, the right and bottom ones don't: for x 0 and width
    // 10, 0 is inside and 10 is outside.
    if (!inScreenSpace) return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    camera = defaultCamera(camera);
    double px = point.x, py = point.y;
    if (camera) {
        // The point shifts by the full scroll, the object by its scroll factor's share. With a
        // factor of 1 both move alike and the answer equals the world test.
        px -= camera->scroll->x;
        py -= camera->scroll->y;
    }
    auto s = getScreenPosition(nullptr, camera);
    bool hit = px >= s->x && px < s->x + width && py >= s->y && py < s->y + height;
    s->put();
    return hit;
}

// Tests the plain hitbox; the angle isn't considered. With no camera to be found, the answer is
// false.
bool FlxObject::isOnScreen(const FlxCamera* camera) const {
    camera = defaultCamera(camera);
    if (!camera) return false;
    auto s = getScreenPosition(nullptr, camera);
    bool on = camera->containsPoint(s->x, s->y, width, height);
    s->put();
    return on;
}

// Axes not asked for keep their value. Camera scroll plays no part: a width of 100 in a 640 wide
// game gives x 270.
FlxObject& FlxObject::screenCenter(util::FlxAxes axes) {
    double nx = x, ny = y;
    if (util::hasX(axes)) nx = (FlxG::width - width) / 2;
    if (util::hasY(axes)) ny = (FlxG::height - height) / 2;
    setPosition(nx, ny);
    return *this;
}

} // namespace flixel

using flixel::FlxBasic;
using flixel::FlxCamera;
using flixel::FlxObject;
using flixel::math::FlxPoint;

// Position, size and angle are written through the virtual setters so that subclasses react. The
// point fields are read-only as references, though the points they hold can still be changed.
REFLECT(FlxObject, "flixel.FlxObject", FlxBasic)
    .ctor<double, double, double, double>(0)
    .property(
        "x", [](FlxObject& o) { return o.x; }, [](FlxObject& o, double v) { o.set_x(v); })
    .property(
        "y", [](FlxObject& o) { return o.y; }, [](FlxObject& o, double v) { o.set_y(v); })
    .property(
        "width", [](FlxObject& o) { return o.width; }, [](FlxObject& o, double v) { o.set_width(v); })
    .property(
        "height", [](FlxObject& o) { return o.height; }, [](FlxObject& o, double v) { o.set_height(v); })
    .property(
        "angle", [](FlxObject& o) { return o.angle; }, [](FlxObject& o, double v) { o.set_angle(v); })
    .field("angularVelocity", &FlxObject::angularVelocity)
    .field("angularAcceleration", &FlxObject::angularAcceleration)
    .field("angularDrag", &FlxObject::angularDrag)
    .field("maxAngular", &FlxObject::maxAngular)
    .field("velocity", &FlxObject::velocity, core::ReadOnly)
    .field("acceleration", &FlxObject::acceleration, core::ReadOnly)
    .field("drag", &FlxObject::drag, core::ReadOnly)
    .field("maxVelocity", &FlxObject::maxVelocity, core::ReadOnly)
    .field("scrollFactor", &FlxObject::scrollFactor, core::ReadOnly)
    .field("last", &FlxObject::last, core::ReadOnly)
    .field("moves", &FlxObject::moves)
    .field("immovable", &FlxObject::immovable)
    .field("solid", &FlxObject::solid)
    .method("setPosition", [](FlxObject& o, double x, double y) { o.setPosition(x, y); })
    .method("setSize", &FlxObject::setSize)
    .method("getMidpoint", [](FlxObject& o, const core::Ref<FlxPoint>& p) { return o.getMidpoint(p); })
    .method("getScreenPosition",
            [](FlxObject& o, const core::Ref<FlxPoint>& p, const core::Ref<FlxCamera>& c) {
                return o.getScreenPosition(p, c.get());
            })
    .method("overlaps",
            [](FlxObject& o, const core::Ref<FlxBasic>& other, bool screen, const core::Ref<FlxCamera>& c) {
                return o.overlaps(other.get(), screen, c.get());
            })
    .method("overlapsPoint",
            [](FlxObject& o, const core::Ref<FlxPoint>& p, bool screen, const core::Ref<FlxCamera>& c) {
                // A null point can't be dereferenced, so it counts as a miss.
                return p ? o.overlapsPoint(*p, screen, c.get()) : false;
            })
    .method("isOnScreen", [](FlxObject& o, const core::Ref<FlxCamera>& c) { return o.isOnScreen(c.get()); })
    .method("screenCenter", [](FlxObject& o, const core::Value& axes) {
        // A null argument stands for both axes, matching the C++ default.
        flixel::util::FlxAxes a =
            axes.isNull() ? flixel::util::FlxAxes::XY : core::Convert<flixel::util::FlxAxes>::from(axes);
        o.screenCenter(a);
        return core::Ref<FlxObject>(&o);
    });
