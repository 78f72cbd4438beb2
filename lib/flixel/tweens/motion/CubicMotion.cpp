/*
 * Gives Motion the points of a cubic Bézier curve, which starts and ends on its outer points and
 * is pulled towards the two inner ones.
 */
#include "flixel/tweens/motion/CubicMotion.hpp"

namespace flixel::tweens::motion {

CubicMotion::CubicMotion(const core::Value& object, double fromX, double fromY, double aX, double aY,
                         double bX, double bY, double toX, double toY, double duration, TweenOptions options)
    : Motion(object, std::move(options)), fromX_(fromX), fromY_(fromY), aX_(aX), aY_(aY), bX_(bX), bY_(bY),
      toX_(toX), toY_(toY) {
    x = fromX;
    y = fromY;
    this->duration = duration;
}

void CubicMotion::pointAt(double s, double& px, double& py) const {
    const double u = 1 - s;
    // At s = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125, which sum to 1.
    px = u * u * u * fromX_ + 3 * u * u * s * aX_ + 3 * u * s * s * bX_ + s * s * s * toX_;
    py = u * u * u * fromY_ + 3 * u * u * s * aY_ + 3 * u * s * s * bY_ + s * s * s * toY_;
}

} // namespace flixel::tweens::motion
