#pragma once
#include <cstdint>

#include "core/Object.hpp"

namespace openfl::geom {

// A per-channel multiplier and additive offset (offsets in 0..255 units), as
// OpenFL applies it: out = in * multiplier + offset, then clamped.
class ColorTransform : public core::Object {
  public:
    ColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                   double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0, double blueOffset = 0,
                   double alphaOffset = 0)
        : redMultiplier(redMultiplier), greenMultiplier(greenMultiplier), blueMultiplier(blueMultiplier),
          alphaMultiplier(alphaMultiplier), redOffset(redOffset), greenOffset(greenOffset), blueOffset(blueOffset),
          alphaOffset(alphaOffset) {}

    double redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier;
    double redOffset, greenOffset, blueOffset, alphaOffset;

    // The offsets as an RGB colour (the multipliers become 0), as OpenFL's `color`.
    std::uint32_t get_color() const;
    void set_color(std::uint32_t rgb);
    // Applies `second` after this one.
    void concat(const ColorTransform& second);
    void setMultipliers(double r, double g, double b, double a);
    void setOffsets(double r, double g, double b, double a);
    bool hasOffsets() const { return redOffset != 0 || greenOffset != 0 || blueOffset != 0 || alphaOffset != 0; }
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               !hasOffsets();
    }
    // The transform of one straight ARGB pixel.
    std::uint32_t apply(std::uint32_t argb) const;
};

} // namespace openfl::geom
