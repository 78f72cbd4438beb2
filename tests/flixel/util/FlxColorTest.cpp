/*
 * Checks how packed 32-bit colours, with alpha in the top byte, are parsed, built, read back,
 * blended and handed to scripts. Most tests run a small table of inputs with exact expected bits.
 * Rounding matters here: building a colour from fractions rounds to the nearest channel value,
 * while interpolation truncates, so one half gives 0x80 in the first case and 0x7F in the second.
 */
#include "flixel/util/FlxColor.hpp"
#include "core/Reflect.hpp"

#include <gtest/gtest.h>

#include <optional>

using flixel::util::FlxColor;

TEST(FlxColor, FromStringAcceptsHexAndNamesOnly) {
    // An empty argb means that the text must be refused.
    struct Case {
        const char* text;
        std::optional<std::uint32_t> argb;
    };
    // Six digits get an opaque alpha and eight carry their own. The prefix is required, other
    // lengths are refused, and names match whole words in either case with outer blanks ignored.
    const Case cases[] = {
        {"0xFF0000", 0xFFFF0000u},   {"#00ff00", 0xFF00FF00u},     {"  #0000FF \n", 0xFF0000FFu},
        {"0x80FF0000", 0x80FF0000u}, {"#00000000", 0x00000000u},   {"0XaBcDeF", 0xFFABCDEFu},
        {"red", 0xFFFF0000u},        {"Transparent", 0x00000000u}, {" BROWN ", 0xFF8B4513u},
        {"gray", 0xFF808080u},       {"pink", 0xFFFFC0CBu},        {"#FFF", std::nullopt},
        {"#FFFFFFF", std::nullopt},  {"0xGG0000", std::nullopt},   {"FF0000", std::nullopt},
        {"", std::nullopt},          {"reddish", std::nullopt},    {"#", std::nullopt},
        {"0x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = FlxColor::fromString(c.text);
        // Has to stop the test on a mismatch, because the expected value is dereferenced below.
        ASSERT_EQ(got.has_value(), c.argb.has_value());
        if (got) {
            EXPECT_EQ(got->argb(), *c.argb);
        }
    }
}

TEST(FlxColor, ConstructorsFollowTheChannelRule) {
    EXPECT_EQ(FlxColor::fromHSL(0, 0, 0.5).argb(), 0xFF808080u);
    EXPECT_EQ(FlxColor::fromHSB(120, 1, 1).argb(), 0xFF00FF00u);
    EXPECT_EQ(FlxColor::fromHSB(240, 1, 0.5).argb(), 0xFF000080u);
    EXPECT_EQ(FlxColor::fromHSL(-120, 1, 0.5).argb(), 0xFF0000FFu); // negative hues wrap
    // Channels out of range are clamped, not wrapped: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(FlxColor::fromRGB(300, -5, 128).argb(), 0xFFFF0080u);
    EXPECT_EQ(FlxColor::fromRGB(1, 2, 3, 4).argb(), 0x04010203u);
    // 0.5 * 255 = 127.5 rounds up to 0x80, 1.5 is clamped to 0xFF, and an alpha of 0.2 gives 51 =
    // 0x33.
    EXPECT_EQ(FlxColor::fromRGBFloat(0.5, 1.5, 0, 0.2).argb(), 0x3380FF00u);
    EXPECT_EQ(FlxColor::fromCMYK(0, 1, 1, 0).argb(), 0xFFFF0000u);
}

TEST(FlxColor, ReadsHueSaturationBrightnessAndHex) {
    struct Case {
        std::uint32_t argb;
        double hue, saturation, brightness;
        const char* hex;
    };
    // Greys have no hue or saturation and report 0 for both. For the orange, the hue is 60 * 128 /
    // 255 = 30.12 degrees.
    const Case cases[] = {
        {0xFFFF0000u, 0, 1, 1, "FF0000"},   {0xFF00FF00u, 120, 1, 1, "00FF00"},
        {0xFF0000FFu, 240, 1, 1, "0000FF"}, {0xFF808080u, 0, 0, 128 / 255.0, "808080"},
        {0xFF000000u, 0, 0, 0, "000000"},   {0x80FF8000u, 30.1176470588, 1, 1, "FF8000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const FlxColor color(c.argb);
        EXPECT_NEAR(color.hue(), c.hue, 0.5);
        EXPECT_NEAR(color.saturation(), c.saturation, 1e-9);
        EXPECT_NEAR(color.brightness(), c.brightness, 1e-9);
        // The two flags leave out the alpha digits and the "0x" prefix; the default call below has
        // both.
        EXPECT_EQ(color.toHexString(false, false), c.hex);
    }
    EXPECT_EQ(FlxColor(0x80FF8000u).toHexString(), "0x80FF8000");
    EXPECT_EQ(FlxColor(0xFF123456u).toWebString(), "#123456");
}

TEST(FlxColor, InterpolateTruncatesChannels) {
    struct Case {
        std::uint32_t from, to;
        double factor;
        std::uint32_t expected;
    };
    // At 0.999, 254.745 becomes 0xFE. In the 0.25 case, alpha and blue are 63.75, cut to 0x3F, and
    // red is 191.25, cut to 0xBF.
    const Case cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 0.5, 0xFF7F7F7Fu}, {0xFF000000u, 0xFFFFFFFFu, 0.999, 0xFFFEFEFEu},
        {0xFFFFFFFFu, 0xFF000000u, 0.5, 0xFF7F7F7Fu}, {0x00FF0000u, 0xFF0000FFu, 0.25, 0x3FBF003Fu},
        {0xFF102030u, 0xFF405060u, 0, 0xFF102030u},   {0xFF102030u, 0xFF405060u, 1, 0xFF405060u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlxColor::interpolate(FlxColor(c.from), FlxColor(c.to), c.factor).argb(), c.expected)
            << std::hex << c.from << " -> " << c.to << " at " << c.factor;
}

TEST(FlxColor, ScriptsSeeSignedIntsAndNullForBadText) {
    const core::Value cls = core::Type::resolveClass("flixel.util.FlxColor");
    ASSERT_TRUE(cls.isClass());
    // Script ints are signed 32-bit: 0xFFFFFFFF reads as -1 and 0xFF000000 as -16777216.
    EXPECT_EQ(core::Reflect::getProperty(cls, "WHITE").asInt(), -1);
    EXPECT_EQ(core::Reflect::getProperty(cls, "BLACK").asInt(), -16777216);
    const core::Value bad[] = {core::Value("#12")};
    EXPECT_TRUE(core::Reflect::invoke(cls, "fromString", bad).isNull());
    const core::Value lime[] = {core::Value("lime")};
    EXPECT_EQ(core::Reflect::invoke(cls, "fromString", lime).asInt(), static_cast<std::int32_t>(0xFF00FF00u));
    const core::Value rgb[] = {core::Value(255), core::Value(0), core::Value(0)};
    EXPECT_EQ(core::Reflect::invoke(cls, "fromRGB", rgb).asInt(), static_cast<std::int32_t>(0xFFFF0000u));
    // A Float carrying an unsigned colour keeps its bits.
    EXPECT_EQ(core::Convert<FlxColor>::from(core::Value(4294967295.0)), FlxColor::WHITE);
}
