#pragma once

#include "core/Object.hpp"

namespace flixel::util {
template <class> class FlxPool;
}

namespace flixel::math {

class FlxPoint;

// An axis-aligned rectangle (clip rectangles, hit boxes, camera views).
// Pooled like FlxPoint.
class FlxRect : public core::Object {
  public:
    explicit FlxRect(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static core::Ref<FlxRect> get(double x = 0, double y = 0, double width = 0, double height = 0);
    static core::Ref<FlxRect> weak(double x = 0, double y = 0, double width = 0, double height = 0);
    void put();
    void putWeak();
    static int poolSize();

    FlxRect& set(double nx = 0, double ny = 0, double w = 0, double h = 0) {
        x = nx;
        y = ny;
        width = w;
        height = h;
        return *this;
    }
    FlxRect& setPosition(double nx = 0, double ny = 0) {
        x = nx;
        y = ny;
        return *this;
    }
    FlxRect& setSize(double w = 0, double h = 0) {
        width = w;
        height = h;
        return *this;
    }
    FlxRect& copyFrom(const FlxRect& r) { return set(r.x, r.y, r.width, r.height); }
    FlxRect& copyTo(FlxRect& r) const {
        r.set(x, y, width, height);
        return r;
    }
    // The smallest rectangle holding both points.
    FlxRect& fromTwoPoints(const FlxPoint& a, const FlxPoint& b);

    double left() const { return x; }
    double right() const { return x + width; }
    double top() const { return y; }
    double bottom() const { return y + height; }
    // Moving an edge keeps the opposite edge where it is.
    void setLeft(double v) {
        width -= v - x;
        x = v;
    }
    void setRight(double v) { width = v - x; }
    void setTop(double v) {
        height -= v - y;
        y = v;
    }
    void setBottom(double v) { height = v - y; }
    bool isEmpty() const { return width == 0 || height == 0; }

    // True when the two rectangles share area (touching edges do not count).
    bool overlaps(const FlxRect& r) const;
    // Edges included on the top and left, as Flixel does for point tests.
    bool containsPoint(const FlxPoint& p) const;
    bool containsXY(double px, double py) const;
    // The smallest rectangle holding both.
    FlxRect& unionWith(const FlxRect& r);
    // The shared area written into `result` (an empty rectangle when none).
    FlxRect& intersection(const FlxRect& r, FlxRect& result) const;
    bool equals(const FlxRect& r) const {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }

    std::string toString() const override;

  private:
    template <class> friend class util::FlxPool;
    bool weak_ = false;
    bool inPool_ = false;
};

} // namespace flixel::math
