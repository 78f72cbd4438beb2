#pragma once

#include "core/Object.hpp"
#include "shaders/RGBPalette.hpp"

namespace flixel {
class FlxSprite;
}

namespace shaders {

// A sprite's handle on a palette. It shares the palette it was made with (a lane's) until one of
// its colours or its strength is set to something else; then it makes a private copy once and
// writes there from then on.
class RGBShaderReference : public core::Object {
  public:
    using FlxColor = flixel::util::FlxColor;

    RGBShaderReference(flixel::FlxSprite* owner, const core::Ref<RGBPalette>& palette);

    FlxColor get_r() const { return r_; }
    FlxColor get_g() const { return g_; }
    FlxColor get_b() const { return b_; }
    double get_mult() const { return mult_; }
    bool get_enabled() const { return enabled_; }
    FlxColor set_r(FlxColor color);
    FlxColor set_g(FlxColor color);
    FlxColor set_b(FlxColor color);
    double set_mult(double value);
    // Switches the owner between the palette's shader and none.
    bool set_enabled(bool flag);

    core::Ref<RGBPalette> parent;
    core::WeakRef<flixel::FlxSprite> _owner;
    core::Ref<RGBPalette> _original;
    bool allowNew = true;

    void cloneOriginal();

  private:
    FlxColor r_, g_, b_;
    double mult_ = 1;
    bool enabled_ = true;
};

} // namespace shaders
