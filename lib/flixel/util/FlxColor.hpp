#pragma once

#include "core/Reflect.hpp"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flixel::util {

// A 32-bit ARGB colour held by value. Any integer converts to it (0xFFFF0000
// is opaque red); scripts see it as a signed Int, so opaque white is -1.
class FlxColor {
  public:
    constexpr FlxColor() noexcept = default;
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr FlxColor(T argb) noexcept
        : value(static_cast<std::int32_t>(static_cast<std::uint32_t>(argb))) {}

    std::int32_t value = 0;

    static const FlxColor TRANSPARENT, WHITE, GRAY, BLACK, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE,
        BROWN, PINK, MAGENTA, CYAN;

    // Channels 0-255, clamped.
    static FlxColor fromRGB(int red, int green, int blue, int alpha = 255);
    // Channels 0-1, clamped; each becomes floor(v * 255 + 0.5).
    static FlxColor fromRGBFloat(double red, double green, double blue, double alpha = 1);
    static FlxColor fromInt(std::int32_t argb) { return FlxColor(argb); }
    static FlxColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    // Hue in degrees, the rest 0-1.
    static FlxColor fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    static FlxColor fromHSL(double hue, double saturation, double lightness, double alpha = 1);
    // "0x"/"#" and exactly 6 (opaque) or 8 (AARRGGBB) hex digits, or a colour
    // name of the table in any case; nothing otherwise.
    static std::optional<FlxColor> fromString(std::string_view text);
    // Channel by channel, truncated to whole numbers.
    static FlxColor interpolate(FlxColor from, FlxColor to, double factor = 0.5);

    std::uint32_t argb() const noexcept { return static_cast<std::uint32_t>(value); }
    std::int32_t toInt() const noexcept { return value; }
    // The colour without its alpha byte (0xRRGGBB).
    std::int32_t rgb() const noexcept { return value & 0x00FFFFFF; }

    int red() const noexcept { return (argb() >> 16) & 0xFF; }
    int green() const noexcept { return (argb() >> 8) & 0xFF; }
    int blue() const noexcept { return argb() & 0xFF; }
    int alpha() const noexcept { return (argb() >> 24) & 0xFF; }
    FlxColor& setRed(int v);
    FlxColor& setGreen(int v);
    FlxColor& setBlue(int v);
    FlxColor& setAlpha(int v);

    double redFloat() const noexcept { return red() / 255.0; }
    double greenFloat() const noexcept { return green() / 255.0; }
    double blueFloat() const noexcept { return blue() / 255.0; }
    double alphaFloat() const noexcept { return alpha() / 255.0; }
    FlxColor& setRedFloat(double v);
    FlxColor& setGreenFloat(double v);
    FlxColor& setBlueFloat(double v);
    FlxColor& setAlphaFloat(double v);

    // Degrees 0-360.
    double hue() const;
    // (max - min) / max of the float channels (0 for black).
    double saturation() const;
    // The largest float channel.
    double brightness() const;
    // (max + min) / 2 of the float channels.
    double lightness() const;
    FlxColor& setHue(double v);
    FlxColor& setSaturation(double v);
    FlxColor& setBrightness(double v);

    // "0xAARRGGBB" by default; upper-case hex digits.
    std::string toHexString(bool withAlpha = true, bool prefix = true) const;
    // "#RRGGBB".
    std::string toWebString() const;

    // The colour a channel factor away from black (below 1) or white.
    FlxColor getDarkened(double factor = 0.2) const;
    FlxColor getLightened(double factor = 0.2) const;
    FlxColor getInverted() const;

    friend constexpr bool operator==(FlxColor a, FlxColor b) noexcept { return a.value == b.value; }

  private:
    static FlxColor fromHueChromaMatch(double hue, double chroma, double match, double alpha);
};

inline constexpr FlxColor FlxColor::TRANSPARENT{0x00000000u};
inline constexpr FlxColor FlxColor::WHITE{0xFFFFFFFFu};
inline constexpr FlxColor FlxColor::GRAY{0xFF808080u};
inline constexpr FlxColor FlxColor::BLACK{0xFF000000u};
inline constexpr FlxColor FlxColor::GREEN{0xFF008000u};
inline constexpr FlxColor FlxColor::LIME{0xFF00FF00u};
inline constexpr FlxColor FlxColor::YELLOW{0xFFFFFF00u};
inline constexpr FlxColor FlxColor::ORANGE{0xFFFFA500u};
inline constexpr FlxColor FlxColor::RED{0xFFFF0000u};
inline constexpr FlxColor FlxColor::PURPLE{0xFF800080u};
inline constexpr FlxColor FlxColor::BLUE{0xFF0000FFu};
inline constexpr FlxColor FlxColor::BROWN{0xFF8B4513u};
inline constexpr FlxColor FlxColor::PINK{0xFFFFC0CBu};
inline constexpr FlxColor FlxColor::MAGENTA{0xFFFF00FFu};
inline constexpr FlxColor FlxColor::CYAN{0xFF00FFFFu};

} // namespace flixel::util

// Colours cross into scripts as plain (signed) Ints, and any number comes back.
template <> struct core::Convert<flixel::util::FlxColor> {
    static Value to(flixel::util::FlxColor c) { return Value(c.value); }
    static flixel::util::FlxColor from(const Value& v) {
        if (v.isInt()) return flixel::util::FlxColor(v.asInt());
        // Floats such as 4294967295.0 keep their bit pattern.
        if (v.isFloat()) {
            const double d = v.asFloat();
            if (!(d > -9.0e18 && d < 9.0e18)) return {};
            return flixel::util::FlxColor(static_cast<std::int64_t>(d));
        }
        if (v.isNull()) return {};
        detail::invalidCast();
    }
    static bool fits(const Value& v) { return v.isNumber() || v.isNull(); }
    static flixel::util::FlxColor missing() { return {}; }
};

namespace flixel::util {
// A script's number as a colour (wrapped to 32 bits like every colour field);
// a non-number gives the fallback.
inline FlxColor colorOr(const core::Value& v, FlxColor fallback) {
    return v.isNumber() ? core::Convert<FlxColor>::from(v) : fallback;
}
} // namespace flixel::util
