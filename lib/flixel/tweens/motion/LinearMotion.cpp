/*
 * Moves along a straight line, for a given time or at a given speed.
 */
#include "flixel/tweens/motion/LinearMotion.hpp"

namespace flixel::tweens::motion {

LinearMotion::LinearMotion(const core::Value& object, double fromX, double fromY, double toX, double toY,
                           double durationOrSpeed, bool useDuration, TweenOptions options)
    : Motion(object, std::move(options)), fromX_(fromX), fromY_(fromY), toX_(toX), toY_(toY) {
    x = fromX;
    y = fromY;
    // useSpeed() calls pointAt(), so it has to run here, after the end points are set.
    if (useDuration)
        duration = durationOrSpeed;
    else
        useSpeed(durationOrSpeed);
}

void LinearMotion::pointAt(double s, double& px, double& py) const {
    px = fromX_ + (toX_ - fromX_) * s;
    py = fromY_ + (toY_ - fromY_) * s;
}

} // namespace flixel::tweens::motion
