/*
 * Toggles an object's visibility from a repeating timer and keeps running flickers in a map by
 * object, which both finds them and keeps them alive when the caller drops the result. flicker()
 * starts one and then enters it in the map; timer ticks go to onTick(), which flips `visible` and
 * runs the callbacks. The last tick, stop() and the loss of the object lead to unbind(), which
 * cancels the timer and drops the entry. The script bindings at the end supply default arguments
 * and wrap script functions as callbacks.
 */
#include "flixel/effects/FlxFlicker.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxObject.hpp"

#include <cmath>
#include <unordered_map>

namespace flixel::effects {

namespace {
// Running flickers by object. Keyed by address; an entry is dropped when its
// flicker ends, and a destroyed object's flicker ends on its next tick.
std::unordered_map<const core::Object*, core::Ref<FlxFlicker>>& bound() {
    static std::unordered_map<const core::Object*, core::Ref<FlxFlicker>> map;
    return map;
}
constexpr double frameInterval = 1.0 / 60.0;
} // namespace

FlxObject* FlxFlicker::object() const {
    return static_cast<FlxObject*>(object_.get());
}

// A null object gives null. With `forceRestart` off, a flicker already running is returned
// unchanged and the new arguments are ignored.
core::Ref<FlxFlicker> FlxFlicker::flicker(FlxObject* object, double duration, double interval,
                                          bool endVisibility, bool forceRestart, Callback completionCallback,
                                          Callback progressCallback) {
    if (!object) return {};
    auto& map = bound();
    if (auto it = map.find(object); it != map.end()) {
        if (!forceRestart) return it->second;
        stopFlickering(object);
    }
    auto f = core::make<FlxFlicker>();
    f->start(object, duration, interval, endVisibility, std::move(completionCallback),
             std::move(progressCallback));
    map[object] = f;
    return f;
}

bool FlxFlicker::isFlickering(const FlxObject* object) {
    return object && bound().count(object) != 0;
}

void FlxFlicker::stopFlickering(FlxObject* object) {
    auto& map = bound();
    auto it = map.find(object);
    if (it == map.end()) return;
    // stop() erases the map entry, which may hold the last reference, so this copy keeps the
    // flicker alive through the call.
    const core::Ref<FlxFlicker> f = it->second;
    f->stop();
}

void FlxFlicker::start(FlxObject* obj, double d, double i, bool endVis, Callback complete,
                       Callback progress) {
    object_ = core::WeakRef<core::Object>(obj);
    if (!std::isfinite(d) || d < 0) d = 0;
    if (!std::isfinite(i) || i <= 0) i = frameInterval;
    duration = d;
    interval = i;
    endVisibility = endVis;
    completionCallback = std::move(complete);
    progressCallback = std::move(progress);
    // Duration 1 with interval 0.25 gives 4 toggles. A count too large for int becomes 0, and
    // onTick() never ends a flicker whose loop count is 0.
    const double loops = std::floor(duration / interval);
    timer = core::make<util::FlxTimer>();
    // The lambda holds a plain pointer: a counted one would make the flicker and its timer own
    // each other.
    FlxFlicker* self = this;
    timer->start(
        interval, [self](util::FlxTimer& t) { self->onTick(t); },
        loops > 2147483647.0 ? 0 : static_cast<int>(loops));
}

void FlxFlicker::onTick(util::FlxTimer& t) {
    // unbind() or a callback can release the map's reference while this method still uses its
    // members.
    const core::Ref<FlxFlicker> keep(this);
    FlxObject* obj = object();
    if (!obj || obj->isDestroyed()) {
        unbind();
        return;
    }
    obj->visible = !obj->visible;
    if (progressCallback) progressCallback(*this);
    if (t.loops > 0 && t.loopsLeft() <= 0) {
        // The progress callback may have destroyed or released the object, so it is looked up
        // again.
        if (FlxObject* o = object(); o && !o->isDestroyed()) o->visible = endVisibility;
        // The entry is still in the map here, so isFlickering() is true inside the completion
        // callback.
        if (completionCallback) completionCallback(*this);
        if (timer.get() == &t) unbind();
    }
}

void FlxFlicker::stop() {
    const core::Ref<FlxFlicker> keep(this);
    if (timer) timer->cancel();
    if (FlxObject* o = object(); o && !o->isDestroyed()) o->visible = true;
    unbind();
}

void FlxFlicker::unbind() {
    if (timer) {
        timer->cancel();
        timer->onComplete = nullptr;
    }
    auto& map = bound();
    if (core::Object* key = object_.get()) {
        auto it = map.find(key);
        // If a completion callback has started a new flicker on the object, that entry belongs to
        // the new one and must stay.
        if (it != map.end() && it->second.get() == this) map.erase(it);
    } else {
        // The object is gone: find this flicker by value.
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it->second.get() == this) {
                map.erase(it);
                break;
            }
    }
    object_.reset();
}

} // namespace flixel::effects

namespace {
using flixel::FlxObject;
using flixel::effects::FlxFlicker;

// A value that is not a function gives an empty callback, which onTick() skips. Exceptions are
// logged here so that they don't cut onTick() short before it unbinds.
FlxFlicker::Callback flickerCallback(const core::Value& fn) {
    if (!fn.isFunction()) return {};
    return [fn](FlxFlicker& f) {
        const core::Value arg(core::refOf(&f));
        try {
            fn.call(core::Args(&arg, 1));
        } catch (const std::exception& e) {
            core::logError(std::string("FlxFlicker callback failed: ") + e.what());
        }
    };
}
const core::Value& argAt(core::Args a, std::size_t i) {
    static const core::Value none;
    return i < a.size() ? a[i] : none;
}
} // namespace

REFLECT(FlxFlicker, "flixel.effects.FlxFlicker")
    .property("object", [](FlxFlicker& f) { return core::refOf(f.object()); })
    .field("duration", &FlxFlicker::duration, core::ReadOnly)
    .field("interval", &FlxFlicker::interval, core::ReadOnly)
    .field("endVisibility", &FlxFlicker::endVisibility)
    .field("timer", &FlxFlicker::timer, core::ReadOnly)
    .method("stop", &FlxFlicker::stop)
    .staticMethod("flicker",
                  [](core::Args a) {
                      auto obj = argAt(a, 0).instance<FlxObject>();
                      auto num = [&](std::size_t i, double fallback) {
                          return argAt(a, i).isNumber() ? argAt(a, i).asFloat() : fallback;
                      };
                      // Only a missing or null argument takes the default; an explicit false is
                      // kept.
                      auto flag = [&](std::size_t i, bool fallback) {
                          return argAt(a, i).isNull() ? fallback : argAt(a, i).truthy();
                      };
                      return FlxFlicker::flicker(obj.get(), num(1, 1), num(2, 0.04), flag(3, true),
                                                 flag(4, true), flickerCallback(argAt(a, 5)),
                                                 flickerCallback(argAt(a, 6)));
                  })
    .staticMethod("isFlickering", [](FlxObject* o) { return FlxFlicker::isFlickering(o); })
    .staticMethod("stopFlickering", [](FlxObject* o) { FlxFlicker::stopFlickering(o); });
