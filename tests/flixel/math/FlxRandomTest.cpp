/*
 * Checks a seeded random generator and the helpers built on it: ranges with excludes, floats,
 * weighted choices and shuffling. The seeds are fixed, so each test draws the same numbers on
 * every run and the statistical bounds cannot fail by chance from one run to the next.
 */
#include "flixel/math/FlxRandom.hpp"
#include "core/Reflect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using flixel::math::FlxRandom;

TEST(FlxRandom, SeedGivesTheMinimalStandardSequence) {
    FlxRandom r(1);
    // Each number is the previous one times 48271, modulo 2147483647. From seed 1 that gives
    // 48271, then 2330089441 - 2147483647 = 182605794. The current seed is simply the last number
    // generated.
    EXPECT_EQ(r.generate(), 48271);
    EXPECT_EQ(r.generate(), 182605794);
    EXPECT_EQ(r.currentSeed(), 182605794);
    EXPECT_EQ(r.initialSeed(), 1);

    FlxRandom a(12345), b(12345);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.int_(0, 1000), b.int_(0, 1000));
    // Setting the initial seed also restarts the sequence: after 100 draws, a matches a fresh
    // generator again.
    a.setInitialSeed(12345);
    FlxRandom c(12345);
    EXPECT_EQ(a.float_(), c.float_());
    // Out-of-range seeds are kept inside the generator's range.
    EXPECT_EQ(FlxRandom(0).initialSeed(), 1);
    // The modulus is equivalent to 0, and a multiplicative generator would stay at 0 forever, so
    // seeds are held to 1..2147483646.
    EXPECT_EQ(FlxRandom(2147483647).initialSeed(), 2147483646);
}

TEST(FlxRandom, IntIsInclusiveInEitherOrderAndHonoursExcludes) {
    FlxRandom r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.int_(10, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 10);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 10u);

    const std::int32_t excludes[] = {2, 3};
    for (int i = 0; i < 500; ++i) {
        const int v = r.int_(1, 4, excludes);
        ASSERT_TRUE(v == 1 || v == 4) << v;
    }
    // Every value excluded: an answer, not a hang.
    const std::int32_t all[] = {5, 6};
    // With nothing left to choose from, the lower limit is returned even though it is excluded.
    EXPECT_EQ(r.int_(5, 6, all), 5);
}

TEST(FlxRandom, FullIntRangeDoesNotOverflow) {
    FlxRandom r(7);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The span holds 2^32 values, one more than an unsigned 32-bit count can express.
        const std::int32_t v = r.int_(FlxRandom::MODULUS * -1 - 1, FlxRandom::MODULUS);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
    for (int i = 0; i < 200; ++i)
        EXPECT_GE(r.int_(), 0); // default range 0..MAX_INT
}

TEST(FlxRandom, FloatsBoolsAndLists) {
    FlxRandom r(99);
    for (int i = 0; i < 500; ++i) {
        const double f = r.float_(5, -5);
        ASSERT_GE(f, -5);
        // The lower limit can be drawn but the upper one cannot, even when they are passed in
        // reverse.
        ASSERT_LT(f, 5);
    }
    int trues = 0;
    // The argument is a percentage, so about 250 of 1000 are expected; the bounds leave 70 on
    // either side.
    for (int i = 0; i < 1000; ++i)
        trues += r.bool_(25) ? 1 : 0;
    EXPECT_GT(trues, 180);
    EXPECT_LT(trues, 320);
    EXPECT_FALSE(r.bool_(0));
    EXPECT_TRUE(r.bool_(100));

    std::vector<int> items{1, 2, 3, 4, 5, 6, 7, 8};
    r.shuffle(items);
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    const double weights[] = {0, 1, 0};
    // The result is an index, and entries of zero weight cannot be picked, which leaves only 1.
    EXPECT_EQ(r.weightedPick(weights), 1);
    EXPECT_EQ(r.getObject(std::vector<int>{}), nullptr);
}

TEST(FlxRandom, ScriptsCallIntAndGetObject) {
    auto r = core::make<FlxRandom>(3);
    const core::Value v(r);
    const core::Value range[] = {core::Value(1), core::Value(3), core::Value::array({core::Value(2)})};
    for (int i = 0; i < 50; ++i) {
        const int got = core::Reflect::invoke(v, "int", range).asInt();
        ASSERT_TRUE(got == 1 || got == 3) << got;
    }
    const core::Value list[] = {core::Value::array({core::Value("a")})};
    EXPECT_EQ(core::Reflect::invoke(v, "getObject", list).asString(), "a");
    // Writing the property reseeds the object that r also holds, so the next number is again the
    // first one for seed 1.
    core::Reflect::setProperty(v, "initialSeed", core::Value(1));
    EXPECT_EQ(r->generate(), 48271);
}
