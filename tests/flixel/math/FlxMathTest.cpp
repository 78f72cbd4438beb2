/*
 * Checks number helpers, pooled points, rectangles, matrices and angles against worked values,
 * many of them at the limits: halves, range ends, integer overflow, touching edges, quarter turns
 * and non-finite input. Some calls go through reflection, where arguments are dynamic values and
 * may be null or left out. The point pool is shared by the whole process, so its test compares
 * sizes with one measured beforehand instead of with fixed numbers.
 */
#include "flixel/math/FlxMath.hpp"
#include "core/Reflect.hpp"
#include "flixel/math/FlxAngle.hpp"
#include "flixel/math/FlxMatrix.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRect.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using flixel::math::FlxMath;
using flixel::math::FlxPoint;
using flixel::math::FlxRect;

// Halves go towards positive infinity, so -2.5 gives -2, not -3. For -1.255 at one place, the
// scaled value -12.55 rounds to -13, giving -1.3. A negative precision rounds left of the point:
// 1234.5 at -2 becomes 12.345, then 12, then 1200.
TEST(FlxMath, RoundDecimalRoundsHalvesUp) {
    struct Case {
        double value;
        int precision;
        double expected;
    };
    const Case cases[] = {{2.5, 0, 3},         {-2.5, 0, -2},     {1.23456, 3, 1.235},
                          {5.2000015, 2, 5.2}, {-1.255, 1, -1.3}, {1234.5, -2, 1200}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FlxMath::roundDecimal(c.value, c.precision), c.expected) << c.value;
}

// Both ends belong to the range, so it holds max - min + 1 values. For 5 in 1..3, the offset 4
// modulo 3 is 1, giving 2; for -7 the offset -8 becomes 1 once made non-negative, again giving 2.
// When max lies below min, the answer is min.
TEST(FlxMath, WrapIncludesBothEnds) {
    struct Case {
        // The inputs are 64-bit because the full int range has 2^32 values, a count that 32 bits
        // cannot hold.
        std::int64_t value, min, max;
        std::int32_t expected;
    };
    const Case cases[] = {
        {-1, 0, 360, 360},
        {361, 0, 360, 0},
        {360, 0, 360, 360},
        {5, 1, 3, 2},
        {-7, 1, 3, 2},
        {FlxMath::MIN_VALUE_INT, 0, 9, 2},
        {FlxMath::MAX_VALUE_INT, FlxMath::MIN_VALUE_INT, FlxMath::MAX_VALUE_INT, FlxMath::MAX_VALUE_INT},
        {4, 5, 5, 5},
        {3, 7, 2, 7}, // a one-value range, and an empty one
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlxMath::wrap(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
}

TEST(FlxMath, BoundLerpRemapAndSigns) {
    EXPECT_DOUBLE_EQ(FlxMath::bound(5, 0, 3), 3);
    EXPECT_DOUBLE_EQ(FlxMath::bound(-5, 0, 3), 0);
    EXPECT_DOUBLE_EQ(FlxMath::lerp(10, 20, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(FlxMath::remapToRange(5, 0, 10, 100, 200), 150);
    // Input outside the source range is not clamped: 15 is 1.5 of the way along 0..10, so the
    // result is 1 + 1.5 * (0 - 1) = -0.5.
    EXPECT_DOUBLE_EQ(FlxMath::remapToRange(15, 0, 10, 1, 0), -0.5);
    EXPECT_EQ(FlxMath::signOf(-0.1), -1);
    // Zero counts as positive; there is no third result.
    EXPECT_EQ(FlxMath::signOf(0), 1);
    EXPECT_TRUE(FlxMath::isOdd(3));
    EXPECT_TRUE(FlxMath::isEven(-4));
    // The magnitude of the lowest int does not fit in an int, so the result stops at the highest
    // one.
    EXPECT_EQ(FlxMath::absInt(FlxMath::MIN_VALUE_INT), FlxMath::MAX_VALUE_INT);
    // Whole turns are removed until the angle fits: 540 - 360 = 180, and -190 + 360 = 170. The 180
    // itself stays positive.
    EXPECT_DOUBLE_EQ(flixel::math::FlxAngle::wrapAngle(540), 180);
    EXPECT_DOUBLE_EQ(flixel::math::FlxAngle::wrapAngle(-190), 170);

    // Scripts may leave a limit out.
    const core::Value cls = core::Type::resolveClass("flixel.math.FlxMath");
    // The lower limit is null and the upper one is missing. If null were read as 0, the result
    // would be 0 instead of -5.
    const core::Value args[] = {core::Value(-5), core::Value()};
    EXPECT_DOUBLE_EQ(core::Reflect::invoke(cls, "bound", args).toFloat(), -5);
}

TEST(FlxPoint, PoolReusesPutPointsOnce) {
    const int before = FlxPoint::poolSize();
    auto p = FlxPoint::get(3, 4);
    // Kept only to compare addresses once p has let go of the point.
    FlxPoint* raw = p.get();
    EXPECT_DOUBLE_EQ(p->length(), 5);
    p->put();
    p->put(); // a second put must not hand the point out twice
    p = nullptr;
    EXPECT_EQ(FlxPoint::poolSize(), before + 1);
    auto again = FlxPoint::get(1, 2);
    EXPECT_EQ(again.get(), raw);
    EXPECT_DOUBLE_EQ(again->x, 1);
    auto other = FlxPoint::get();
    // Had the second put stored the point again, this get would return the same object that again
    // still holds.
    EXPECT_NE(other.get(), raw);

    // Only weak points go back through putWeak.
    auto weak = FlxPoint::weak(1, 1);
    // Measured after the weak point is taken, since taking it may itself draw from the pool.
    const int held = FlxPoint::poolSize();
    other->putWeak();
    EXPECT_EQ(FlxPoint::poolSize(), held);
    weak->putWeak();
    EXPECT_EQ(FlxPoint::poolSize(), held + 1);
}

TEST(FlxPoint, ScriptsReachFieldsAndMethods) {
    const core::Value cls = core::Type::resolveClass("flixel.math.FlxPoint");
    const core::Value args[] = {core::Value(2), core::Value(3)};
    const core::Value p = core::Type::createInstance(cls, args);
    ASSERT_TRUE(p.isInstance());
    core::Reflect::setProperty(p, "x", core::Value(5));
    const core::Value scaleArgs[] = {core::Value(2)};
    core::Reflect::invoke(p, "scale", scaleArgs);
    // x was set to 5 before scaling, so 10 shows that the method works on the field the property
    // wrote; y goes from 3 to 6.
    EXPECT_DOUBLE_EQ(core::Reflect::getProperty(p, "x").toFloat(), 10);
    EXPECT_DOUBLE_EQ(core::Reflect::getProperty(p, "y").toFloat(), 6);
}

TEST(FlxRect, EdgesOverlapAndContainment) {
    FlxRect r(10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(r.right(), 40);
    EXPECT_DOUBLE_EQ(r.bottom(), 60);
    // r ends at x 40 and y 60, so a rectangle starting at (39, 59) shares a single unit square
    // with it.
    EXPECT_TRUE(r.overlaps(FlxRect(39, 59, 5, 5)));
    EXPECT_FALSE(r.overlaps(FlxRect(40, 20, 5, 5))); // touching edges only
    EXPECT_TRUE(r.containsPoint(FlxPoint(10, 20)));
    EXPECT_FALSE(r.containsPoint(FlxPoint(9.9, 30)));
    FlxRect out;
    r.intersection(FlxRect(30, 50, 100, 100), out);
    EXPECT_TRUE(out.equals(FlxRect(30, 50, 10, 10)));
    // Moving the left edge keeps the right edge in place: the width grows from 30 to 40 and
    // right() stays 40.
    r.setLeft(0);
    EXPECT_DOUBLE_EQ(r.width, 40);
    EXPECT_DOUBLE_EQ(r.right(), 40);
}

TEST(FlxMatrix, TransformsComposeAndInvert) {
    flixel::math::FlxMatrix m;
    // Each call applies after the ones before it, so reordering this chain changes the result.
    m.translate(10, 0).rotate(M_PI / 2).scale(2, 2);
    // (1, 0) -> (11, 0) -> (0, 11) -> (0, 22)
    EXPECT_NEAR(m.transformX(1, 0), 0, 1e-9);
    EXPECT_NEAR(m.transformY(1, 0), 22, 1e-9);
    // invert works in place, so a copy keeps m unchanged.
    flixel::math::FlxMatrix back = m;
    ASSERT_TRUE(back.invert());
    EXPECT_NEAR(back.transformX(0, 22), 1, 1e-9);
    EXPECT_NEAR(back.transformY(0, 22), 0, 1e-9);
    flixel::math::FlxMatrix flat;
    // A zero scale maps every x to 0. That cannot be undone, so invert has to report failure.
    flat.scale(0, 1);
    EXPECT_FALSE(flat.invert());
}

TEST(FlxAngle, SinCosAgreesWithTheLibraryAndIsExactAtQuarterTurns) {
    using flixel::math::FlxAngle;
    // Every half degree over several turns both ways, odd fractions, and far-off angles.
    std::vector<double> angles;
    // Half degrees are exact in binary, so the sum does not drift and the loop lands exactly on
    // the quarter turns and on 1440.
    for (double a = -1440; a <= 1440; a += 0.5)
        angles.push_back(a);
    for (double a : {1e-9, -1e-9, 44.999999, 45.0, 45.000001, 135.5, 12345.678, -98765.4321, 3.5e8,
                     999999999.0, 1e9, -4e12, 1e300})
        angles.push_back(a);
    for (double deg : angles) {
        // 7 is no possible sine or cosine, so an output left unwritten fails the check.
        double s = 7, c = 7;
        FlxAngle::sinCos(deg, s, c);
        // Far beyond a turn the radians themselves carry the rounding of the conversion.
        const double tolerance = std::abs(deg) < 1e5 ? 1e-13 : 1e-6;
        EXPECT_NEAR(s, std::sin(deg * FlxAngle::TO_RAD), tolerance) << deg;
        EXPECT_NEAR(c, std::cos(deg * FlxAngle::TO_RAD), tolerance) << deg;
    }
    const struct {
        double deg, sin, cos;
    } quarters[] = {{0, 0, 1},    {90, 1, 0},  {180, 0, -1}, {270, -1, 0},
                    {-90, -1, 0}, {360, 0, 1}, {-720, 0, 1}, {450, 1, 0}};
    for (const auto& q : quarters) {
        double s, c;
        FlxAngle::sinCos(q.deg, s, c);
        // Compared without tolerance on purpose: the library sine of pi in doubles is a tiny
        // non-zero number, while a quarter turn here must give exactly 0, 1 or -1.
        EXPECT_EQ(s, q.sin) << q.deg;
        EXPECT_EQ(c, q.cos) << q.deg;
    }
    for (double bad : {NAN, INFINITY, -INFINITY}) {
        double s = 0, c = 0;
        FlxAngle::sinCos(bad, s, c);
        EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << bad;
    }
}
