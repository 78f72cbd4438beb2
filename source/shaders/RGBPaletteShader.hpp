#pragma once

#include "flixel/system/FlxShader.hpp"
#include "flixel/util/FlxColor.hpp"

namespace platform {
class ShaderProgram;
}

namespace shaders {

// A colour in 0..1 per channel; texels as the standard sampling returns them (premultiplied).
struct Texel {
    double r = 0, g = 0, b = 0, a = 0;
};

// The three mask colours and the strength, as the palette shader's uniforms hold them.
struct PaletteValues {
    double r[3] = {1, 0, 0};
    double g[3] = {0, 1, 0};
    double b[3] = {0, 0, 1};
    double mult = 1;
};

// Recolours mask art: each texel's red, green and blue channels weight three palette colours.
// Its uniforms are `r`, `g`, `b` (vec3) and `mult` (float); they travel with each drawn quad,
// so sprites of any lane batch together.
class RGBPaletteShader : public flixel::system::FlxShader {
  public:
    RGBPaletteShader();

    static const std::string& fragmentSource();
    // The uniforms `r`, `g`, `b`, `mult` and `vec4 applyPalette(vec4 sample)` (the recolouring of
    // an opaque-enough sample), for shaders that build on the palette.
    static const std::string& paletteFunction();
    // The values of a program whose first uniforms are `r`, `g`, `b` and `mult`, in that order.
    static PaletteValues valuesOf(const platform::ShaderProgram& program);

    // The fragment function on the CPU (tests and pixel checks compare against it).
    static Texel apply(const Texel& sample, const PaletteValues& values, bool hasTransform = true);
    // What the standard sampling returns for a straight-alpha texel drawn at `alpha` with no
    // colour transform: the texel premultiplied, then scaled by the alpha.
    static Texel sample(const Texel& straight, double alpha = 1);
};

} // namespace shaders
