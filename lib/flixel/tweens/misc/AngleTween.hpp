#pragma once

#include "flixel/tweens/FlxTween.hpp"

namespace flixel::tweens::misc {

// Turns a sprite's `angle` from one value to another (or just computes `angle`
// when there is no sprite).
class AngleTween : public FlxTween {
  public:
    AngleTween(const core::Value& sprite, double from, double to, double duration, TweenOptions options);

    double angle = 0;

    bool isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const override;

  protected:
    void onPassStart() override;
    void apply() override;
    bool targetAlive() const override { return !hasSprite_ || sprite_.alive(); }
    void releaseTargets() override {
        sprite_.reset();
        member_ = nullptr;
    }

  private:
    double start_;
    double range_;
    core::WeakRef<core::Object> sprite_;
    bool hasSprite_ = false;
    bool resolved_ = false;
    const core::Member* member_ = nullptr;
};

} // namespace flixel::tweens::misc
