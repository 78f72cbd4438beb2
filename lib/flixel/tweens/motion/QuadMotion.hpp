#pragma once

#include "flixel/tweens/motion/Motion.hpp"

namespace flixel::tweens::motion {

// A quadratic curve from one point to another, bent towards a control point.
class QuadMotion : public Motion {
  public:
    QuadMotion(const core::Value& object, double fromX, double fromY, double controlX, double controlY,
               double toX, double toY, double durationOrSpeed, bool useDuration, TweenOptions options);

  protected:
    void pointAt(double s, double& px, double& py) const override;

  private:
    double fromX_, fromY_, controlX_, controlY_, toX_, toY_;
};

} // namespace flixel::tweens::motion
