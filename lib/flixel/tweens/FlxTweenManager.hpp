#pragma once

#include "flixel/tweens/FlxTween.hpp"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace flixel::tweens {

// Owns and advances running tweens, in the order they were started (so the
// last one started wins when two write the same field).
class FlxTweenManager : public core::Object {
  public:
    FlxTweenManager();

    void update(double elapsed);
    // Puts a tween on this manager (moving it off any other one); `start` restarts it.
    core::Ref<FlxTween> add(const core::Ref<FlxTween>& tween, bool start = false);
    // Takes a tween off without running its callbacks.
    void remove(FlxTween* tween, bool destroy = false);
    // Cancels every tween except those the framework owns (music fades).
    void clear();
    // Cancels every tween, framework-owned ones too.
    void clearAll();
    void cancelTweensOf(const core::Value& object, std::span<const std::string> fieldPaths = {});
    // Jumps non-looping tweens of the object to their end and completes them.
    void completeTweensOf(const core::Value& object, std::span<const std::string> fieldPaths = {});
    // Completes every non-looping tween.
    void completeAll();
    void forEach(const std::function<void(FlxTween&)>& fn);
    // Tweens on the manager now.
    int count() const;

    // Same as the FlxTween statics, on this manager.
    core::Ref<FlxTween> tween(const core::Value& object, const core::Value& values, double duration = 1,
                              TweenOptions options = {});
    core::Ref<FlxTween> num(double from, double to, double duration = 1, TweenOptions options = {},
                            std::function<void(double)> onValue = {});

  private:
    void compact();
    void cancelMatching(const core::Value& object, std::span<const std::string> fieldPaths, bool complete);

    std::vector<core::Ref<FlxTween>> tweens_;
    std::vector<core::Ref<FlxTween>> finishing_;
    int updating_ = 0;
    bool holes_ = false;
};

} // namespace flixel::tweens
