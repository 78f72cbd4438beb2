#pragma once
#include "flixel/FlxSprite.hpp"

namespace flixel::addons::display::shapes {

struct LineStyle {
    double thickness = 1;
    util::FlxColor color = util::FlxColor::WHITE;
};

// A filled circle with an outline, drawn into its own graphic of 2r (plus the
// outline) on each side.
class FlxShapeCircle : public FlxSprite {
  public:
    FlxShapeCircle(double x = 0, double y = 0, double radius = 1, LineStyle lineStyle = {},
                   util::FlxColor fillColor = util::FlxColor::WHITE);

    double get_radius() const { return radius_; }
    void set_radius(double r);
    LineStyle lineStyle;
    util::FlxColor fillColor;
    // Repaints after a change of style or colour.
    void redrawShape();

  private:
    double radius_ = 1;
};

} // namespace flixel::addons::display::shapes
