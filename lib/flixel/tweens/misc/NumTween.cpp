/*
 * Works out a number from the progress in scale and hands it to an optional callback.
 */
#include "flixel/tweens/misc/NumTween.hpp"

namespace flixel::tweens::misc {

NumTween::NumTween(double from, double to, double duration, TweenOptions options,
                   std::function<void(double)> onValue)
    : value(from), start_(from), range_(to - from), onValue_(std::move(onValue)) {
    this->duration = duration;
    applyOptions(std::move(options));
}

void NumTween::apply() {
    // From 10 to 20, scale 0.5 gives 15.
    value = start_ + range_ * scale;
    if (onValue_) onValue_(value);
}

} // namespace flixel::tweens::misc
