/*
 * Declares a straight path for Motion whose durationOrSpeed is read as a time or as a speed,
 * depending on useDuration.
 */
#pragma once

#include "flixel/tweens/motion/Motion.hpp"

namespace flixel::tweens::motion {

class LinearMotion : public Motion {
  public:
    LinearMotion(const core::Value& object, double fromX, double fromY, double toX, double toY,
                 double durationOrSpeed, bool useDuration, TweenOptions options);

  protected:
    void pointAt(double s, double& px, double& py) const override;

  private:
    double fromX_, fromY_, toX_, toY_;
};

} // namespace flixel::tweens::motion
