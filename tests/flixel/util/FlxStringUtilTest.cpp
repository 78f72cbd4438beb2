/*
 * Pins down the exact text given for times, sizes and money, and the numbers read from
 * comma-separated lists, mostly at rounding and unit edges.
 */
#include "flixel/util/FlxStringUtil.hpp"

#include <gtest/gtest.h>

#include <cmath>

using flixel::util::FlxStringUtil;

TEST(FlxStringUtil, FormatTimeGivesMinutesAndTwoDigitSeconds) {
    struct Case {
        double seconds;
        bool ms;
        const char* text;
    };
    // Seconds are cut, not rounded: 59.99 stays 0:59. Minutes do not roll over into hours, so 3600
    // gives 60:00, and NaN reads as zero.
    const Case cases[] = {
        {0, false, "0:00"},      {65, false, "1:05"},    {600, false, "10:00"},
        {59.99, false, "0:59"},  {3600, false, "60:00"}, {65.5, true, "1:05.50"},
        {7.04, true, "0:07.04"}, {-5, false, "-0:05"},   {std::nan(""), false, "0:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlxStringUtil::formatTime(c.seconds, c.ms), c.text) << c.seconds;
}

TEST(FlxStringUtil, FormatBytesPicksTheUnit) {
    struct Case {
        double bytes;
        const char* text;
    };
    // Units step by 1024, so 1536 is 1.5kB. At most two decimals are kept: 2.125 becomes 2.13, and
    // trailing zeros go.
    const Case cases[] = {
        {0, "0Bytes"},
        {500, "500Bytes"},
        {1023, "1023Bytes"},
        {1024, "1kB"},
        {1536, "1.5kB"},
        {5452595, "5.2MB"},
        {1073741824.0 * 2.125, "2.13GB"},
        {1125899906842624.0 * 3072, "3072PB"}, // no unit past PB
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlxStringUtil::formatBytes(c.bytes), c.text) << c.bytes;
}

TEST(FlxStringUtil, FormatMoneyAndLists) {
    EXPECT_EQ(FlxStringUtil::formatMoney(1234567.891), "1,234,567.89");
    EXPECT_EQ(FlxStringUtil::formatMoney(0), "0.00");
    EXPECT_EQ(FlxStringUtil::formatMoney(-1000.5), "-1,000.50");
    EXPECT_EQ(FlxStringUtil::formatMoney(1005, false), "1,005");
    // The last argument swaps the two separators.
    EXPECT_EQ(FlxStringUtil::formatMoney(1234.5, true, false), "1.234,50");
    // An entry that is not a number is left out, not read as 0.
    EXPECT_EQ(FlxStringUtil::toIntArray("1, 2,x,-3"), (std::vector<std::int32_t>{1, 2, -3}));
    EXPECT_EQ(FlxStringUtil::toFloatArray("0.5,2"), (std::vector<double>{0.5, 2}));
    EXPECT_TRUE(FlxStringUtil::toIntArray("").empty());
}
