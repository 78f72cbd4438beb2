#pragma once

#include "core/Object.hpp"
#include "shaders/RGBPaletteShader.hpp"

namespace shaders {
class RGBPalette;
}

namespace objects {

// The splash's colour shader: the note palette's recolouring, plus a snap of the texture
// coordinate to blocks of `uBlocksize` texels so pixel-art stages show coarse pixels. Uniforms
// `r`, `g`, `b`, `mult` and `uBlocksize` travel with each drawn quad.
class PixelSplashShader : public flixel::system::FlxShader {
  public:
    PixelSplashShader();

    static const std::string& fragmentSource();

    // The coordinate (0..1 across `textureSize` texels) that a fragment at `coord` samples.
    static double snap(double coord, double textureSize, double blockSize);
    // The fragment function on the CPU, given what the standard sampling returned at the
    // snapped coordinate and the sprite's alpha.
    static shaders::Texel apply(const shaders::Texel& sample, const shaders::PaletteValues& values,
                                double alpha, bool hasTransform = true);
};

// A splash's own shader, with its colours copied from a palette at each set-up.
class PixelSplashShaderRef : public core::Object {
  public:
    PixelSplashShaderRef();

    core::Ref<PixelSplashShader> shader;

    // The palette's colours and strength; without one, strength 0 (drawn untinted).
    void copyValues(const shaders::RGBPalette* palette);

    shaders::PaletteValues values() const;
    double blockSize() const;
};

} // namespace objects
