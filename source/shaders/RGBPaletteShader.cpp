/*
 * Supplies the palette recolouring as GLSL text and as equal CPU arithmetic. The palette part is a
 * separate string, so other shaders can include it, and the full fragment is built round it.
 */
#include "shaders/RGBPaletteShader.hpp"

#include "core/Reflect.hpp"
#include "platform/graphics/ShaderProgram.hpp"

#include <algorithm>

namespace shaders {

namespace {
// Keep in step with RGBPaletteShader::apply. Function-local, so shaders of other files can build
// on it while statics are made.
const std::string& palette() {
    static const std::string source = R"(uniform vec3 r;
uniform vec3 g;
uniform vec3 b;
uniform float mult;

vec4 applyPalette(vec4 color) {
    vec4 tint = vec4(min(color.r * r + color.g * g + color.b * b, vec3(1.0)), color.a);
    color = mix(color, tint, mult);
    if (color.a > 0.0) return color;
    return vec4(0.0, 0.0, 0.0, 0.0);
}
)";
    return source;
}

const std::string& fragment() {
    static const std::string source = "#pragma header\n" + palette() + R"(
void main() {
    vec4 color = flixel_texture2D(bitmap, openfl_TextureCoordv);
    if (!hasTransform || color.a == 0.0 || mult == 0.0)
        gl_FragColor = color;
    else
        gl_FragColor = applyPalette(color);
}
)";
    return source;
}
} // namespace

RGBPaletteShader::RGBPaletteShader() {
    // This order fixes the uniform indexes that valuesOf() and writers by index rely on.
    setSources(fragment(), "", {"r", "g", "b", "mult"});
}

const std::string& RGBPaletteShader::fragmentSource() {
    return fragment();
}

// Skips the same cases as the fragment's main. With sample (0.5, 0.5, 0, 1), r white and g pure
// red, the tint is (1, 0.5, 0.5); at mult 0.5 the result is (0.75, 0.5, 0.25).
Texel RGBPaletteShader::apply(const Texel& s, const PaletteValues& p, bool hasTransform) {
    if (!hasTransform || s.a == 0 || p.mult == 0) return s;
    double tint[3];
    for (int i = 0; i < 3; ++i)
        tint[i] = std::min(1.0, s.r * p.r[i] + s.g * p.g[i] + s.b * p.b[i]);
    Texel out{s.r + (tint[0] - s.r) * p.mult, s.g + (tint[1] - s.g) * p.mult, s.b + (tint[2] - s.b) * p.mult,
              s.a};
    if (out.a > 0) return out;
    return {};
}

// For example, (1, 0.5, 0, 0.5) drawn at alpha 0.5 gives (0.25, 0.125, 0, 0.25).
Texel RGBPaletteShader::sample(const Texel& t, double alpha) {
    if (t.a == 0) return {};
    return {t.r * t.a * alpha, t.g * t.a * alpha, t.b * t.a * alpha, t.a * alpha};
}

const std::string& RGBPaletteShader::paletteFunction() {
    return palette();
}

// Reads by position and checks neither names nor count, so the program must have at least four
// uniforms.
PaletteValues RGBPaletteShader::valuesOf(const platform::ShaderProgram& program) {
    const auto& u = program.uniforms();
    PaletteValues v;
    for (std::size_t i = 0; i < 3; ++i) {
        v.r[i] = u[0].floats[i];
        v.g[i] = u[1].floats[i];
        v.b[i] = u[2].floats[i];
    }
    v.mult = u[3].floats[0];
    return v;
}

REFLECT(shaders::RGBPaletteShader, "shaders.RGBPaletteShader", flixel::system::FlxShader).ctor<>();

} // namespace shaders
