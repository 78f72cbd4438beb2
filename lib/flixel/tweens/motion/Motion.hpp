#pragma once

#include "flixel/tweens/FlxTween.hpp"

namespace flixel::tweens::motion {

// Base of the tweens that move an object's x and y along a path.
class Motion : public FlxTween {
  public:
    // The position of the current step.
    double x = 0;
    double y = 0;

    bool isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const override;

  protected:
    Motion(const core::Value& object, TweenOptions options);
    // The point of the path at progress s (0-1).
    virtual void pointAt(double s, double& px, double& py) const = 0;
    // Sets the duration from a speed in pixels per second, using the path's length.
    void useSpeed(double speed);

    void onPassStart() override;
    void apply() override;
    bool targetAlive() const override { return !hasObject_ || object_.alive(); }
    void releaseTargets() override;

  private:
    core::WeakRef<core::Object> object_;
    bool hasObject_ = false;
    bool resolved_ = false;
    const core::Member* xMember_ = nullptr;
    const core::Member* yMember_ = nullptr;
};

} // namespace flixel::tweens::motion
