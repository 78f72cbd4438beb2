#pragma once

#include "flixel/FlxCamera.hpp"

namespace backend {

// The main camera of every screen: the framework camera whose follow step scales with the real
// frame time, so following looks the same at any frame rate.
class QuarvCamera : public flixel::FlxCamera {
public:
    QuarvCamera(double x = 0, double y = 0, int width = 0, int height = 0, double zoom = 0);

    void update(float elapsed) override;
    // One follow step: the goal from the target, then a move of followLerp × 60 × elapsed of the
    // way there (all of it from 1 up).
    void updateFollowDelta(double elapsed = 0);
    // Stored as given: unlike the framework's, not held to a range.
    double set_followLerp(double value) override;
};

} // namespace backend
