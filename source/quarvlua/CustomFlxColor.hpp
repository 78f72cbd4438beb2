#pragma once

#include <cstdint>
#include <string_view>

namespace quarvlua {

// The colour class HScript scripts know as FlxColor: named colours and constructors that give
// plain 32-bit ARGB integers. The named colours are writable, and a change is seen by every script.
class CustomFlxColor {
  public:
    static std::int32_t TRANSPARENT, WHITE, GRAY, BLACK, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE,
        BROWN, PINK, MAGENTA, CYAN;

    static std::int32_t fromInt(std::int32_t value) { return value; }
    // Channels clamped to 0..255.
    static std::int32_t fromRGB(int red, int green, int blue, int alpha = 255);
    // Channels 0..1, each times 255, rounded half up and clamped.
    static std::int32_t fromRGBFloat(double red, double green, double blue, double alpha = 1);
    static std::int32_t fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    // A hue of -60 degrees or below (after taking it modulo 360) gives 0.
    static std::int32_t fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    static std::int32_t fromHSL(double hue, double saturation, double lightness, double alpha = 1);
    // "#RRGGBB", "0xAARRGGBB" and the like, or a colour name in any case; 0 for anything else.
    static std::int32_t fromString(std::string_view text);

    // The named colours back to their first values (tests).
    static void resetForTests();
};

} // namespace quarvlua
