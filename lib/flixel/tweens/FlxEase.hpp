#pragma once

#include "core/Value.hpp"

#include <span>
#include <string_view>

namespace flixel::tweens {

// An easing curve: maps progress t in [0, 1] to the eased progress.
using EaseFunction = double (*)(double);

// The standard easing curves. Scripts reach each as FlxEase.<name>, a
// callable taking t.
class FlxEase {
  public:
    static double linear(double t);

    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    // Amplitude 1, period 0.4.
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);
    static double smoothStepIn(double t);
    static double smoothStepOut(double t);
    static double smoothStepInOut(double t);
    static double smootherStepIn(double t);
    static double smootherStepOut(double t);
    static double smootherStepInOut(double t);

    struct Named {
        std::string_view name;
        EaseFunction fn;
    };
    // Every ease with its name, linear first.
    static std::span<const Named> all();
    // Null for an unknown name.
    static EaseFunction byName(std::string_view name);
    // The script callable of a built-in ease (the same value every time, so
    // scripts can compare eases); null for an unknown function.
    static core::Value asValue(EaseFunction fn);
    // The built-in ease a script callable stands for (null when it is a
    // script's own function).
    static EaseFunction fromValue(const core::Value& v);
};

} // namespace flixel::tweens
