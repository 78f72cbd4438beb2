#pragma once

#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/PointerTarget.hpp"

#include "core/Value.hpp"

#include <functional>
#include <string>

namespace flixel::addons::ui {

// A track with a handle, bound to a number: pressing or dragging on the track
// sets the number (min at the left end, max at the right end, rounded to
// `decimals`) and calls `callback(value)`; the handle follows the number every
// frame, however it was set. Bound through a getter and a setter, or to a field
// of an object by name.
class FlxUISlider : public group::FlxSpriteGroup, public flixel::ui::PointerTarget {
  public:
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;

    FlxUISlider(Getter get, Setter set, double x, double y, double min, double max, double width = 100,
                double height = 15, double thickness = 3,
                util::FlxColor trackColor = util::FlxColor(0xFF000000u),
                util::FlxColor handleColor = util::FlxColor(0xFF828282u));
    // Bound to `object`'s field `field`, read and written by name.
    FlxUISlider(const core::Value& object, const std::string& field, double x, double y, double min,
                double max, double width = 100, double height = 15, double thickness = 3,
                util::FlxColor trackColor = util::FlxColor(0xFF000000u),
                util::FlxColor handleColor = util::FlxColor(0xFF828282u));
    ~FlxUISlider() override;

    std::string name;
    int decimals = 2;
    std::function<void(double)> callback;
    core::Ref<FlxSprite> body;
    core::Ref<FlxSprite> handle;
    core::Ref<text::FlxText> nameLabel;
    core::Ref<text::FlxText> minLabel;
    core::Ref<text::FlxText> maxLabel;
    core::Ref<text::FlxText> valueLabel;

    double get_minValue() const { return min_; }
    double get_maxValue() const { return max_; }
    // The bound number now.
    double get_value() const;
    // Where the handle stands, 0 (min) to 1 (max).
    double relativePos() const { return relative_; }
    bool dragging() const { return dragging_; }

    void update(float elapsed) override;
    void draw() override;
    void destroy() override;
    bool pointerOver() const override;

  private:
    void build(const std::string& label, double width, double height, double thickness,
               util::FlxColor trackColor, util::FlxColor handleColor);
    void followValue();

    Getter get_;
    Setter set_;
    double min_, max_;
    double trackWidth_ = 100;
    double relative_ = 0;
    double shownValue_ = 0;
    bool dragging_ = false;
};

} // namespace flixel::addons::ui
