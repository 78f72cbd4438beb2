/*
 * Tints a splash from a note palette and samples its texture in coarse blocks. PixelSplashShader
 * holds the GLSL source and the same calculation for the CPU, while PixelSplashShaderRef owns one
 * such shader, gives its uniforms their first values and refills colours and strength through
 * copyValues. Uniforms are reached by position, so the names passed to setSources must keep the
 * order of the index constants.
 */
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
// Keep in step with PixelSplashShader::apply. The palette's uniforms come first.
const std::string& fragment() {
    static const std::string source = "#pragma header\n" + shaders::RGBPaletteShader::paletteFunction() + R"(
uniform vec2 uBlocksize;

void main() {
    vec2 blocks = openfl_TextureSize / uBlocksize;
    vec4 color = flixel_texture2D(bitmap, floor(openfl_TextureCoordv * blocks) / blocks);
    if (!hasTransform)
        gl_FragColor = color;
    else if (color.a == 0.0 || mult == 0.0)
        gl_FragColor = color * openfl_Alphav;
    else
        gl_FragColor = applyPalette(color);
}
)";
    return source;
}

// Uniform order of the source.
constexpr int kR = 0, kG = 1, kB = 2, kMult = 3, kBlock = 4;
} // namespace

PixelSplashShader::PixelSplashShader() {
    setSources(fragment(), "", {"r", "g", "b", "mult", "uBlocksize"});
}

const std::string& PixelSplashShader::fragmentSource() {
    return fragment();
}

double PixelSplashShader::snap(double coord, double textureSize, double blockSize) {
    double blocks = textureSize / blockSize;
    return std::floor(coord * blocks) / blocks;
}

// The cases follow the order of the GLSL main: without a transform even alpha is ignored, and with
// strength 0 only alpha is applied.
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
    // The block size is taken from the stage at construction; copyValues leaves it alone.
    float block = states::PlayState::get_isPixelStage() ? float(states::PlayState::daPixelZoom) : 1.0f;
    u[kBlock].floats[0] = block;
    u[kBlock].floats[1] = block;
    for (auto& uniform : u)
        uniform.dirty = true;
}

void PixelSplashShaderRef::copyValues(const shaders::RGBPalette* palette) {
    auto& u = shader->program()->mutableUniforms();
    if (palette) {
        // The same indices are used on the palette's program, so its first four uniforms must also
        // be the three colours and the strength.
        const auto& from = palette->shader->program()->uniforms();
        for (int i : {kR, kG, kB})
            std::copy_n(from[i].floats.begin(), 3, u[i].floats.begin());
        u[kMult].floats[0] = from[kMult].floats[0];
    } else {
        // The old colours may stay, because strength 0 takes the branch that does not read them.
        u[kMult].floats[0] = 0;
    }
    for (auto& uniform : u)
        uniform.dirty = true;
}

PaletteValues PixelSplashShaderRef::values() const {
    return shaders::RGBPaletteShader::valuesOf(*shader->program());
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
