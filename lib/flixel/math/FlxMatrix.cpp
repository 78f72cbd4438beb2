/*
 * Implements the transform operations that change the matrix in place. Except for invert, they
 * return the matrix itself so that calls can be chained, and each one acts on the output of the
 * transform so far.
 */
#include "flixel/math/FlxMatrix.hpp"

#include <cmath>

namespace flixel::math {

FlxMatrix& FlxMatrix::scale(double sx, double sy) {
    // a, c and tx make up the x output and take sx; b, d and ty make up y and take sy.
    a *= sx;
    b *= sy;
    c *= sx;
    d *= sy;
    tx *= sx;
    ty *= sy;
    return *this;
}

FlxMatrix& FlxMatrix::rotate(double radians) {
    return rotateWithTrig(std::cos(radians), std::sin(radians));
}

FlxMatrix& FlxMatrix::rotateWithTrig(double cosine, double sine) {
    const double a1 = a * cosine - b * sine;
    const double b1 = a * sine + b * cosine;
    const double c1 = c * cosine - d * sine;
    const double d1 = c * sine + d * cosine;
    const double tx1 = tx * cosine - ty * sine;
    const double ty1 = tx * sine + ty * cosine;
    a = a1;
    b = b1;
    c = c1;
    d = d1;
    tx = tx1;
    ty = ty1;
    return *this;
}

FlxMatrix& FlxMatrix::concat(const FlxMatrix& m) {
    // All six results are computed before any field is written, so `m` may be this same matrix.
    const double a1 = a * m.a + b * m.c;
    const double b1 = a * m.b + b * m.d;
    const double c1 = c * m.a + d * m.c;
    const double d1 = c * m.b + d * m.d;
    const double tx1 = tx * m.a + ty * m.c + m.tx;
    const double ty1 = tx * m.b + ty * m.d + m.ty;
    a = a1;
    b = b1;
    c = c1;
    d = d1;
    tx = tx1;
    ty = ty1;
    return *this;
}

bool FlxMatrix::invert() {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return false;
    const double a1 = d / det, b1 = -b / det, c1 = -c / det, d1 = a / det;
    // The translation is undone through the inverted linear part. With a = 2 and tx = 10, a1 is
    // 0.5 and tx1 is -5, so 10 maps back to 0.
    const double tx1 = -(a1 * tx + c1 * ty);
    const double ty1 = -(b1 * tx + d1 * ty);
    a = a1;
    b = b1;
    c = c1;
    d = d1;
    tx = tx1;
    ty = ty1;
    return true;
}

} // namespace flixel::math
