/*
 * Keeps hue, saturation and brightness as plain numbers and copies each into one slot of the
 * shader's uTime vector. The constructor sets all slots to zero and the outline off, so a new
 * object leaves colours unshifted.
 */
#include "shaders/ColorSwap.hpp"

#include "core/Reflect.hpp"

namespace shaders {

ColorSwap::ColorSwap() : shader(core::make<ColorSwapShader>()) {
    shader->setParameter("uTime", core::Value::array({0.0, 0.0, 0.0}));
    shader->setParameter("awesomeOutline", false);
}

// Reads the whole vector back and changes one slot, so the other two keep their values. A vector
// with fewer than three entries is replaced by zeros first, which makes slots 0 to 2 valid.
void ColorSwap::write(int component, double value) {
    core::Value values = shader->getParameter("uTime");
    if (values.length() < 3) values = core::Value::array({0.0, 0.0, 0.0});
    values.setAt(component, value);
    shader->setParameter("uTime", values);
}

double ColorSwap::set_hue(double value) {
    hue_ = value;
    write(0, value);
    return value;
}

double ColorSwap::set_saturation(double value) {
    saturation_ = value;
    write(1, value);
    return value;
}

double ColorSwap::set_brightness(double value) {
    brightness_ = value;
    write(2, value);
    return value;
}

} // namespace shaders

using shaders::ColorSwap;

REFLECT(ColorSwap, "shaders.ColorSwap")
    .ctor<>()
    .field("shader", &ColorSwap::shader, core::ReadOnly)
    .property("hue", &ColorSwap::get_hue, &ColorSwap::set_hue)
    .property("saturation", &ColorSwap::get_saturation, &ColorSwap::set_saturation)
    .property("brightness", &ColorSwap::get_brightness, &ColorSwap::set_brightness)
    .method("set_hue", &ColorSwap::set_hue)
    .method("set_saturation", &ColorSwap::set_saturation)
    .method("set_brightness", &ColorSwap::set_brightness);
