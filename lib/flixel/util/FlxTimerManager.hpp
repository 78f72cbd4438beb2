#pragma once

#include "flixel/util/FlxTimer.hpp"

#include <functional>
#include <vector>

namespace flixel::util {

// Advances running timers in the order they were started.
class FlxTimerManager : public core::Object {
  public:
    void update(double elapsed);
    void add(const core::Ref<FlxTimer>& timer);
    void remove(FlxTimer* timer);
    // Cancels every timer (a state switch does this).
    void clear();
    // Runs every timer's remaining loops at once (endless ones once).
    void completeAll();
    void forEach(const std::function<void(FlxTimer&)>& fn);
    int count() const;

  private:
    void compact();

    std::vector<core::Ref<FlxTimer>> timers_;
    int updating_ = 0;
    bool holes_ = false;
};

} // namespace flixel::util
