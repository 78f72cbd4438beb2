#pragma once

namespace flixel::math {

// A 2x3 affine transform, mapping (x, y) to (a x + c y + tx, b x + d y + ty),
// with the operations sprite drawing uses. Operations apply after the current
// transform (translate then rotate rotates the translated result).
struct FlxMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    FlxMatrix& identity() { return *this = FlxMatrix(); }
    FlxMatrix& translate(double dx, double dy) {
        tx += dx;
        ty += dy;
        return *this;
    }
    FlxMatrix& scale(double sx, double sy);
    // Radians, clockwise on screen (y points down).
    FlxMatrix& rotate(double radians);
    // Rotation by a precomputed sine and cosine (hot paths reuse them).
    FlxMatrix& rotateWithTrig(double cosine, double sine);
    // This transform followed by `m`.
    FlxMatrix& concat(const FlxMatrix& m);
    // False (and left as is) when the transform cannot be undone.
    bool invert();
    double transformX(double px, double py) const { return a * px + c * py + tx; }
    double transformY(double px, double py) const { return b * px + d * py + ty; }
    bool operator==(const FlxMatrix&) const = default;
};

} // namespace flixel::math
