#include "shaders/RGBPaletteShader.hpp"

#include "core/Reflect.hpp"

#include <algorithm>

namespace shaders {

namespace {
// Keep in step with RGBPaletteShader::apply.
const std::string kFragment = R"(#pragma header
uniform vec3 r;
uniform vec3 g;
uniform vec3 b;
uniform float mult;

vec4 paletteColor(sampler2D image, vec2 coord) {
    vec4 color = flixel_texture2D(image, coord);
    if (!hasTransform || color.a == 0.0 || mult == 0.0) return color;
    vec4 tint = vec4(min(color.r * r + color.g * g + color.b * b, vec3(1.0)), color.a);
    color = mix(color, tint, mult);
    if (color.a > 0.0) return color;
    return vec4(0.0, 0.0, 0.0, 0.0);
}

void main() {
    gl_FragColor = paletteColor(bitmap, openfl_TextureCoordv);
}
)";
} // namespace

RGBPaletteShader::RGBPaletteShader() {
    setSources(kFragment, "", {"r", "g", "b", "mult"});
}

const std::string& RGBPaletteShader::fragmentSource() {
    return kFragment;
}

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

Texel RGBPaletteShader::sample(const Texel& t, double alpha) {
    if (t.a == 0) return {};
    return {t.r * t.a * alpha, t.g * t.a * alpha, t.b * t.a * alpha, t.a * alpha};
}

void RGBPaletteShader::toVec3(flixel::util::FlxColor color, double (&out)[3]) {
    out[0] = color.redFloat();
    out[1] = color.greenFloat();
    out[2] = color.blueFloat();
}

REFLECT(shaders::RGBPaletteShader, "shaders.RGBPaletteShader", flixel::system::FlxShader).ctor<>();

} // namespace shaders
