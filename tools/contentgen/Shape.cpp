/*
 * Describes shapes by signed distance functions (negative inside, zero on the edge, positive
 * outside), each paired with a bounding box. Basic shapes capture their numbers in a lambda; the
 * combining methods copy their operands' functions into a new one and adjust the box, so a result
 * does not depend on its operands staying alive. Each combination adds calls for every point
 * sampled. The y axis points down, with top smaller than bottom.
 */
#include "Shape.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace contentgen {

namespace {
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // Clamping picks the nearest point on the segment rather than on the endless line. A segment
    // of no length acts as a point.
    float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}
} // namespace

Shape::Shape(Sdf f, float l, float t, float r, float b)
    : left(l), top(t), right(r), bottom(b), sdf(std::move(f)) {}

Shape Shape::rect(float x, float y, float w, float h) {
    return roundedRect(x, y, w, h, 0);
}

Shape Shape::roundedRect(float x, float y, float w, float h, float radius) {
    float cx = x + w / 2, cy = y + h / 2;
    // A radius over half the shorter side would make hx or hy negative. A 100 by 40 box with
    // radius 30 gets 20, which leaves hx = 30, hy = 0 and fully round ends.
    float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    float hx = w / 2 - r, hy = h / 2 - r;
    return Shape(
        [=](float px, float py) {
            // abs() folds the four quadrants into one, so one corner stands for all. Outside the
            // inner box the distance to its corner or side counts; inside, the nearer side does.
            // At the centre of that 100 by 40 box the result is 0 + 0 - 20 = -20.
            float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - r;
        },
        x, y, x + w, y + h);
}

Shape Shape::circle(float cx, float cy, float r) {
    return Shape([=](float px, float py) { return std::hypot(px - cx, py - cy) - r; }, cx - r, cy - r, cx + r,
                 cy + r);
}

Shape Shape::ellipse(float cx, float cy, float rx, float ry) {
    // Close to the true distance near the edge, which is all that anti-aliasing needs.
    return Shape(
        [=](float px, float py) {
            float x = (px - cx), y = (py - cy);
            float k0 = std::hypot(x / rx, y / ry);
            float k1 = std::hypot(x / (rx * rx), y / (ry * ry));
            // At the centre k1 is zero and the division below would fail, so the shorter radius is
            // used as the depth.
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1.0f) / k1;
        },
        cx - rx, cy - ry, cx + rx, cy + ry);
}

Shape Shape::polygon(std::vector<Vec2> pts) {
    if (pts.size() < 3) return {};
    float l = pts[0].x, t = pts[0].y, r = l, b = t;
    for (auto& p : pts) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    return Shape(
        [pts = std::move(pts)](float px, float py) {
            float d = 1e30f;
            bool inside = false;
            // j trails i by one and starts at the last point, so the closing edge is included.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Vec2& a = pts[i];
                const Vec2& c = pts[j];
                d = std::min(d, segmentDistance(px, py, a.x, a.y, c.x, c.y));
                // Flips for each edge crossed by a ray running right from the point, so an area
                // enclosed twice counts as outside. The strict comparison counts a shared corner
                // once and skips level edges, which keeps c.y - a.y from being zero.
                if ((a.y > py) != (c.y > py) && px < (c.x - a.x) * (py - a.y) / (c.y - a.y) + a.x)
                    inside = !inside;
            }
            return inside ? -d : d;
        },
        l, t, r, b);
}

Shape Shape::line(float ax, float ay, float bx, float by, float width) {
    float h = width / 2;
    // Distance to a segment minus half the width gives round ends, so the box grows by h on all
    // sides.
    return Shape([=](float px, float py) { return segmentDistance(px, py, ax, ay, bx, by) - h; },
                 std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h);
}

Shape Shape::path(const std::vector<Vec2>& pts, float width) {
    if (pts.empty()) return {};
    if (pts.size() == 1) return circle(pts[0].x, pts[0].y, width / 2);
    Shape s = line(pts[0].x, pts[0].y, pts[1].x, pts[1].y, width);
    // Consecutive segments share a point, and their round ends overlap there to form a round
    // joint.
    for (std::size_t i = 2; i < pts.size(); ++i)
        s = s.unite(line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, width));
    return s;
}

std::vector<Vec2> rotated(std::vector<Vec2> pts, float cx, float cy, float angleDeg) {
    float a = angleDeg * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    // With y pointing down, a positive angle turns clockwise on screen: at 90 degrees, a point to
    // the right of the centre moves below it.
    for (auto& p : pts) {
        float x = p.x - cx, y = p.y - cy;
        p = {cx + x * c - y * s, cy + x * s + y * c};
    }
    return pts;
}

Shape Shape::arrow(float cx, float cy, float size, float angleDeg, float cornerRadius) {
    // Unit arrow pointing right, from x = -0.5 (shaft end) to x = 0.5 (tip).
    static const Vec2 unit[] = {{0.5f, 0.0f},   {0.02f, 0.48f}, {0.02f, 0.2f},  {-0.5f, 0.2f},
                                {-0.5f, -0.2f}, {0.02f, -0.2f}, {0.02f, -0.48f}};
    // Makes room for the rounding that grown() adds back: size 100 with radius 5 puts the tip at
    // 45, and growing brings it to 50.
    float s = size - 2 * cornerRadius;
    std::vector<Vec2> pts;
    for (auto& u : unit)
        pts.push_back({cx + u.x * s, cy + u.y * s});
    Shape base = polygon(rotated(std::move(pts), cx, cy, angleDeg));
    return cornerRadius > 0 ? base.grown(cornerRadius) : base;
}

Shape Shape::star(float cx, float cy, float outer, float inner, int points, float angleDeg) {
    std::vector<Vec2> pts;
    // Tips and notches alternate, 180 / points degrees apart: 5 points give 10 corners at 36
    // degree steps, with the first tip at angleDeg.
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        float a = (angleDeg + 180.0f * static_cast<float>(i) / static_cast<float>(points)) *
                  std::numbers::pi_v<float> / 180.0f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(std::move(pts));
}

Shape Shape::grown(float by) const {
    auto f = sdf;
    // Lowering the distance moves the edge outwards and rounds outer corners; a negative value
    // shrinks the shape.
    return Shape([f, by](float x, float y) { return f(x, y) - by; }, left - by, top - by, right + by,
                 bottom + by);
}

Shape Shape::ring(float width) const {
    auto f = sdf;
    float h = width / 2;
    // The band is centred on the old edge: a width of 4 covers 2 inside and 2 outside.
    return Shape([f, h](float x, float y) { return std::abs(f(x, y)) - h; }, left - h, top - h, right + h,
                 bottom + h);
}

Shape Shape::unite(const Shape& o) const {
    auto a = sdf, b = o.sdf;
    return Shape([a, b](float x, float y) { return std::min(a(x, y), b(x, y)); }, std::min(left, o.left),
                 std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom));
}

Shape Shape::subtract(const Shape& o) const {
    auto a = sdf, b = o.sdf;
    // Negating b swaps its inside and outside, so max keeps what is in a but not in b. Cutting
    // cannot enlarge a, so its box is kept.
    return Shape([a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); }, left, top, right, bottom);
}

Shape Shape::intersect(const Shape& o) const {
    auto a = sdf, b = o.sdf;
    // When the two boxes do not meet, left exceeds right or top exceeds bottom, which is an empty
    // range.
    return Shape([a, b](float x, float y) { return std::max(a(x, y), b(x, y)); }, std::max(left, o.left),
                 std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
}

Shape Shape::translated(float dx, float dy) const {
    auto f = sdf;
    // The sample point is shifted the opposite way, back to where the original shape lies.
    return Shape([f, dx, dy](float x, float y) { return f(x - dx, y - dy); }, left + dx, top + dy, right + dx,
                 bottom + dy);
}

} // namespace contentgen
