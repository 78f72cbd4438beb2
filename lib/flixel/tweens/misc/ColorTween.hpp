#pragma once

#include "flixel/tweens/FlxTween.hpp"
#include "flixel/tweens/TweenProperty.hpp"

namespace flixel::tweens::misc {

// Blends between two colours, channel by channel. With a sprite, it sets the
// sprite's `color` and takes `alpha` from the colour's alpha byte.
class ColorTween : public FlxTween {
  public:
    ColorTween(const core::Value& sprite, double duration, util::FlxColor from, util::FlxColor to,
               TweenOptions options);

    util::FlxColor color;
    util::FlxColor startColor;
    util::FlxColor endColor;

    bool isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const override;

  protected:
    void onPassStart() override;
    void apply() override;
    bool targetAlive() const override { return !hasSprite_ || sprite_.alive(); }
    void releaseTargets() override;

  private:
    core::WeakRef<core::Object> sprite_;
    bool hasSprite_ = false;
    bool resolved_ = false;
    const core::Member* colorMember_ = nullptr;
    const core::Member* alphaMember_ = nullptr;
};

} // namespace flixel::tweens::misc
