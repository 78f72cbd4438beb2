/*
 * Holds three palette colours and a strength, and writes each change straight into the uniforms of
 * its own shader's program. Whatever shares that shader sees the change as well. Uniforms are
 * addressed by index, so the constants here must match the name order the shader registers.
 */
#include "shaders/RGBPalette.hpp"

#include "core/Reflect.hpp"
#include "platform/graphics/ShaderProgram.hpp"

#include <algorithm>

namespace shaders {

namespace {
// Uniform order of the palette shader's source.
constexpr int kR = 0, kG = 1, kB = 2, kMult = 3;
} // namespace

// Sends the member defaults through the setters, so the uniforms agree with the fields from the
// start.
RGBPalette::RGBPalette() : shader(core::make<RGBPaletteShader>()) {
    set_r(r_);
    set_g(g_);
    set_b(b_);
    set_mult(mult_);
}

// Stores the channels as floats and leaves alpha out. The dirty mark must follow each write, as
// the values are changed in place.
void RGBPalette::writeColor(int uniform, FlxColor color) {
    platform::Uniform& u = shader->program()->mutableUniforms()[uniform];
    u.floats[0] = float(color.redFloat());
    u.floats[1] = float(color.greenFloat());
    u.floats[2] = float(color.blueFloat());
    u.dirty = true;
}

RGBPalette::FlxColor RGBPalette::set_r(FlxColor color) {
    r_ = color;
    writeColor(kR, color);
    return color;
}

RGBPalette::FlxColor RGBPalette::set_g(FlxColor color) {
    g_ = color;
    writeColor(kG, color);
    return color;
}

RGBPalette::FlxColor RGBPalette::set_b(FlxColor color) {
    b_ = color;
    writeColor(kB, color);
    return color;
}

double RGBPalette::set_mult(double value) {
    // The clamped number is stored and returned, so 1.5 comes back as 1.
    mult_ = std::clamp(value, 0.0, 1.0);
    platform::Uniform& u = shader->program()->mutableUniforms()[kMult];
    u.floats[0] = float(mult_);
    u.dirty = true;
    return mult_;
}

PaletteValues RGBPalette::values() const {
    return RGBPaletteShader::valuesOf(*shader->program());
}

REFLECT(shaders::RGBPalette, "shaders.RGBPalette")
    .ctor<>()
    .field("shader", &RGBPalette::shader)
    .property("r", &RGBPalette::get_r, &RGBPalette::set_r)
    .property("g", &RGBPalette::get_g, &RGBPalette::set_g)
    .property("b", &RGBPalette::get_b, &RGBPalette::set_b)
    .property("mult", &RGBPalette::get_mult, &RGBPalette::set_mult)
    .method("set_r", &RGBPalette::set_r)
    .method("set_g", &RGBPalette::set_g)
    .method("set_b", &RGBPalette::set_b)
    .method("set_mult", &RGBPalette::set_mult);

} // namespace shaders
