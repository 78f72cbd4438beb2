/*
 * Checks how text becomes numbers, how doubles are cut down to integer types, and how floats
 * print. The parsers take the longest valid prefix and ignore the rest; with no number at all,
 * parseInt gives an empty optional and parseFloat gives NaN. Casts truncate toward zero and then
 * stop at the target type's limits, whereas hex text wraps to 32 bits. Each test calls static
 * functions on literals, so the tests share no state and may run in any order.
 */
#include "Std.hpp"

#include "Saturate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using core::Std;

TEST(Std, ParseIntReadsTheLeadingInteger) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"42", 42},
        {"  -17xyz", -17},
        {"+8", 8},
        {"\t\n 3 4", 3},
        {"0x1F", 31},
        {"0XfF", 255},
        {"-0x10", -16},
        {"0xFFFF0000", -65536}, // wraps to 32 bits as hex colours do
        {"12.9", 12},
        {"0x", 0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {" x1", std::nullopt},
    };
    // The expected value is an optional, so a parsed 0 and a failed parse stay distinct: "0x" must
    // give 0, while "-" must give nothing.
    for (const Case& c : cases) EXPECT_EQ(Std::parseInt(c.text), c.value) << '"' << c.text << '"';
}

// An exponent counts only when digits follow it. In "1e" and "7e+" it is dropped and the mantissa
// stands, while "2.5E-2x" reads as 0.025. A point needs a digit on at least one side, so ".5" and
// "5." parse but "." does not.
TEST(Std, ParseFloatReadsTheLongestNumberPrefix) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.5abc", 1.5}, {"  -2.25", -2.25}, {"3", 3},       {".5", 0.5},     {"5.", 5},
        {"1e3", 1000},   {"2.5E-2x", 0.025}, {"1e", 1},      {"7e+", 7},      {"+4", 4},
        {"1e400", std::numeric_limits<double>::infinity()},  {"-0", -0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(Std::parseFloat(c.text), c.value) << '"' << c.text << '"';
    // NaN never compares equal, even to itself, so texts without a number need isnan and cannot be
    // rows of the table above.
    for (const char* none : {"", "abc", ".", "-", "e5", " ."}) EXPECT_TRUE(std::isnan(Std::parseFloat(none))) << none;
}

TEST(Std, IntTruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(Std::int_(3.99), 3);
    EXPECT_EQ(Std::int_(-3.99), -3);
    EXPECT_EQ(Std::int_(std::nan("")), 0);
    EXPECT_EQ(Std::int_(3e9), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(Std::int_(-3e9), -2147483647 - 1);
}

// Every integer type content numbers are cut to: NaN is 0, the rest stops at the type's limits.
TEST(Std, SaturatingCastKeepsEveryIntegerTypeInItsRange) {
    const double inf = std::numeric_limits<double>::infinity();
    using I64 = std::int64_t;
    using U8 = std::uint8_t;
    using U64 = std::uint64_t;
    // NaN is neither below the minimum nor above the maximum, so clamping by comparison alone
    // would let it through to the cast. Both signs must give 0.
    for (double v : {std::nan(""), -std::nan("")}) {
        EXPECT_EQ(core::saturatingCast<int>(v), 0);
        EXPECT_EQ(core::saturatingCast<U64>(v), 0u);
    }
    EXPECT_EQ(core::saturatingCast<int>(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(core::saturatingCast<int>(-inf), std::numeric_limits<int>::min());
    // One past the largest int, and exact as a double, so this is the first whole value that has
    // to be clamped.
    EXPECT_EQ(core::saturatingCast<int>(2147483648.0), std::numeric_limits<int>::max());
    EXPECT_EQ(core::saturatingCast<int>(-2147483649.0), std::numeric_limits<int>::min());
    EXPECT_EQ(core::saturatingCast<int>(-2147483648.0), std::numeric_limits<int>::min());
    EXPECT_EQ(core::saturatingCast<int>(2147483646.9), 2147483646);
    EXPECT_EQ(core::saturatingCast<I64>(1e308), std::numeric_limits<I64>::max());
    EXPECT_EQ(core::saturatingCast<I64>(-1e308), std::numeric_limits<I64>::min());
    // A double cannot hold 2^53 + 1, so the literal is already rounded to 9007199254740992 before
    // the cast sees it.
    EXPECT_EQ(core::saturatingCast<I64>(9007199254740993.0), 9007199254740992);
    EXPECT_EQ(core::saturatingCast<U64>(1e308), std::numeric_limits<U64>::max());
    EXPECT_EQ(core::saturatingCast<U64>(-5), 0u);
    EXPECT_EQ(core::saturatingCast<U8>(300), 255);
    // Truncation gives 0, which is within the unsigned range, so a negative fraction is no special
    // case.
    EXPECT_EQ(core::saturatingCast<U8>(-0.5), 0);
    EXPECT_EQ(core::saturatingCast<U8>(7.9), 7);
    // Also requires the cast to be usable in constant expressions.
    static_assert(core::saturatingCast<short>(1e9) == 32767);
}

TEST(Std, StringUsesTheShortFloatForm) {
    EXPECT_EQ(Std::string(core::Value(0.6)), "0.6");
    EXPECT_EQ(Std::string(core::Value(1.5)), "1.5");
    EXPECT_EQ(Std::string(core::Value(-0.5)), "-0.5");
    EXPECT_EQ(Std::formatFloat(100.0 * 1.1), "110"); // 110.00000000000001 at 17 digits
    EXPECT_EQ(Std::formatFloat(1e-7), "1e-07");
    EXPECT_EQ(Std::formatFloat(123456.789), "123456.789");
}
