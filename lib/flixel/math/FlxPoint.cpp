/*
 * Supplies pooled points, the heavier point arithmetic and the script binding. Points are taken
 * with get or weak and go back through put or putWeak, all sharing one pool. The arithmetic
 * changes the point in place and returns it. The script versions return a counted reference to the
 * same object, so chained calls in a script act on one point too.
 */
#include "flixel/math/FlxPoint.hpp"

#include "core/Reflect.hpp"
#include "flixel/util/FlxPool.hpp"
#include "core/StringTools.hpp"

#include <cmath>
#include <vector>

namespace flixel::math {

namespace {
// Enough for every hot path's temporaries; beyond this, put() lets points go.
constexpr std::size_t maxPool = 4096;

// The pool is built on the first call, so it does not depend on the order in which other static
// objects are set up.
util::FlxPool<FlxPoint>& pool() {
    static util::FlxPool<FlxPoint> items(maxPool);
    return items;
}

std::string numberText(double v) {
    return core::Value(v).toString();
}
} // namespace

core::Ref<FlxPoint> FlxPoint::get(double x, double y) {
    core::Ref<FlxPoint> point = pool().take();
    // An empty result means the pool had nothing to hand out, so a new point is made.
    if (!point) return core::make<FlxPoint>(x, y);
    // A reused point still has to be given the requested coordinates.
    point->set(x, y);
    return point;
}

core::Ref<FlxPoint> FlxPoint::weak(double x, double y) {
    core::Ref<FlxPoint> point = get(x, y);
    // This mark is what putWeak tests, so a function can call putWeak on a point without knowing
    // whether its caller still needs it.
    point->weak_ = true;
    return point;
}

void FlxPoint::put() { pool().give(*this); }

void FlxPoint::putWeak() {
    if (weak_) put();
}

int FlxPoint::poolSize() { return pool().size(); }

FlxPoint& FlxPoint::floor() {
    // The std:: prefix matters: inside the class, plain floor would name this member.
    return set(std::floor(x), std::floor(y));
}
FlxPoint& FlxPoint::ceil() {
    return set(std::ceil(x), std::ceil(y));
}
FlxPoint& FlxPoint::round() {
    // Halves go toward +infinity, so -2.5 becomes -2, where std::round would give -3.
    return set(std::floor(x + 0.5), std::floor(y + 0.5));
}

FlxPoint& FlxPoint::pivotDegrees(const FlxPoint& pivot, double degrees) {
    const double r = degrees * M_PI / 180.0;
    const double s = std::sin(r), c = std::cos(r);
    const double dx = x - pivot.x, dy = y - pivot.y;
    // With y pointing down, (1, 0) turned by 90 degrees about the origin lands on (0, 1), just
    // below it.
    return set(pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c);
}

double FlxPoint::distanceTo(const FlxPoint& p) const {
    return distanceTo(p.x, p.y);
}
double FlxPoint::distanceTo(double px, double py) const {
    // hypot avoids the overflow that squaring very large components would cause.
    return std::hypot(px - x, py - y);
}
double FlxPoint::length() const {
    return std::hypot(x, y);
}
double FlxPoint::degreesTo(const FlxPoint& p) const {
    // The result lies between -180 and 180, and is 0 for two equal points at finite coordinates.
    return std::atan2(p.y - y, p.x - x) * 180.0 / M_PI;
}

std::string FlxPoint::toString() const {
    return "(x: " + numberText(x) + " | y: " + numberText(y) + ")";
}

} // namespace flixel::math

using flixel::math::FlxPoint;

REFLECT(FlxPoint, "flixel.math.FlxPoint")
    .ctor<double, double>(0)
    .field("x", &FlxPoint::x)
    .field("y", &FlxPoint::y)
    .method("set",
            [](FlxPoint& p, double x, double y) {
                p.set(x, y);
                return core::refOf(&p);
            })
    .method("add",
            [](FlxPoint& p, double x, double y) {
                p.add(x, y);
                return core::refOf(&p);
            })
    .method("subtract",
            [](FlxPoint& p, double x, double y) {
                p.subtract(x, y);
                return core::refOf(&p);
            })
    .method("scale",
            [](FlxPoint& p, core::Args a) {
                double sx = a.size() > 0 ? a[0].toFloat() : 1.0;
                // With a single argument the same factor scales both axes.
                double sy = a.size() > 1 ? a[1].toFloat() : sx;
                p.scale(sx, sy);
                return core::refOf(&p);
            })
    .method("copyFrom",
            [](FlxPoint& p, const core::Ref<FlxPoint>& o) {
                // A null source leaves the point as it was.
                if (o) p.copyFrom(*o);
                return core::refOf(&p);
            })
    .method("distanceTo",
            [](FlxPoint& p, const core::Ref<FlxPoint>& o) { return o ? p.distanceTo(*o) : 0.0; })
    .method("put", &FlxPoint::put)
    .method("putWeak", &FlxPoint::putWeak)
    .method("toString", [](FlxPoint& p) { return p.toString(); })
    .staticMethod("get", [](double x, double y) { return FlxPoint::get(x, y); })
    .staticMethod("weak", [](double x, double y) { return FlxPoint::weak(x, y); });
