#pragma once

#include "core/Value.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/math/FlxPoint.hpp"

#include <functional>
#include <optional>
#include <string>

namespace objects {

// A framed two-colour bar (health, song time): two solid white parts under a frame image,
// clipped so the left part shows `percent` of the inner area and the right part the rest.
// Layout runs only when a setter sees a change, so a still bar costs one value call a frame.
class Bar : public flixel::group::FlxSpriteGroup {
  public:
    using ValueFunction = std::function<core::Value()>;
    using FlxColor = flixel::util::FlxColor;

    Bar(double x = 0, double y = 0, const std::string& image = "healthBar", ValueFunction valueFunction = {},
        double boundX = 0, double boundY = 1);

    core::Ref<flixel::FlxSprite> leftBar;
    core::Ref<flixel::FlxSprite> rightBar;
    core::Ref<flixel::FlxSprite> bg;
    ValueFunction valueFunction;
    // A shared record { min, max }: scripts may edit it in place.
    core::Value bounds = core::Value::object({{"min", 0}, {"max", 1}});
    double barCenter = 0;
    core::Ref<flixel::math::FlxPoint> barOffset = core::make<flixel::math::FlxPoint>(3, 3);
    bool enabled = true;

    double get_percent() const { return percent_; }
    double set_percent(double value);
    bool get_leftToRight() const { return leftToRight_; }
    bool set_leftToRight(bool value);
    int get_barWidth() const { return barWidth_; }
    int set_barWidth(int value);
    int get_barHeight() const { return barHeight_; }
    int set_barHeight(int value);

    void setBounds(double min, double max);
    // An absent colour leaves that part as it is.
    void setColors(std::optional<FlxColor> left = std::nullopt, std::optional<FlxColor> right = std::nullopt);
    virtual void updateBar();
    void regenerateClips();

    void update(float elapsed) override;

    // `value` mapped from the bounds onto 0..100; 0 for a value that is no number and for
    // bounds that hold no range.
    static double mapToPercent(double value, double min, double max);

  private:
    double percent_ = 0;
    bool leftToRight_ = true;
    int barWidth_ = 1;
    int barHeight_ = 1;
};

} // namespace objects
