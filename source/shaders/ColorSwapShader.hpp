#pragma once

#include "flixel/system/FlxShader.hpp"

#include <functional>

namespace shaders {

// Shifts hue, saturation and brightness of what it draws (`uTime` = hue turns, saturation
// shift, brightness change) and can ring opaque shapes with a white outline.
class ColorSwapShader : public flixel::system::FlxGraphicsShader {
  public:
    ColorSwapShader();

    struct Rgba {
        double r = 0, g = 0, b = 0, a = 0;
    };
    // The texel at (x, y) as the sprite samples it; outside the image it is transparent.
    using Sampler = std::function<Rgba(int x, int y)>;

    // What the fragment stage computes for texel (x, y), on the CPU, so the colour rules
    // can be checked without a display.
    static Rgba shade(const Sampler& texel, int x, int y, double hue, double saturation, double brightness,
                      bool awesomeOutline);
    // One colour shifted (steps 2 to 5 of the fragment).
    static Rgba shift(Rgba color, double hue, double saturation, double brightness);

    static const char* fragmentSource();
};

} // namespace shaders
