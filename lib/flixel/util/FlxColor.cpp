/*
 * Builds, parses, mixes and edits colours packed in 32 bits, with alpha in the top byte, then red,
 * green and blue. The numeric factories form a chain: HSB and HSL go through fromHueChromaMatch,
 * which like CMYK ends in fromRGBFloat and then fromRGB, where channels are clamped and packed.
 * The HSB setters read the colour back as hue, saturation and brightness, swap one of them and
 * rebuild. The last part offers these operations to scripts, with colours passed as integers.
 */
#include "flixel/util/FlxColor.hpp"

#include "core/StringTools.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace flixel::util {

namespace {

int clampByte(int v) {
    return std::clamp(v, 0, 255);
}

// floor(v * 255 + 0.5), clamped; NaN counts as 0.
int floatToByte(double v) {
    // Both tests come before the cast, so it never sees NaN, an infinity or a huge number, for
    // which converting to int is undefined. In between, values are rounded: 0.5 gives 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<int>(std::floor(v * 255 + 0.5));
}

// Returns -1 for anything that is not a hex digit, which fromString takes as a parse failure.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    FlxColor color;
};
// Names must be in upper case here, because fromString raises only the input's letters before
// comparing.
constexpr Named colorNames[] = {
    {"TRANSPARENT", FlxColor::TRANSPARENT},
    {"WHITE", FlxColor::WHITE},
    {"GRAY", FlxColor::GRAY},
    {"BLACK", FlxColor::BLACK},
    {"GREEN", FlxColor::GREEN},
    {"LIME", FlxColor::LIME},
    {"YELLOW", FlxColor::YELLOW},
    {"ORANGE", FlxColor::ORANGE},
    {"RED", FlxColor::RED},
    {"PURPLE", FlxColor::PURPLE},
    {"BLUE", FlxColor::BLUE},
    {"BROWN", FlxColor::BROWN},
    {"PINK", FlxColor::PINK},
    {"MAGENTA", FlxColor::MAGENTA},
    {"CYAN", FlxColor::CYAN},
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string hex2(int v) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[(v >> 4) & 0xF], digits[v & 0xF]};
}

} // namespace

FlxColor FlxColor::fromRGB(int red, int green, int blue, int alpha) {
    // Clamping first keeps an oversized channel from spilling into its neighbours, and the
    // unsigned casts let alpha reach the top bit without signed overflow. Red 255, green 128, blue
    // 0 and alpha 255 pack to 0xFFFF8000.
    const std::uint32_t v = (std::uint32_t(clampByte(alpha)) << 24) | (std::uint32_t(clampByte(red)) << 16) |
                            (std::uint32_t(clampByte(green)) << 8) | std::uint32_t(clampByte(blue));
    return FlxColor(v);
}

FlxColor FlxColor::fromRGBFloat(double red, double green, double blue, double alpha) {
    return fromRGB(floatToByte(red), floatToByte(green), floatToByte(blue), floatToByte(alpha));
}

FlxColor FlxColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    // Each ink removes its share of one channel and black scales down what is left: cyan 1 with
    // black 0.5 gives red 0, green 128 and blue 128.
    return fromRGBFloat((1 - cyan) * (1 - black), (1 - magenta) * (1 - black), (1 - yellow) * (1 - black),
                        alpha);
}

// Shared last step of HSB and HSL. The hue circle is cut into six sectors of 60 degrees; in each,
// one channel is at the top, one at the bottom (match) and one moves between them. Hue 210 with
// chroma 1 and match 0 is sector 3.5, so mid is 0.5 and the colour is 0, 128, 255.
FlxColor FlxColor::fromHueChromaMatch(double hue, double chroma, double match, double alpha) {
    // fmod of an infinity is NaN, which could not be cast to a sector number below.
    if (!std::isfinite(hue)) hue = 0;
    hue = std::fmod(hue, 360.0);
    // fmod keeps the sign of its input, so -30 needs a full turn added to become 330.
    if (hue < 0) hue += 360.0;
    const double sector = hue / 60.0;
    const double mid = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1)) + match;
    const double top = chroma + match;
    switch (static_cast<int>(sector)) {
    case 0:
        return fromRGBFloat(top, mid, match, alpha);
    case 1:
        return fromRGBFloat(mid, top, match, alpha);
    case 2:
        return fromRGBFloat(match, top, mid, alpha);
    case 3:
        return fromRGBFloat(match, mid, top, alpha);
    case 4:
        return fromRGBFloat(mid, match, top, alpha);
    // Also takes sector 6, which occurs when a tiny negative hue plus 360 rounds to exactly 360.
    // There mid equals match, so the result is the same as for hue 0.
    default:
        return fromRGBFloat(top, match, mid, alpha);
    }
}

FlxColor FlxColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
    // Brightness is the largest channel and chroma the gap to the smallest: saturation 0.5 at
    // brightness 0.8 spreads the channels from 0.4 to 0.8.
    const double chroma = brightness * saturation;
    return fromHueChromaMatch(hue, chroma, brightness - chroma, alpha);
}

FlxColor FlxColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
    // Chroma is greatest at lightness 0.5 and falls to 0 at black and white. Lightness 0.75 with
    // full saturation gives a chroma of 0.5 and channels from 0.5 to 1.
    const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    return fromHueChromaMatch(hue, chroma, lightness - chroma / 2, alpha);
}

// Accepts six or eight hex digits after 0x or #, or one of the listed names in any letter case,
// with blanks around it ignored. Eight digits start with alpha. Anything else gives nullopt, so
// callers can tell a bad string from a real colour.
std::optional<FlxColor> FlxColor::fromString(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    std::string_view digits;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        digits = text.substr(2);
    else if (!text.empty() && text[0] == '#')
        digits = text.substr(1);
    // A bare prefix leaves digits empty and falls through to the names, where nothing matches it.
    // Short forms such as #FFF are refused by the length test.
    if (!digits.empty()) {
        if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : digits) {
            const int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            v = (v << 4) | std::uint32_t(d);
        }
        // Six digits carry no alpha and are made opaque: #FF8000 becomes 0xFFFF8000.
        if (digits.size() == 6) v |= 0xFF000000u;
        return FlxColor(v);
    }

    for (const Named& n : colorNames) {
        const std::string_view name = n.name;
        // Equal length is checked first, as the loop indexes both strings with one counter.
        if (name.size() != text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(text[i])) == name[i];
        if (same) return n.color;
    }
    return std::nullopt;
}

// Mixes the four channels separately, alpha included. The factor is not limited to 0 to 1: beyond
// that the line is continued and fromRGB clamps the channels.
FlxColor FlxColor::interpolate(FlxColor from, FlxColor to, double factor) {
    auto mix = [factor](int a, int b) {
        const double v = (b - a) * factor + a;
        // Turns NaN and values too large for an int into 0 before the cast.
        if (!(v > -1e9 && v < 1e9)) return 0;
        // Halfway from 0 to 255 gives 127 here, whereas the float setters would round to 128.
        return static_cast<int>(v); // truncated, as colour tweens have always done
    };
    return fromRGB(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                   mix(from.alpha(), to.alpha()));
}

FlxColor& FlxColor::setRed(int v) {
    // The mask clears the red byte and the clamped value is put in its place, leaving the other
    // channels as they are. The green, blue and alpha setters do the same with their own bytes,
    // and each returns the colour so that calls can be chained.
    value = static_cast<std::int32_t>((argb() & 0xFF00FFFFu) | (std::uint32_t(clampByte(v)) << 16));
    return *this;
}
FlxColor& FlxColor::setGreen(int v) {
    value = static_cast<std::int32_t>((argb() & 0xFFFF00FFu) | (std::uint32_t(clampByte(v)) << 8));
    return *this;
}
FlxColor& FlxColor::setBlue(int v) {
    value = static_cast<std::int32_t>((argb() & 0xFFFFFF00u) | std::uint32_t(clampByte(v)));
    return *this;
}
FlxColor& FlxColor::setAlpha(int v) {
    value = static_cast<std::int32_t>((argb() & 0x00FFFFFFu) | (std::uint32_t(clampByte(v)) << 24));
    return *this;
}
FlxColor& FlxColor::setRedFloat(double v) {
    return setRed(floatToByte(v));
}
FlxColor& FlxColor::setGreenFloat(double v) {
    return setGreen(floatToByte(v));
}
FlxColor& FlxColor::setBlueFloat(double v) {
    return setBlue(floatToByte(v));
}
FlxColor& FlxColor::setAlphaFloat(double v) {
    return setAlpha(floatToByte(v));
}

// Finds the hue as an angle from the channel differences: pure green gives 120, and pure blue
// gives -120, moved up to 240. Greys have no differences, so both arguments are 0 and the hue is
// 0.
double FlxColor::hue() const {
    const double r = redFloat(), g = greenFloat(), b = blueFloat();
    const double rad = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
    double h = rad != 0 ? rad * 180.0 / M_PI : 0.0;
    return h < 0 ? h + 360.0 : h;
}

double FlxColor::brightness() const {
    return std::max({redFloat(), greenFloat(), blueFloat()});
}

double FlxColor::saturation() const {
    const double mx = brightness();
    // Black would otherwise divide 0 by 0.
    if (mx == 0) return 0;
    const double mn = std::min({redFloat(), greenFloat(), blueFloat()});
    return (mx - mn) / mx;
}

double FlxColor::lightness() const {
    const double mx = brightness();
    const double mn = std::min({redFloat(), greenFloat(), blueFloat()});
    return (mx + mn) / 2;
}

// The rebuild is not given the alpha, so it is saved first and put back afterwards; the next two
// setters do the same. A grey has saturation 0, so a new hue does not change it.
FlxColor& FlxColor::setHue(double v) {
    const int a = alpha();
    *this = fromHSB(v, saturation(), brightness());
    return setAlpha(a);
}
// A grey reads as hue 0, so giving it saturation tints it red.
FlxColor& FlxColor::setSaturation(double v) {
    const int a = alpha();
    *this = fromHSB(hue(), v, brightness());
    return setAlpha(a);
}
// Black reads as saturation 0, so raising its brightness gives a grey.
FlxColor& FlxColor::setBrightness(double v) {
    const int a = alpha();
    *this = fromHSB(hue(), saturation(), v);
    return setAlpha(a);
}

// Alpha comes first, the order fromString expects, so the text with prefix and alpha parses back
// to the same colour. Without alpha it would parse back as opaque.
std::string FlxColor::toHexString(bool withAlpha, bool prefix) const {
    std::string out = prefix ? "0x" : "";
    if (withAlpha) out += hex2(alpha());
    out += hex2(red());
    out += hex2(green());
    out += hex2(blue());
    return out;
}

std::string FlxColor::toWebString() const {
    return "#" + toHexString(false, false);
}

FlxColor FlxColor::getDarkened(double factor) const {
    factor = std::clamp(factor, 0.0, 1.0);
    FlxColor c = *this;
    c.setRedFloat(redFloat() * (1 - factor))
        .setGreenFloat(greenFloat() * (1 - factor))
        .setBlueFloat(blueFloat() * (1 - factor));
    return c;
}

// Closes a share of each channel's gap to full: 200 lightened by 0.2 gains a fifth of 55 and
// becomes 211.
FlxColor FlxColor::getLightened(double factor) const {
    factor = std::clamp(factor, 0.0, 1.0);
    FlxColor c = *this;
    c.setRedFloat(redFloat() + (1 - redFloat()) * factor)
        .setGreenFloat(greenFloat() + (1 - greenFloat()) * factor)
        .setBlueFloat(blueFloat() + (1 - blueFloat()) * factor);
    return c;
}

FlxColor FlxColor::getInverted() const {
    // Alpha is kept, so inverting twice gives the first colour back.
    return fromRGB(255 - red(), 255 - green(), 255 - blue(), alpha());
}

} // namespace flixel::util

namespace {
// The class's statics as scripts see them; colours travel as Ints.
struct FlxColorStatics : core::Object {};
using flixel::util::FlxColor;

// Scripts receive null for a string that could not be parsed.
core::Value colorOrNull(std::optional<FlxColor> c) {
    return c ? core::Value(c->value) : core::Value();
}
} // namespace

REFLECT(FlxColorStatics, "flixel.util.FlxColor")
    .constant("TRANSPARENT", FlxColor::TRANSPARENT.value)
    .constant("WHITE", FlxColor::WHITE.value)
    .constant("GRAY", FlxColor::GRAY.value)
    .constant("BLACK", FlxColor::BLACK.value)
    .constant("GREEN", FlxColor::GREEN.value)
    .constant("LIME", FlxColor::LIME.value)
    .constant("YELLOW", FlxColor::YELLOW.value)
    .constant("ORANGE", FlxColor::ORANGE.value)
    .constant("RED", FlxColor::RED.value)
    .constant("PURPLE", FlxColor::PURPLE.value)
    .constant("BLUE", FlxColor::BLUE.value)
    .constant("BROWN", FlxColor::BROWN.value)
    .constant("PINK", FlxColor::PINK.value)
    .constant("MAGENTA", FlxColor::MAGENTA.value)
    .constant("CYAN", FlxColor::CYAN.value)
    .staticMethod("fromRGB",
                  [](core::Args a) {
                      // A missing or null argument takes the fallback, so a script may leave out
                      // alpha and get an opaque colour. The float versions below follow the same
                      // rule, with 1 as full alpha.
                      auto arg = [&](std::size_t i, int fallback) {
                          return i < a.size() && !a[i].isNull() ? a[i].toInt() : fallback;
                      };
                      return FlxColor::fromRGB(arg(0, 0), arg(1, 0), arg(2, 0), arg(3, 255)).value;
                  })
    .staticMethod("fromRGBFloat",
                  [](core::Args a) {
                      auto arg = [&](std::size_t i, double fallback) {
                          return i < a.size() && !a[i].isNull() ? a[i].toFloat() : fallback;
                      };
                      return FlxColor::fromRGBFloat(arg(0, 0), arg(1, 0), arg(2, 0), arg(3, 1)).value;
                  })
    .staticMethod("fromInt", [](FlxColor c) { return c.value; })
    .staticMethod("fromCMYK",
                  [](core::Args a) {
                      auto arg = [&](std::size_t i, double fallback) {
                          return i < a.size() && !a[i].isNull() ? a[i].toFloat() : fallback;
                      };
                      // Alpha is the fifth argument here, after the four inks.
                      return FlxColor::fromCMYK(arg(0, 0), arg(1, 0), arg(2, 0), arg(3, 0), arg(4, 1)).value;
                  })
    .staticMethod("fromHSB",
                  [](core::Args a) {
                      auto arg = [&](std::size_t i, double fallback) {
                          return i < a.size() && !a[i].isNull() ? a[i].toFloat() : fallback;
                      };
                      return FlxColor::fromHSB(arg(0, 0), arg(1, 0), arg(2, 0), arg(3, 1)).value;
                  })
    .staticMethod("fromHSL",
                  [](core::Args a) {
                      auto arg = [&](std::size_t i, double fallback) {
                          return i < a.size() && !a[i].isNull() ? a[i].toFloat() : fallback;
                      };
                      return FlxColor::fromHSL(arg(0, 0), arg(1, 0), arg(2, 0), arg(3, 1)).value;
                  })
    .staticMethod("fromString", [](const std::string& s) { return colorOrNull(FlxColor::fromString(s)); })
    .staticMethod("interpolate",
                  [](core::Args a) {
                      FlxColor from = a.size() > 0 ? core::Convert<FlxColor>::from(a[0]) : FlxColor();
                      FlxColor to = a.size() > 1 ? core::Convert<FlxColor>::from(a[1]) : FlxColor();
                      // Without a factor the result lies midway between the two colours.
                      double f = a.size() > 2 && !a[2].isNull() ? a[2].toFloat() : 0.5;
                      return FlxColor::interpolate(from, to, f).value;
                  })
    .staticMethod("toHexString",
                  [](core::Args a) {
                      FlxColor c = a.size() > 0 ? core::Convert<FlxColor>::from(a[0]) : FlxColor();
                      // Alpha and prefix are both on unless the script passes a false value; null
                      // counts as left out.
                      bool alpha = a.size() > 1 && !a[1].isNull() ? a[1].truthy() : true;
                      bool prefix = a.size() > 2 && !a[2].isNull() ? a[2].truthy() : true;
                      return c.toHexString(alpha, prefix);
                  })
    .staticMethod("toWebString", [](FlxColor c) { return c.toWebString(); })
    .staticMethod("getRed", [](FlxColor c) { return c.red(); })
    .staticMethod("getGreen", [](FlxColor c) { return c.green(); })
    .staticMethod("getBlue", [](FlxColor c) { return c.blue(); })
    .staticMethod("getAlpha", [](FlxColor c) { return c.alpha(); })
    .staticMethod("getHue", [](FlxColor c) { return c.hue(); })
    .staticMethod("getSaturation", [](FlxColor c) { return c.saturation(); })
    .staticMethod("getBrightness", [](FlxColor c) { return c.brightness(); })
    .staticMethod("getLightness", [](FlxColor c) { return c.lightness(); });
