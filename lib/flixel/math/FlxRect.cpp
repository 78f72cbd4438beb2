/*
 * Keeps rectangles in a shared pool, does their geometry and exposes them to scripts. A rectangle
 * comes from get or weak, is used, and goes back through put or putWeak for a later get to fill
 * again. The geometry works on edges derived from position and size, then turns the resulting
 * edges back into a position and a size. The registration at the end wraps the same methods and
 * guards those that take another object against null.
 */
#include "flixel/math/FlxRect.hpp"

#include "core/Reflect.hpp"
#include "flixel/util/FlxPool.hpp"
#include "flixel/math/FlxPoint.hpp"

#include <algorithm>
#include <vector>

namespace flixel::math {

namespace {
constexpr std::size_t maxPool = 1024;

util::FlxPool<FlxRect>& pool() {
    // Built on the first call, so code running during static initialisation can already ask for
    // rectangles.
    static util::FlxPool<FlxRect> items(maxPool);
    return items;
}
} // namespace

// Reuses a pooled rectangle when there is one and overwrites all four numbers, so nothing of its
// last use shows; an empty pool means a new object.
core::Ref<FlxRect> FlxRect::get(double x, double y, double width, double height) {
    core::Ref<FlxRect> rect = pool().take();
    if (!rect) return core::make<FlxRect>(x, y, width, height);
    rect->set(x, y, width, height);
    return rect;
}

core::Ref<FlxRect> FlxRect::weak(double x, double y, double width, double height) {
    core::Ref<FlxRect> rect = get(x, y, width, height);
    rect->weak_ = true;
    return rect;
}

// The caller must stop using the rectangle after this, since a later get may hand out the same
// object with other numbers.
void FlxRect::put() { pool().give(*this); }

// Does nothing unless weak() marked the rectangle, so a function can call it on an argument
// without recycling one its caller still keeps.
void FlxRect::putWeak() {
    if (weak_) put();
}

int FlxRect::poolSize() { return pool().size(); }

// Takes the points in any order: (8, 2) and (3, 6) give x 3, y 2, width 5, height 4.
FlxRect& FlxRect::fromTwoPoints(const FlxPoint& a, const FlxPoint& b) {
    const double l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    return set(l, t, std::max(a.x, b.x) - l, std::max(a.y, b.y) - t);
}

bool FlxRect::overlaps(const FlxRect& r) const {
    return r.right() > left() && r.left() < right() && r.bottom() > top() && r.top() < bottom();
}

bool FlxRect::containsPoint(const FlxPoint& p) const {
    return containsXY(p.x, p.y);
}

// All four edges count as inside, so a rectangle at 0 with width 10 holds both 0 and 10.
bool FlxRect::containsXY(double px, double py) const {
    return px >= left() && px <= right() && py >= top() && py <= bottom();
}

FlxRect& FlxRect::unionWith(const FlxRect& r) {
    // The edges are read into locals before set writes, because set changes the very fields they
    // come from.
    const double l = std::min(left(), r.left()), t = std::min(top(), r.top());
    const double rr = std::max(right(), r.right()), b = std::max(bottom(), r.bottom());
    return set(l, t, rr - l, b - t);
}

// The result may be this rectangle or r, as every edge is read before anything is written. For
// example, (0, 0, 10, 10) and (6, 4, 10, 10) give (6, 4, 4, 6).
FlxRect& FlxRect::intersection(const FlxRect& r, FlxRect& result) const {
    const double l = std::max(left(), r.left()), t = std::max(top(), r.top());
    const double rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
    if (rr <= l || b <= t) return result.set(0, 0, 0, 0);
    return result.set(l, t, rr - l, b - t);
}

std::string FlxRect::toString() const {
    auto n = [](double v) { return core::Value(v).toString(); };
    return "(x: " + n(x) + " | y: " + n(y) + " | w: " + n(width) + " | h: " + n(height) + ")";
}

} // namespace flixel::math

using flixel::math::FlxPoint;
using flixel::math::FlxRect;

REFLECT(FlxRect, "flixel.math.FlxRect")
    .ctor<double, double, double, double>(0)
    .field("x", &FlxRect::x)
    .field("y", &FlxRect::y)
    .field("width", &FlxRect::width)
    .field("height", &FlxRect::height)
    .property("left", &FlxRect::left, &FlxRect::setLeft)
    .property("right", &FlxRect::right, &FlxRect::setRight)
    .property("top", &FlxRect::top, &FlxRect::setTop)
    .property("bottom", &FlxRect::bottom, &FlxRect::setBottom)
    .property("isEmpty", &FlxRect::isEmpty)
    .method("set",
            [](FlxRect& r, double x, double y, double w, double h) {
                r.set(x, y, w, h);
                // Returning the same rectangle lets scripts chain calls.
                return core::refOf(&r);
            })
    .method("setPosition",
            [](FlxRect& r, double x, double y) {
                r.setPosition(x, y);
                return core::refOf(&r);
            })
    .method("setSize",
            [](FlxRect& r, double w, double h) {
                r.setSize(w, h);
                return core::refOf(&r);
            })
    .method("copyFrom",
            [](FlxRect& r, const core::Ref<FlxRect>& o) {
                // A null source leaves the rectangle as it was.
                if (o) r.copyFrom(*o);
                return core::refOf(&r);
            })
    .method("overlaps", [](FlxRect& r, const core::Ref<FlxRect>& o) { return o && r.overlaps(*o); })
    .method("containsPoint",
            [](FlxRect& r, const core::Ref<FlxPoint>& p) { return p && r.containsPoint(*p); })
    .method("put", &FlxRect::put)
    .method("toString", [](FlxRect& r) { return r.toString(); })
    .staticMethod("get", [](double x, double y, double w, double h) { return FlxRect::get(x, y, w, h); });
