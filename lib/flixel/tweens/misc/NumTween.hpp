#pragma once

#include "flixel/tweens/FlxTween.hpp"

#include <functional>

namespace flixel::tweens::misc {

// A number going from one value to another, handed to a callback each step.
class NumTween : public FlxTween {
  public:
    NumTween(double from, double to, double duration, TweenOptions options,
             std::function<void(double)> onValue);

    // The value of the current step.
    double value = 0;

  protected:
    void apply() override;
    void releaseTargets() override { onValue_ = nullptr; }

  private:
    double start_;
    double range_;
    std::function<void(double)> onValue_;
};

} // namespace flixel::tweens::misc
