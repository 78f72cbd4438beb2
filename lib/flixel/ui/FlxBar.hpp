#pragma once
#include <functional>
#include <string>

#include "core/Value.hpp"
#include "flixel/FlxSprite.hpp"

namespace flixel::ui {

enum class FlxBarFillDirection : int {
    LEFT_TO_RIGHT,
    RIGHT_TO_LEFT,
    TOP_TO_BOTTOM,
    BOTTOM_TO_TOP,
    HORIZONTAL_INSIDE_OUT,
    HORIZONTAL_OUTSIDE_IN,
    VERTICAL_INSIDE_OUT,
    VERTICAL_OUTSIDE_IN,
};

// A progress bar: an empty picture with the filled picture over it, cut to
// the share of `value` between min and max. With a parent it reads the
// parent's variable (through reflection, or a getter from C++) every update.
class FlxBar : public FlxSprite {
  public:
    FlxBar(double x = 0, double y = 0, FlxBarFillDirection direction = FlxBarFillDirection::LEFT_TO_RIGHT,
           int width = 100, int height = 10, core::Value parent = {}, const std::string& variable = "",
           double min = 0, double max = 100, bool showBorder = false);

    FlxBarFillDirection fillDirection = FlxBarFillDirection::LEFT_TO_RIGHT;
    double min = 0, max = 100;
    double range() const { return max - min; }
    // Steps the fill snaps to along the bar; 0 fills smoothly.
    int numDivisions = 100;
    core::Value parent;
    std::string parentVariable;
    // A C++ source of the value; wins over the parent's variable.
    std::function<double()> valueFunction;
    std::function<void()> emptyCallback, filledCallback;

    double get_value() const { return value_; }
    void set_value(double v);
    double get_percent() const;
    void set_percent(double p);

    void setRange(double min, double max);
    void setParent(core::Value parent, const std::string& variable, bool track = false, int offsetX = 0,
                   int offsetY = 0);
    // Solid empty and filled pictures, with a 1-px border of `borderColor` when asked.
    FlxBar& createFilledBar(util::FlxColor empty, util::FlxColor fill, bool showBorder = false,
                            util::FlxColor borderColor = util::FlxColor::WHITE);
    FlxBar& createImageBar(const core::Ref<FlxGraphic>& empty, const core::Ref<FlxGraphic>& fill);
    // Recomputes the filled part from the value.
    void updateBar();
    // The filled part in frame pixels (what is drawn over the empty picture).
    const math::FlxRect& filledRect() const { return *filledRect_; }
    core::Ref<FlxSprite> front() const { return front_; }

    void update(float elapsed) override;
    void draw() override;
    void destroy() override;

  private:
    void readParent();
    double value_ = 0;
    int barWidth_, barHeight_;
    core::Ref<FlxSprite> front_;
    core::Ref<math::FlxRect> filledRect_;
};

} // namespace flixel::ui
