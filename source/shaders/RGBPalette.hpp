#pragma once

#include "core/Object.hpp"
#include "flixel/util/FlxColor.hpp"
#include "shaders/RGBPaletteShader.hpp"

namespace shaders {

// One palette: three mask colours and a strength, mirrored into the shader it owns.
class RGBPalette : public core::Object {
  public:
    using FlxColor = flixel::util::FlxColor;

    RGBPalette();

    core::Ref<RGBPaletteShader> shader;

    FlxColor get_r() const { return r_; }
    FlxColor get_g() const { return g_; }
    FlxColor get_b() const { return b_; }
    double get_mult() const { return mult_; }
    FlxColor set_r(FlxColor color);
    FlxColor set_g(FlxColor color);
    FlxColor set_b(FlxColor color);
    // Clamped to 0..1.
    double set_mult(double value);

    // The values as the shader holds them.
    PaletteValues values() const;

  private:
    void writeColor(int uniform, FlxColor color);

    FlxColor r_ = 0xFFFF0000;
    FlxColor g_ = 0xFF00FF00;
    FlxColor b_ = 0xFF0000FF;
    double mult_ = 1.0;
};

} // namespace shaders
