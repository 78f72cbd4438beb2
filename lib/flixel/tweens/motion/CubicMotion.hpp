/*
 * Declares a path for Motion that bends towards two control points without, in general, passing
 * through them; the points are set at construction and pointAt() turns progress into a position.
 */
#pragma once

#include "flixel/tweens/motion/Motion.hpp"

namespace flixel::tweens::motion {

// A cubic curve through two control points.
class CubicMotion : public Motion {
  public:
    CubicMotion(const core::Value& object, double fromX, double fromY, double aX, double aY, double bX,
                double bY, double toX, double toY, double duration, TweenOptions options);

  protected:
    void pointAt(double s, double& px, double& py) const override;

  private:
    double fromX_, fromY_, aX_, aY_, bX_, bY_, toX_, toY_;
};

} // namespace flixel::tweens::motion
