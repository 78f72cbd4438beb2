/*
 * Builds 32-bit ARGB integers from RGB, CMYK, HSB, HSL or text for scripts, and holds named
 * colours that scripts may overwrite. HSB and HSL are reduced to a chroma and a base, which one
 * shared sector routine turns into channels; CMYK goes through the float RGB route. One table ties
 * each colour's name to its variable and first value, and serves both the reset and the
 * registration. The registration runs at program start, and its wrappers fill in absent arguments
 * before calling the typed functions.
 */
#include "quarvlua/CustomFlxColor.hpp"

#include "core/Reflect.hpp"
#include "flixel/util/FlxColor.hpp"

#include <cmath>

namespace quarvlua {

namespace {
using flixel::util::FlxColor;

// A literal such as 0xFFFFFFFF does not fit a signed 32-bit integer, so it comes in unsigned and
// the cast keeps its bits: white becomes -1.
constexpr std::int32_t argb(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}

// 0.5 gives floor(127.5 + 0.5) = 128. The test is written as a negation so that NaN also gives 0,
// and the upper bound is checked before the cast because converting an out-of-range double to int
// is undefined.
int channel(double v) {
    const double scaled = std::floor(v * 255 + 0.5);
    if (!(scaled > 0)) return 0;
    return scaled >= 255 ? 255 : static_cast<int>(scaled);
}

// The hue sectors keep the hue's sign, so a hue of -60 or below lands in no sector.
std::int32_t fromHue(double hue, double chroma, double base, double alpha) {
    const double h = std::fmod(hue, 360.0) / 60;
    // An infinite or NaN hue comes out of fmod as NaN, which must not reach the integer cast
    // below.
    if (!std::isfinite(h)) return 0;
    // The middle channel climbs and falls between base and top. Hue 30 gives h = 0.5, so with
    // chroma 1 and base 0 mid is 0.5 and the opaque colour is 0xFFFF8000.
    const double mid = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1)) + base;
    const double top = chroma + base;
    double r = 0, g = 0, b = 0;
    // Truncation goes toward zero, so hue -30 (h = -0.5) still uses sector 0; mid is then half the
    // chroma below base, and channel() turns a negative result into 0.
    switch (static_cast<int>(std::trunc(h))) {
    case 0:
        r = top, g = mid, b = base;
        break;
    case 1:
        r = mid, g = top, b = base;
        break;
    case 2:
        r = base, g = top, b = mid;
        break;
    case 3:
        r = base, g = mid, b = top;
        break;
    case 4:
        r = mid, g = base, b = top;
        break;
    case 5:
        r = top, g = base, b = mid;
        break;
    default:
        // The whole colour is 0 here, whatever alpha was asked for.
        return 0;
    }
    return CustomFlxColor::fromRGB(channel(r), channel(g), channel(b), channel(alpha));
}
} // namespace

std::int32_t CustomFlxColor::TRANSPARENT, CustomFlxColor::WHITE, CustomFlxColor::GRAY, CustomFlxColor::BLACK,
    CustomFlxColor::GREEN, CustomFlxColor::LIME, CustomFlxColor::YELLOW, CustomFlxColor::ORANGE,
    CustomFlxColor::RED, CustomFlxColor::PURPLE, CustomFlxColor::BLUE, CustomFlxColor::BROWN,
    CustomFlxColor::PINK, CustomFlxColor::MAGENTA, CustomFlxColor::CYAN;

namespace {
// A new named colour needs a row in the table as well as its static variable; without the row it
// is neither set at start nor visible to scripts.
struct NamedColour {
    const char* name;
    std::int32_t* var;
    std::uint32_t value;
};
// The top byte is alpha. GREEN is the half-strength 0x008000; full green is LIME.
const NamedColour namedColours[] = {
    {"TRANSPARENT", &CustomFlxColor::TRANSPARENT, 0x00000000},
    {"WHITE", &CustomFlxColor::WHITE, 0xFFFFFFFF},
    {"GRAY", &CustomFlxColor::GRAY, 0xFF808080},
    {"BLACK", &CustomFlxColor::BLACK, 0xFF000000},
    {"GREEN", &CustomFlxColor::GREEN, 0xFF008000},
    {"LIME", &CustomFlxColor::LIME, 0xFF00FF00},
    {"YELLOW", &CustomFlxColor::YELLOW, 0xFFFFFF00},
    {"ORANGE", &CustomFlxColor::ORANGE, 0xFFFFA500},
    {"RED", &CustomFlxColor::RED, 0xFFFF0000},
    {"PURPLE", &CustomFlxColor::PURPLE, 0xFF800080},
    {"BLUE", &CustomFlxColor::BLUE, 0xFF0000FF},
    {"BROWN", &CustomFlxColor::BROWN, 0xFF8B4513},
    {"PINK", &CustomFlxColor::PINK, 0xFFFFC0CB},
    {"MAGENTA", &CustomFlxColor::MAGENTA, 0xFFFF00FF},
    {"CYAN", &CustomFlxColor::CYAN, 0xFF00FFFF},
};
} // namespace

// This is also the first fill at program start, so it should depend on nothing but the table.
void CustomFlxColor::resetForTests() {
    for (const NamedColour& c : namedColours)
        *c.var = argb(c.value);
}

namespace {
// The named colours hold their values from program start.
const bool colorsSet = (CustomFlxColor::resetForTests(), true);
} // namespace

std::int32_t CustomFlxColor::fromRGB(int red, int green, int blue, int alpha) {
    return FlxColor::fromRGB(red, green, blue, alpha).value;
}

std::int32_t CustomFlxColor::fromRGBFloat(double red, double green, double blue, double alpha) {
    return fromRGB(channel(red), channel(green), channel(blue), channel(alpha));
}

// Black darkens the three channels alike: cyan 1 and black 0.5 with the rest 0 give 0, 0.5, 0.5,
// which is 0xFF008080.
std::int32_t CustomFlxColor::fromCMYK(double cyan, double magenta, double yellow, double black,
                                      double alpha) {
    return fromRGBFloat((1 - cyan) * (1 - black), (1 - magenta) * (1 - black), (1 - yellow) * (1 - black),
                        alpha);
}

// The base is chosen so that base plus chroma equals the brightness. Hue 0, saturation 0.5 and
// brightness 1 give chroma 0.5 and base 0.5, so the channels are 255, 128, 128.
std::int32_t CustomFlxColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
    const double chroma = brightness * saturation;
    return fromHue(hue, chroma, brightness - chroma, alpha);
}

// Chroma peaks at lightness 0.5 and vanishes at 0 and 1; the base puts the lightness midway
// between the weakest and strongest channel. Lightness 0.75 at full saturation gives chroma 0.5,
// base 0.5 and top 1.
std::int32_t CustomFlxColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
    const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    return fromHue(hue, chroma, lightness - chroma / 2, alpha);
}

std::int32_t CustomFlxColor::fromString(std::string_view text) {
    const std::optional<FlxColor> c = FlxColor::fromString(text);
    // Text that does not parse gives the same 0 as transparent black, so a caller cannot tell the
    // two apart.
    return c ? c->value : 0;
}

} // namespace quarvlua

namespace {
using quarvlua::CustomFlxColor;
using quarvlua::NamedColour;
using quarvlua::namedColours;

// Scripts may leave any number out or pass null: 0, except the alpha, which keeps its default.
struct ColorArgs {
    core::Args a;
    double num(std::size_t i, double fallback = 0) const {
        return i < a.size() && !a[i].isNull() ? a[i].toFloat() : fallback;
    }
    int whole(std::size_t i, int fallback = 0) const {
        return i < a.size() && !a[i].isNull() ? a[i].toInt() : fallback;
    }
};
} // namespace

// Static-only: scripts never make one.
[[maybe_unused]] static const bool customFlxColorRegistered = [] {
    core::ClassBuilder<CustomFlxColor> cls("quarvlua.CustomFlxColor", nullptr);
    // Registering the variable's address, not its value, makes a script's write land in the C++
    // static itself.
    for (const NamedColour& c : namedColours)
        cls.staticField(c.name, c.var);
    cls.staticMethod("fromInt", [](core::Args a) { return ColorArgs{a}.whole(0); })
        .staticMethod("fromRGB",
                      [](core::Args a) {
                          ColorArgs c{a};
                          // Alpha defaults to 255 here because the channels are whole numbers; the
                          // float forms below default to 1.
                          return CustomFlxColor::fromRGB(c.whole(0), c.whole(1), c.whole(2), c.whole(3, 255));
                      })
        .staticMethod("fromRGBFloat",
                      [](core::Args a) {
                          ColorArgs c{a};
                          return CustomFlxColor::fromRGBFloat(c.num(0), c.num(1), c.num(2), c.num(3, 1));
                      })
        .staticMethod("fromCMYK",
                      [](core::Args a) {
                          ColorArgs c{a};
                          // Black takes the fourth place, so alpha is the fifth argument.
                          return CustomFlxColor::fromCMYK(c.num(0), c.num(1), c.num(2), c.num(3),
                                                          c.num(4, 1));
                      })
        .staticMethod("fromHSB",
                      [](core::Args a) {
                          ColorArgs c{a};
                          return CustomFlxColor::fromHSB(c.num(0), c.num(1), c.num(2), c.num(3, 1));
                      })
        .staticMethod("fromHSL",
                      [](core::Args a) {
                          ColorArgs c{a};
                          return CustomFlxColor::fromHSL(c.num(0), c.num(1), c.num(2), c.num(3, 1));
                      })
        .staticMethod("fromString", [](core::Args a) {
            // A non-string argument is not converted; it counts as empty text.
            return CustomFlxColor::fromString(!a.empty() && a[0].isString() ? a[0].asString()
                                                                            : std::string());
        });
    return true;
}();
