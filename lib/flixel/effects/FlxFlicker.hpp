#pragma once

#include "core/Object.hpp"
#include "flixel/util/FlxTimer.hpp"

#include <functional>

namespace flixel {
class FlxObject;
}

namespace flixel::effects {

// Blinks an object by toggling `visible` on a timer, then leaves it with a
// chosen visibility. One flicker per object at a time.
class FlxFlicker : public core::Object {
  public:
    using Callback = std::function<void(FlxFlicker&)>;

    // Duration 0 flickers until stopped; an interval of 0 or less toggles every frame.
    static core::Ref<FlxFlicker> flicker(FlxObject* object, double duration = 1, double interval = 0.04,
                                         bool endVisibility = true, bool forceRestart = true,
                                         Callback completionCallback = {}, Callback progressCallback = {});
    static bool isFlickering(const FlxObject* object);
    // Stops and makes the object visible.
    static void stopFlickering(FlxObject* object);

    FlxObject* object() const;
    bool endVisibility = true;
    double duration = 0;
    double interval = 0;
    Callback completionCallback;
    Callback progressCallback;
    core::Ref<util::FlxTimer> timer;

    void stop();

  private:
    void start(FlxObject* object, double duration, double interval, bool endVisibility, Callback complete,
               Callback progress);
    void onTick(util::FlxTimer& t);
    void unbind();

    core::WeakRef<core::Object> object_;
};

} // namespace flixel::effects
