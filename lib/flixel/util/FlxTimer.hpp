#pragma once

#include "core/Value.hpp"

#include <functional>

namespace flixel::util {

class FlxTimerManager;

// Calls back after a time, once or for a number of loops. Runs on the global
// manager, which FlxGame advances every frame (after the tweens).
class FlxTimer : public core::Object {
  public:
    using Callback = std::function<void(FlxTimer&)>;

    // A timer on `manager` (the global one when null).
    explicit FlxTimer(FlxTimerManager* manager = nullptr);
    ~FlxTimer() override;

    static core::Ref<FlxTimerManager> globalManager;

    // Seconds per loop (absolute value of what was asked for).
    double time = 0;
    // Loops to run; 0 runs forever.
    int loops = 1;
    // Cleared to pause.
    bool active = false;
    bool finished = false;
    Callback onComplete;

    // Starts or restarts; the callback runs after every loop.
    FlxTimer& start(double time = 1, Callback onComplete = {}, int loops = 1);
    // Restarts with the same callback and loops (a negative time keeps the old one).
    FlxTimer& reset(double newTime = -1);
    // Stops without a callback and leaves the manager.
    void cancel();
    void destroy() override;

    double timeLeft() const { return time - elapsedTime_; }
    double elapsedTime() const { return elapsedTime_; }
    int loopsLeft() const { return loops - elapsedLoops_; }
    int elapsedLoops() const { return elapsedLoops_; }
    // Progress through the current loop, 0-1.
    double progress() const;

    // One-shot and looping timers on the global manager.
    static core::Ref<FlxTimer> wait(double time, std::function<void()> callback);
    static core::Ref<FlxTimer> loop(double time, std::function<void(int loop)> callback, int loops);

    void update(double elapsed);

  private:
    friend class FlxTimerManager;
    FlxTimerManager* home() const;

    core::WeakRef<FlxTimerManager> home_;
    FlxTimerManager* manager_ = nullptr;
    std::size_t slot_ = 0;
    double elapsedTime_ = 0;
    int elapsedLoops_ = 0;
};

} // namespace flixel::util
