#pragma once

#include <functional>
#include <vector>

namespace contentgen {

struct Vec2 {
    float x = 0, y = 0;
};

// A region of the plane given by its signed distance (pixels; negative inside) and a bounding
// box. Canvas turns the distance into anti-aliased coverage, so every shape gets smooth edges,
// outlines (grown) and strokes for free.
class Shape {
  public:
    using Sdf = std::function<float(float, float)>;

    Shape() = default;
    Shape(Sdf sdf, float left, float top, float right, float bottom);

    static Shape rect(float x, float y, float w, float h);
    static Shape roundedRect(float x, float y, float w, float h, float radius);
    static Shape circle(float cx, float cy, float r);
    static Shape ellipse(float cx, float cy, float rx, float ry);
    static Shape polygon(std::vector<Vec2> points);
    // A thick segment with round caps.
    static Shape line(float ax, float ay, float bx, float by, float width);
    // A polyline of round-capped segments.
    static Shape path(const std::vector<Vec2>& points, float width);
    // The note arrow: a broad head and a short shaft, pointing right at angle 0 (degrees,
    // clockwise on screen). `size` is the full length from the shaft's end to the tip.
    static Shape arrow(float cx, float cy, float size, float angleDeg, float cornerRadius = 0);
    // Regular star with `points` tips.
    static Shape star(float cx, float cy, float outer, float inner, int points, float angleDeg = -90);

    Shape grown(float by) const;   // outline: the shape widened by `by` pixels
    Shape ring(float width) const; // a stroke of `width` centred on the edge
    Shape unite(const Shape& other) const;
    Shape subtract(const Shape& other) const;
    Shape intersect(const Shape& other) const;
    Shape translated(float dx, float dy) const;

    float distance(float x, float y) const { return sdf ? sdf(x, y) : 1e9f; }
    float left = 0, top = 0, right = 0, bottom = 0;

  private:
    Sdf sdf;
};

// Rotates points about (cx, cy) by degrees (clockwise on screen, y pointing down).
std::vector<Vec2> rotated(std::vector<Vec2> points, float cx, float cy, float angleDeg);

} // namespace contentgen
