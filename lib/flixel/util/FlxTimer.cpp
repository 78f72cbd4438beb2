/*
 * Counts frame time towards a set number of seconds per loop, calls back as loops run out, and
 * offers the same timers to scripts. start() resets the counters and joins a manager, which then
 * feeds elapsed time to update(); the last loop or cancel() takes the timer off that manager
 * again. The manager's list holds a reference, so callers of wait() and loop() may drop the one
 * they get back.
 */
#include "flixel/util/FlxTimer.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/util/FlxTimerManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flixel::util {

core::Ref<FlxTimerManager> FlxTimer::globalManager = core::make<FlxTimerManager>();

FlxTimer::FlxTimer(FlxTimerManager* manager) {
    if (manager) home_ = core::WeakRef<FlxTimerManager>(manager);
}

FlxTimer::~FlxTimer() = default;

// The manager is held weakly, so a timer that outlives the one it was made for joins the global
// manager on its next start.
FlxTimerManager* FlxTimer::home() const {
    FlxTimerManager* m = home_.get();
    return m ? m : globalManager.get();
}

// May be called from the timer's own callback: a timer still listed keeps its slot and manager,
// and clearing finished tells update() that a new count has begun.
FlxTimer& FlxTimer::start(double t, Callback callback, int loopCount) {
    // NaN and infinities become 0, which fires on the next update; -2 becomes 2.
    if (!std::isfinite(t)) t = 0;
    time = std::fabs(t);
    // The most negative count has no positive twin: it runs as many loops as an int holds.
    loops = loopCount < 0 ? -std::max(loopCount, -std::numeric_limits<int>::max()) : loopCount;
    onComplete = std::move(callback);
    elapsedTime_ = 0;
    elapsedLoops_ = 0;
    finished = false;
    active = true;
    if (!manager_) home()->add(core::refOf(this));
    return *this;
}

FlxTimer& FlxTimer::reset(double newTime) {
    if (newTime < 0) newTime = time;
    Callback cb = onComplete;
    return start(newTime, std::move(cb), loops);
}

// May run inside the timer's own callback: update() sees the flags and stops looping. After
// leaving, manager_ is null, so a second call only sets the flags again.
void FlxTimer::cancel() {
    finished = true;
    active = false;
    if (manager_) manager_->remove(this);
}

void FlxTimer::destroy() {
    cancel();
    onComplete = nullptr;
    core::Object::destroy();
}

double FlxTimer::progress() const {
    return time > 0 ? elapsedTime_ / time : 0;
}

void FlxTimer::update(double elapsed) {
    // The manager's reference may be the last one, and a callback that cancels drops it, so this
    // one keeps the members valid until update() returns.
    const core::Ref<FlxTimer> keep(this);
    elapsedTime_ += elapsed;
    // One callback per loop that ran out, even when a long frame covers several.
    while (active && !finished && elapsedTime_ >= time) {
        // Carries the remainder over instead of starting from 0: with a time of 1 and a frame of
        // 2.5, two callbacks run and 0.5 counts towards the third loop.
        elapsedTime_ -= time;
        ++elapsedLoops_;
        // Set before the callback, which therefore reads finished as true on the last loop; with
        // loops at 0 this never happens.
        if (loops > 0 && elapsedLoops_ >= loops) finished = true;
        // Kept apart from finished, because a callback that restarts the timer clears that flag.
        const bool last = finished;
        // A copy, as the callback may cancel and destroy this very timer.
        if (onComplete) {
            const Callback keep = onComplete;
            keep(*this);
        }
        // A callback that restarted the timer begins a new count.
        if (last && finished && manager_) manager_->remove(this);
        // A zero-length loop fires once per frame rather than forever.
        if (time <= 0) break;
    }
    if (time <= 0) elapsedTime_ = 0;
}

core::Ref<FlxTimer> FlxTimer::wait(double t, std::function<void()> callback) {
    auto timer = core::make<FlxTimer>();
    timer->start(t, [callback = std::move(callback)](FlxTimer&) {
        if (callback) callback();
    });
    return timer;
}

core::Ref<FlxTimer> FlxTimer::loop(double t, std::function<void(int)> callback, int loopCount) {
    auto timer = core::make<FlxTimer>();
    timer->start(
        t,
        [callback = std::move(callback)](FlxTimer& self) {
            if (callback) callback(self.elapsedLoops());
        },
        loopCount);
    return timer;
}

} // namespace flixel::util

namespace {
using flixel::util::FlxTimer;

// A value that is not a function gives an empty callback, so the timer still runs its loops, but
// silently.
FlxTimer::Callback timerCallback(const core::Value& fn) {
    if (!fn.isFunction()) return {};
    return [fn](FlxTimer& timer) {
        const core::Value arg(core::refOf(&timer));
        // Caught here, so a failing script function costs only that one call; let through, the
        // exception would reach the manager, which cancels the timer.
        try {
            fn.call(core::Args(&arg, 1));
        } catch (const std::exception& e) {
            core::logError(std::string("FlxTimer callback failed: ") + e.what());
        }
    };
}
// Lets the bindings read a missing trailing argument as an empty value. That value is static
// because a reference to it is returned.
const core::Value& argAt(core::Args a, std::size_t i) {
    static const core::Value none;
    return i < a.size() ? a[i] : none;
}
} // namespace

REFLECT(FlxTimer, "flixel.util.FlxTimer")
    .ctorFn([](core::Args a) -> core::Value {
        auto manager = argAt(a, 0).instance<flixel::util::FlxTimerManager>();
        return core::make<FlxTimer>(manager.get());
    })
    .field("time", &FlxTimer::time)
    .field("loops", &FlxTimer::loops)
    .field("active", &FlxTimer::active)
    .field("finished", &FlxTimer::finished, core::ReadOnly)
    .property("timeLeft", &FlxTimer::timeLeft)
    .property("elapsedTime", &FlxTimer::elapsedTime)
    .property("loopsLeft", &FlxTimer::loopsLeft)
    .property("elapsedLoops", &FlxTimer::elapsedLoops)
    .property("progress", &FlxTimer::progress)
    .property(
        "onComplete",
        [](FlxTimer& t) -> core::Value {
            if (!t.onComplete) return {};
            auto cb = t.onComplete;
            return core::Value::function([cb](core::Args a) -> core::Value {
                if (auto timer = argAt(a, 0).instance<FlxTimer>()) cb(*timer);
                return {};
            });
        },
        [](FlxTimer& t, const core::Value& v) { t.onComplete = timerCallback(v); })
    .method("start",
            [](FlxTimer& t, core::Args a) {
                // A missing or non-numeric time or loop count falls back to one second and one
                // loop.
                const double time = argAt(a, 0).isNumber() ? argAt(a, 0).asFloat() : 1.0;
                const int loops = argAt(a, 2).isNumber() ? argAt(a, 2).toInt() : 1;
                t.start(time, timerCallback(argAt(a, 1)), loops);
                return core::refOf(&t);
            })
    .method("reset",
            [](FlxTimer& t, core::Args a) {
                t.reset(argAt(a, 0).isNumber() ? argAt(a, 0).asFloat() : -1.0);
                return core::refOf(&t);
            })
    .method("cancel", &FlxTimer::cancel)
    .method("destroy", [](FlxTimer& t) { t.destroy(); })
    .staticProperty("globalManager", [] { return FlxTimer::globalManager; })
    .staticMethod("wait",
                  [](double time, const core::Value& fn) {
                      auto timer = core::make<FlxTimer>();
                      timer->start(time, timerCallback(fn));
                      return timer;
                  })
    .staticMethod("loop", [](double time, const core::Value& fn, int loops) {
        auto timer = core::make<FlxTimer>();
        FlxTimer::Callback cb;
        if (fn.isFunction())
            cb = [fn](FlxTimer& self) {
                const core::Value arg(self.elapsedLoops());
                try {
                    fn.call(core::Args(&arg, 1));
                } catch (const std::exception& e) {
                    core::logError(std::string("FlxTimer callback failed: ") + e.what());
                }
            };
        timer->start(time, std::move(cb), loops);
        return timer;
    });
