/*
 * Traces a quadratic Bezier curve from a start point to an end point, for a tween whose length is
 * given as a duration or a speed.
 */
#include "flixel/tweens/motion/QuadMotion.hpp"

namespace flixel::tweens::motion {

QuadMotion::QuadMotion(const core::Value& object, double fromX, double fromY, double controlX,
                       double controlY, double toX, double toY, double durationOrSpeed, bool useDuration,
                       TweenOptions options)
    : Motion(object, std::move(options)), fromX_(fromX), fromY_(fromY), controlX_(controlX),
      controlY_(controlY), toX_(toX), toY_(toY) {
    x = fromX;
    y = fromY;
    if (useDuration)
        duration = durationOrSpeed;
    else
        useSpeed(durationOrSpeed);
}

void QuadMotion::pointAt(double s, double& px, double& py) const {
    const double u = 1 - s;
    // The three weights add up to 1: at s = 0.5 they are 0.25, 0.5 and 0.25, so the control point
    // pulls the curve without lying on it.
    px = fromX_ * u * u + controlX_ * 2 * u * s + toX_ * s * s;
    py = fromY_ * u * u + controlY_ * 2 * u * s + toY_ * s * s;
}

} // namespace flixel::tweens::motion
