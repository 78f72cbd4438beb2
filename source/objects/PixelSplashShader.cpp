#include "objects/PixelSplashShader.hpp"

#include "core/Reflect.hpp"
#include "platform/graphics/ShaderProgram.hpp"
#include "shaders/RGBPalette.hpp"
#include "states/PlayState.hpp"

#include <algorithm>
#include <cmath>

namespace objects {

using shaders::PaletteValues;
using shaders::Texel;

namespace {
// Keep in step with PixelSplashShader::apply.
const std::string kFragment = R"(#pragma header
uniform vec3 r;
uniform vec3 g;
uniform vec3 b;
uniform float mult;
uniform vec2 uBlocksize;

vec4 splashColor(sampler2D image, vec2 coord) {
    vec2 blocks = openfl_TextureSize / uBlocksize;
    vec4 color = flixel_texture2D(image, floor(coord * blocks) / blocks);
    if (!hasTransform) return color;
    if (color.a == 0.0 || mult == 0.0) return color * openfl_Alphav;
    vec4 tint = vec4(min(color.r * r + color.g * g + color.b * b, vec3(1.0)), color.a);
    color = mix(color, tint, mult);
    if (color.a > 0.0) return color;
    return vec4(0.0, 0.0, 0.0, 0.0);
}

void main() {
    gl_FragColor = splashColor(bitmap, openfl_TextureCoordv);
}
)";

// Uniform order of the source.
constexpr int kR = 0, kG = 1, kB = 2, kMult = 3, kBlock = 4;
} // namespace

PixelSplashShader::PixelSplashShader() {
    setSources(kFragment, "", {"r", "g", "b", "mult", "uBlocksize"});
}

const std::string& PixelSplashShader::fragmentSource() {
    return kFragment;
}

double PixelSplashShader::snap(double coord, double textureSize, double blockSize) {
    double blocks = textureSize / blockSize;
    return std::floor(coord * blocks) / blocks;
}

Texel PixelSplashShader::apply(const Texel& s, const PaletteValues& p, double alpha, bool hasTransform) {
    if (!hasTransform) return s;
    if (s.a == 0 || p.mult == 0) return {s.r * alpha, s.g * alpha, s.b * alpha, s.a * alpha};
    return shaders::RGBPaletteShader::apply(s, p, true);
}

PixelSplashShaderRef::PixelSplashShaderRef() : shader(core::make<PixelSplashShader>()) {
    auto& u = shader->program()->mutableUniforms();
    for (int i : {kR, kG, kB})
        std::fill(u[i].floats.begin(), u[i].floats.end(), 0.0f);
    u[kMult].floats[0] = 1;
    float block = states::PlayState::get_isPixelStage() ? float(states::PlayState::daPixelZoom) : 1.0f;
    u[kBlock].floats[0] = block;
    u[kBlock].floats[1] = block;
    for (auto& uniform : u)
        uniform.dirty = true;
}

void PixelSplashShaderRef::copyValues(const shaders::RGBPalette* palette) {
    auto& u = shader->program()->mutableUniforms();
    if (palette) {
        const auto& from = palette->shader->program()->uniforms();
        for (int i : {kR, kG, kB})
            std::copy_n(from[i].floats.begin(), 3, u[i].floats.begin());
        u[kMult].floats[0] = from[kMult].floats[0];
    } else {
        u[kMult].floats[0] = 0;
    }
    for (auto& uniform : u)
        uniform.dirty = true;
}

PaletteValues PixelSplashShaderRef::values() const {
    PaletteValues v;
    const auto& u = shader->program()->uniforms();
    for (int i = 0; i < 3; ++i) {
        v.r[i] = u[kR].floats[i];
        v.g[i] = u[kG].floats[i];
        v.b[i] = u[kB].floats[i];
    }
    v.mult = u[kMult].floats[0];
    return v;
}

double PixelSplashShaderRef::blockSize() const {
    return shader->program()->uniforms()[kBlock].floats[0];
}

REFLECT(objects::PixelSplashShader, "objects.PixelSplashShader", flixel::system::FlxShader).ctor<>();

REFLECT(objects::PixelSplashShaderRef, "objects.PixelSplashShaderRef")
    .ctor<>()
    .field("shader", &PixelSplashShaderRef::shader)
    .method("copyValues", [](PixelSplashShaderRef& self, const core::Ref<shaders::RGBPalette>& palette) {
        self.copyValues(palette.get());
    });

} // namespace objects
