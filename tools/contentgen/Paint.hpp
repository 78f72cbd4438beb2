#pragma once

#include <cstdint>
#include <vector>

namespace contentgen {

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    // 0xRRGGBB with a separate alpha, the way colours are written in the content tables.
    static Color rgb(std::uint32_t rrggbb, float alpha = 1.0f);
    // 0xAARRGGBB, the way the game writes its colours.
    static Color argb(std::uint32_t aarrggbb);
    static Color grey(float v, float alpha = 1.0f) { return {v, v, v, alpha}; }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color lerp(const Color& to, float t) const;
    Color scaled(float f) const { return {r * f, g * f, b * f, a}; } // darker / lighter, alpha kept
};

// What fills a shape: one colour or a gradient, evaluated per pixel centre.
class Paint {
  public:
    static Paint solid(Color c);
    static Paint linear(float x0, float y0, Color c0, float x1, float y1, Color c1);
    static Paint radial(float cx, float cy, float radius, Color inner, Color outer);
    // Evenly spaced stops along a line (a vertical sky, a rainbow bar).
    static Paint linearStops(float x0, float y0, float x1, float y1, std::vector<Color> stops);

    Color at(float x, float y) const;

  private:
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 1;
    std::vector<Color> stops;
};

} // namespace contentgen
