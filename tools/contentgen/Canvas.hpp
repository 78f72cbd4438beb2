#pragma once

#include "Paint.hpp"
#include "Shape.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace contentgen {

// Coverage 0..1 per pixel (rendered text, for one): drawn through a Paint at an offset.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> coverage;
    float at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
    // Widened by `radius` pixels (a disc), for outlines around lettering.
    Mask dilated(float radius) const;
};

// An RGBA drawing surface. Everything is composited "source over" with straight alpha, and
// written as 8-bit PNG.
class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height, Color fill = {});

    int width() const { return w; }
    int height() const { return h; }

    void clear(Color c);
    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    void fill(const Shape& shape, Color c) { fill(shape, Paint::solid(c)); }
    // A shape with an outline of `outlineWidth` pixels outside its edge.
    void fillOutlined(const Shape& shape, const Paint& paint, Color outline, float outlineWidth);
    void stroke(const Shape& shape, float width, Color c) { fill(shape.ring(width), Paint::solid(c)); }
    void fillMask(const Mask& mask, int x, int y, const Paint& paint, float opacity = 1.0f);
    void draw(const Canvas& src, int x, int y, float opacity = 1.0f);
    // Replaces pixels without blending (used when assembling sheets).
    void blit(const Canvas& src, int x, int y);
    // Multiplies every channel (not alpha) by the colour: a tinted copy of monochrome art.
    Canvas tinted(Color c) const;
    Canvas flippedX() const;

    Color pixel(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    void setPixel(int x, int y, Color c) { px[static_cast<std::size_t>(y) * w + x] = c; }
    void blendPixel(int x, int y, Color c, float coverage);

    // The smallest rectangle holding every pixel with alpha above zero (after 8-bit rounding);
    // an empty canvas gives a 0x0 rectangle at the origin.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Rect opaqueBounds() const;
    Canvas cropped(const Rect& r) const;

    std::vector<std::uint8_t> rgba8() const;
    std::vector<std::uint8_t> encodePng() const;
    bool savePng(const std::filesystem::path& path) const;

  private:
    int w = 0, h = 0;
    std::vector<Color> px;
};

} // namespace contentgen
