#pragma once

#include "flixel/FlxSprite.hpp"

#include <string>

namespace objects {

// The animated tick box beside a true/false option row. It follows the row's text and shows
// whatever value its owner last set, ticking or unticking on a change.
class CheckboxThingie : public flixel::FlxSprite {
  public:
    CheckboxThingie(double x = 0, double y = 0, bool checked = false);

    core::Ref<flixel::FlxSprite> sprTracker;
    bool copyAlpha = true;
    double offsetX = 0;
    double offsetY = 0;

    bool get_daValue() const { return daValue_; }
    bool set_daValue(bool check);
    // Turns a finished tick or untick into its resting look.
    void animationFinished(const std::string& name);
    void update(float elapsed) override;

  private:
    void show(const std::string& name, double offsetX, double offsetY);
    bool daValue_ = false;
};

} // namespace objects
