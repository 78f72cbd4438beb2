#pragma once

#include "shaders/ColorSwapShader.hpp"

namespace shaders {

// The title screen's colour shift: holds one shader (shared by every sprite that takes it) and
// writes hue, saturation and brightness into it.
class ColorSwap : public core::Object {
  public:
    ColorSwap();

    core::Ref<ColorSwapShader> shader;

    double get_hue() const { return hue_; }
    double set_hue(double value);
    double get_saturation() const { return saturation_; }
    double set_saturation(double value);
    double get_brightness() const { return brightness_; }
    double set_brightness(double value);

  private:
    void write(int component, double value);
    double hue_ = 0;
    double saturation_ = 0;
    double brightness_ = 0;
};

} // namespace shaders
