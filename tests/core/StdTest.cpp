#include "Std.hpp"

#include <gtest/gtest.h>

#include <cmath>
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
    for (const Case& c : cases) EXPECT_EQ(Std::parseInt(c.text), c.value) << '"' << c.text << '"';
}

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
    for (const char* none : {"", "abc", ".", "-", "e5", " ."}) EXPECT_TRUE(std::isnan(Std::parseFloat(none))) << none;
}

TEST(Std, IntTruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(Std::int_(3.99), 3);
    EXPECT_EQ(Std::int_(-3.99), -3);
    EXPECT_EQ(Std::int_(std::nan("")), 0);
    EXPECT_EQ(Std::int_(3e9), 2147483647);
    EXPECT_EQ(Std::int_(-3e9), -2147483647 - 1);
}

TEST(Std, StringUsesTheShortFloatForm) {
    EXPECT_EQ(Std::string(core::Value(0.6)), "0.6");
    EXPECT_EQ(Std::string(core::Value(1.5)), "1.5");
    EXPECT_EQ(Std::string(core::Value(-0.5)), "-0.5");
    EXPECT_EQ(Std::formatFloat(100.0 * 1.1), "110"); // 110.00000000000001 at 17 digits
    EXPECT_EQ(Std::formatFloat(1e-7), "1e-07");
    EXPECT_EQ(Std::formatFloat(123456.789), "123456.789");
}
