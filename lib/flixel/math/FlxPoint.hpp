#pragma once

#include "core/Object.hpp"

namespace flixel::util {
template <class> class FlxPool;
}

namespace flixel::math {

// A 2D point or vector. Scripts reach x and y by name (sprite.scale.x), so it
// is a counted object; short-lived points come from a pool (get/put) so hot
// paths don't allocate.
class FlxPoint : public core::Object {
  public:
    explicit FlxPoint(double x = 0, double y = 0) : x(x), y(y) {}

    double x = 0;
    double y = 0;

    // A point from the pool (or a new one when the pool is empty).
    static core::Ref<FlxPoint> get(double x = 0, double y = 0);
    // A pooled point that the first function receiving it puts back (putWeak).
    static core::Ref<FlxPoint> weak(double x = 0, double y = 0);
    // Returns the point to the pool. The caller must not use it afterwards.
    void put();
    // Puts the point back only when it came from weak().
    void putWeak();
    bool isWeak() const noexcept { return weak_; }
    // How many points the pool holds now (for tests and leak checks).
    static int poolSize();

    FlxPoint& set(double nx = 0, double ny = 0) {
        x = nx;
        y = ny;
        return *this;
    }
    FlxPoint& add(double dx = 0, double dy = 0) {
        x += dx;
        y += dy;
        return *this;
    }
    FlxPoint& addPoint(const FlxPoint& p) { return add(p.x, p.y); }
    FlxPoint& subtract(double dx = 0, double dy = 0) {
        x -= dx;
        y -= dy;
        return *this;
    }
    FlxPoint& subtractPoint(const FlxPoint& p) { return subtract(p.x, p.y); }
    // Multiplies both components; with one argument both use it.
    FlxPoint& scale(double sx, double sy) {
        x *= sx;
        y *= sy;
        return *this;
    }
    FlxPoint& scale(double k) { return scale(k, k); }
    FlxPoint& negate() { return set(-x, -y); }
    FlxPoint& copyFrom(const FlxPoint& p) { return set(p.x, p.y); }
    FlxPoint& copyTo(FlxPoint& p) const {
        p.set(x, y);
        return p;
    }
    FlxPoint& floor();
    FlxPoint& ceil();
    FlxPoint& round();
    // Rotates about `pivot` by `degrees` (clockwise on screen, y pointing down).
    FlxPoint& pivotDegrees(const FlxPoint& pivot, double degrees);

    double distanceTo(const FlxPoint& p) const;
    double distanceTo(double px, double py) const;
    double length() const;
    double dotProduct(const FlxPoint& p) const { return x * p.x + y * p.y; }
    // Angle from this point to `p` in degrees (0 = right, 90 = down).
    double degreesTo(const FlxPoint& p) const;
    bool equals(const FlxPoint& p) const { return x == p.x && y == p.y; }
    bool isZero() const { return x == 0 && y == 0; }

    std::string toString() const override;

  private:
    template <class> friend class util::FlxPool;
    bool weak_ = false;
    bool inPool_ = false;
};

} // namespace flixel::math
