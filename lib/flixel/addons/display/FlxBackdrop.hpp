#pragma once
#include "flixel/FlxSprite.hpp"
#include "flixel/util/FlxAxes.hpp"

namespace flixel::addons::display {

// One picture repeated over the view on the chosen axes, moving with the
// sprite's position (velocity, scroll factor) and fading with its alpha.
class FlxBackdrop : public FlxSprite {
  public:
    explicit FlxBackdrop(const std::string& graphic = "", util::FlxAxes repeatAxes = util::FlxAxes::XY,
                         double spacingX = 0, double spacingY = 0);
    FlxBackdrop(const core::Ref<FlxGraphic>& graphic, util::FlxAxes repeatAxes = util::FlxAxes::XY,
                double spacingX = 0, double spacingY = 0);

    util::FlxAxes repeatAxes = util::FlxAxes::XY;
    core::Ref<math::FlxPoint> spacing;

    void draw() override;
    bool isOnScreen(const FlxCamera* camera = nullptr) const override;
    // How many copies the last draw put on the first camera.
    int tilesDrawn() const { return tilesDrawn_; }

  private:
    int tilesDrawn_ = 0;
};

} // namespace flixel::addons::display
