/*
 * Runs tweens: each one keeps a clock, turns it into eased progress and writes that out through
 * the subclass's apply(). The manager drives it, calling update() for each step and finish() once
 * a pass has reached its end. A pass waits out its delay, runs onPassStart() and onStart, then
 * steps until it ends, after which the tween loops, stays as a persistent one, or hands over to
 * its chain. Callbacks may restart, cancel or destroy the running tween, so generation_ is
 * compared after them. The lower half exposes all this to scripts and fills in arguments they
 * leave out.
 */
#include "flixel/tweens/FlxTween.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/tweens/FlxTweenManager.hpp"
#include "flixel/tweens/misc/AngleTween.hpp"
#include "flixel/tweens/misc/ColorTween.hpp"
#include "flixel/tweens/misc/NumTween.hpp"
#include "flixel/tweens/misc/VarTween.hpp"
#include "flixel/tweens/motion/CubicMotion.hpp"
#include "flixel/tweens/motion/LinearMotion.hpp"
#include "flixel/tweens/motion/QuadMotion.hpp"

#include <cmath>

namespace flixel::tweens {

// The static factories and the fallback in start() and startChain() dereference this without a
// null check, so it must hold a manager for as long as tweens are made or restarted.
core::Ref<FlxTweenManager> FlxTween::globalManager = core::make<FlxTweenManager>();

// ---- options --------------------------------------------------------------

TweenCallback TweenOptions::callbackOf(const core::Value& fn) {
    // A value that is not a function gives an empty TweenCallback, which runCallback() skips.
    if (!fn.isFunction()) return {};
    // The lambda holds its own copy of the function value, so the callback doesn't depend on the
    // options record it came from.
    return [fn](FlxTween& tween) {
        const core::Value arg(core::refOf(&tween));
        try {
            fn.call(core::Args(&arg, 1));
        } catch (const std::exception& e) {
            core::logError(std::string("FlxTween callback failed: ") + e.what());
        }
    };
}

// Unlike the other settings, frameworkOwned is not read from the record, so tweens made from
// script options keep it false.
TweenOptions TweenOptions::fromValue(const core::Value& record) {
    TweenOptions o;
    if (!record.isObject() && !record.isMap()) return o;
    if (core::Value v = record.get("type"); v.isNumber()) o.type = v.toInt();
    if (core::Value v = record.get("ease"); v.isFunction()) {
        // A built-in curve is stored as a plain function pointer; only a script's own function
        // lands in easeValue and is called through the script layer.
        o.ease = FlxEase::fromValue(v);
        if (!o.ease) o.easeValue = v;
    } else if (v.isString()) {
        // An unknown name leaves ease null, and with easeValue null as well the tween runs linear.
        o.ease = FlxEase::byName(v.asString());
    }
    if (core::Value v = record.get("startDelay"); v.isNumber()) o.startDelay = v.asFloat();
    if (core::Value v = record.get("loopDelay"); v.isNumber()) o.loopDelay = v.asFloat();
    o.onStart = callbackOf(record.get("onStart"));
    o.onUpdate = callbackOf(record.get("onUpdate"));
    o.onComplete = callbackOf(record.get("onComplete"));
    return o;
}

// ---- the handle -----------------------------------------------------------

namespace {
// Runs a copy: a callback may destroy its own tween (a script cancelling the tag it is
// reporting), which clears the original while it runs.
void runCallback(const TweenCallback& callback, FlxTween& tween) {
    // Calling an empty std::function throws std::bad_function_call, so an unset callback has to
    // stop here.
    if (!callback) return;
    const TweenCallback keep = callback;
    keep(tween);
}
} // namespace

FlxTween::~FlxTween() = default;

void FlxTween::applyOptions(TweenOptions o) {
    type = o.type;
    ease = o.ease;
    easeValue = std::move(o.easeValue);
    // Negative, infinite and NaN delays become 0: -1 or NaN starts at once, where an infinite
    // delay would keep update() returning early forever.
    startDelay = std::isfinite(o.startDelay) && o.startDelay > 0 ? o.startDelay : 0;
    loopDelay = std::isfinite(o.loopDelay) && o.loopDelay > 0 ? o.loopDelay : 0;
    onStart = std::move(o.onStart);
    onUpdate = std::move(o.onUpdate);
    onComplete = std::move(o.onComplete);
    frameworkOwned = o.frameworkOwned;
    // Derived here as well as in start(), so the direction is already right before the tween is
    // started.
    backward = (type & FlxTweenType::BACKWARD) != 0;
}

// The built-in curve wins over the script's one; with neither, progress passes through unchanged.
double FlxTween::easeOf(double t) const {
    if (ease) return ease(t);
    if (!easeValue.isNull()) {
        const core::Value arg(t);
        try {
            return easeValue.call(core::Args(&arg, 1)).toFloat(t);
        } catch (const std::exception& e) {
            core::logError(std::string("FlxTween ease failed: ") + e.what());
            // Drops the failing script ease so the error is logged once instead of on every step.
            // This step and the later ones then fall through to linear progress.
            const_cast<FlxTween*>(this)->easeValue = core::Value();
        }
    }
    return t;
}

// The clock includes the delay, so that is taken off first: with startDelay 1, duration 2 and 2
// seconds on the clock, the result is (2 - 1) / 2 = 0.5. During the delay the value is negative
// and clamps to 0. A zero-length tween has no middle, so it reads 0 or 1 from finished.
double FlxTween::percent() const {
    const double delay = executions > 0 ? loopDelay : startDelay;
    if (duration <= 0) return finished ? 1 : 0;
    const double p = (secondsSinceStart_ - delay) / duration;
    return p < 0 ? 0 : (p > 1 ? 1 : p);
}

// Inverse of percent(): with duration 4, delay 1 and value 0.25 the clock becomes 2. Only the
// clock moves; scale and the targets follow at the next update(). The value isn't clamped, so 1 or
// more ends the pass on that update, and a negative one puts the clock back before the end of the
// delay.
void FlxTween::setPercent(double value) {
    const double delay = executions > 0 ? loopDelay : startDelay;
    if (!std::isfinite(value)) value = 0;
    secondsSinceStart_ = duration * value + delay;
}

FlxTween& FlxTween::start() {
    // Tells an update() or finish() further up the call stack that the run it was handling has
    // been replaced.
    ++generation_;
    secondsSinceStart_ = 0;
    running_ = false;
    finished = false;
    executions = 0;
    scale = 0;
    // PINGPONG flips this flag after every pass, so a restart has to derive the first direction
    // from type again.
    backward = (type & FlxTweenType::BACKWARD) != 0;
    active = true;
    if (!manager_) {
        // A finished one-shot that is started again goes back where it came from.
        FlxTweenManager* home = home_.get();
        (home ? home : globalManager.get())->add(core::refOf(this));
    }
    return *this;
}

// Sets finished directly instead of going through finish(), which is why neither onComplete nor
// the chain runs. The chain is kept, so a tween that is started again later can still hand over to
// it.
void FlxTween::cancel() {
    ++generation_;
    active = false;
    running_ = false;
    finished = true;
    if (manager_) manager_->remove(this);
}

// Cancelling comes first so that generation_ changes before anything is released; a callback in
// progress then returns into code that stops. Clearing chain_ also drops this tween's references
// to the ones waiting behind it.
void FlxTween::destroy() {
    cancel();
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    easeValue = core::Value();
    chain_.clear();
    releaseTargets();
    core::Object::destroy();
}

// Because this tween is returned, a.then(b).then(c) puts both b and c in a's list, and
// startChain() turns that into a sequence. A null tween or the tween itself is ignored.
core::Ref<FlxTween> FlxTween::then(const core::Ref<FlxTween>& next) {
    if (next && next.get() != this) {
        // The next tween waits, off any manager, until this one ends.
        if (next->manager_) {
            // Remembers the manager before leaving it, so startChain() can put the tween back on
            // the same one.
            next->home_ = next->manager_;
            next->manager_->remove(next.get());
        }
        next->active = false;
        chain_.push_back(next);
    }
    return core::refOf(this);
}

// The pause is an ordinary tween from 0 to 0 without callbacks, placed in the chain like any
// other. For a.wait(2).then(b) the list is pause, b: the pause starts when a ends, and b starts 2
// seconds later.
core::Ref<FlxTween> FlxTween::wait(double delay) {
    auto pause = core::make<misc::NumTween>(0, 0, delay, TweenOptions{}, nullptr);
    pause->home_ = manager_ ? core::WeakRef<FlxTweenManager>(manager_) : home_;
    return then(pause);
}

// Starts only the first waiting tween and passes the rest on to it. With b and c waiting, b starts
// and gets c appended to its own chain, behind anything already there. The list is used up, so
// restarting this tween doesn't replay it.
void FlxTween::startChain() {
    if (chain_.empty()) return;
    std::vector<core::Ref<FlxTween>> chain = std::move(chain_);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    chain_.clear();
    core::Ref<FlxTween> first = chain.front();
    for (std::size_t i = 1; i < chain.size(); ++i)
        first->chain_.push_back(chain[i]);
    // A tween with a home of its own keeps it; otherwise it inherits this one's manager, and the
    // global manager is the last resort.
    FlxTweenManager* target = manager_ ? manager_ : home_.get();
    if (!first->home_.get())
        first->home_ = target ? core::WeakRef<FlxTweenManager>(target) : core::WeakRef<FlxTweenManager>();
    if (first->manager_ == nullptr) {
        FlxTweenManager* home = first->home_.get();
        (home ? home : globalManager.get())->add(first);
    }
    first->start();
}

// Moves the clock, opens the pass if its delay is over, then computes and writes one step. It only
// marks the end of a pass through finished; the looping, onComplete and chaining happen in
// finish().
void FlxTween::update(double elapsed) {
    if (!targetAlive()) {
        cancel();
        return;
    }
    secondsSinceStart_ += elapsed;
    // The first pass waits for startDelay and later ones for loopDelay, with executions telling
    // them apart.
    const double delay = executions > 0 ? loopDelay : startDelay;
    if (secondsSinceStart_ < delay) return;

    if (!running_) {
        // Set before the callback, so that a start() or cancel() made inside onStart can reset it
        // and have that stick.
        running_ = true;
        onPassStart();
        if (onStart) {
            const unsigned gen = generation_;
            runCallback(onStart, *this);
            // onStart may have restarted, cancelled or paused the tween. Going on would write a
            // step for a run that is over or on hold. After a mere pause running_ stays true, so
            // resuming doesn't run onStart a second time.
            if (gen != generation_ || !active) return;
        }
        // onStart may also have destroyed the target, which the check at the top couldn't see.
        if (!targetAlive()) {
            cancel();
            return;
        }
    }

    // A zero-length tween jumps straight to its end.
    double t = duration > 0 ? (secondsSinceStart_ - delay) / duration : 1.0;
    if (t >= 1) {
        finished = true;
        // The end value is set exactly and the ease is not asked, so a pass lands on its goal even
        // with a curve that doesn't return 1 at t = 1.
        scale = backward ? 0 : 1;
    } else {
        // onStart may have set percent below zero after the delay check above; the ease still gets
        // a t within its range.
        if (t < 0) t = 0;
        scale = easeOf(t);
        // The curve is mirrored in value, not in time: where the ease gives 0.1, a backward pass
        // has scale 0.9.
        if (backward) scale = 1 - scale;
    }
    apply();
    // Runs after apply(), so the callback sees the new values. The last step of a pass is reported
    // by onComplete instead.
    if (!finished) runCallback(onUpdate, *this);
}

void FlxTween::finish() {
    // The callbacks and the removal at the end can drop other references to this tween; this one
    // keeps it alive until the method returns.
    const core::Ref<FlxTween> keep(this);
    const unsigned gen = generation_;
    const double delay = executions > 0 ? loopDelay : startDelay;
    // Counted only after delay was picked, since the pass that is ending must be measured with its
    // own delay: the first one with startDelay, not loopDelay.
    ++executions;
    // Takes the direction bit off so the kind can be compared: LOOPING with BACKWARD is 18, and 18
    // without 16 is 2. The comparisons are exact, so a value other than 2 or 4 ends after this
    // pass.
    const int kind = type & ~FlxTweenType::BACKWARD;

    if (kind == FlxTweenType::LOOPING || kind == FlxTweenType::PINGPONG) {
        // Time past the end of this pass counts towards the next one.
        double over = secondsSinceStart_ - delay - duration;
        // With startDelay 0.5, duration 1 and a clock at 1.6, 0.1 seconds are left over. The next
        // pass counts them towards its loopDelay, so loops don't drift by the frame length.
        secondsSinceStart_ = std::isfinite(over) && over > 0 ? over : 0;
        if (kind == FlxTweenType::PINGPONG) backward = !backward;
        finished = false;
        // Makes the next update() open a new pass, with onPassStart() and onStart run again. The
        // state is reset before onComplete so that a cancel() or start() made there isn't
        // overwritten.
        running_ = false;
        runCallback(onComplete, *this);
        return;
    }

    active = false;
    running_ = false;
    runCallback(onComplete, *this);
    // Restarted or cancelled from its own callback: nothing more to do.
    if (gen != generation_) return;
    // Must come before the removal: startChain() reads manager_ to give the next tween a home.
    startChain();
    // A PERSIST tween stays on its manager, inactive, ready for another start().
    if (kind != FlxTweenType::PERSIST && manager_) manager_->remove(this);
}

// The base class knows no target and so matches nothing; a subclass that should be found by object
// has to override this.
bool FlxTween::isTweenOf(const core::Value&, std::span<const std::string>) const {
    return false;
}

// ---- statics ----------------------------------------------------------------

core::Ref<FlxTween> FlxTween::tween(const core::Value& object, const core::Value& values, double duration,
                                    TweenOptions options) {
    return globalManager->tween(object, values, duration, std::move(options));
}

core::Ref<FlxTween> FlxTween::num(double from, double to, double duration, TweenOptions options,
                                  std::function<void(double)> onValue) {
    return globalManager->num(from, to, duration, std::move(options), std::move(onValue));
}

core::Ref<FlxTween> FlxTween::angle(const core::Value& sprite, double fromAngle, double toAngle,
                                    double duration, TweenOptions options) {
    auto t = core::make<misc::AngleTween>(sprite, fromAngle, toAngle, duration, std::move(options));
    return globalManager->add(t, true);
}

core::Ref<FlxTween> FlxTween::color(const core::Value& sprite, double duration, util::FlxColor fromColor,
                                    util::FlxColor toColor, TweenOptions options) {
    auto t = core::make<misc::ColorTween>(sprite, duration, fromColor, toColor, std::move(options));
    return globalManager->add(t, true);
}

core::Ref<FlxTween> FlxTween::linearMotion(const core::Value& object, double fromX, double fromY, double toX,
                                           double toY, double durationOrSpeed, bool useDuration,
                                           TweenOptions options) {
    auto t = core::make<motion::LinearMotion>(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration,
                                              std::move(options));
    return globalManager->add(t, true);
}

core::Ref<FlxTween> FlxTween::quadMotion(const core::Value& object, double fromX, double fromY,
                                         double controlX, double controlY, double toX, double toY,
                                         double durationOrSpeed, bool useDuration, TweenOptions options) {
    auto t = core::make<motion::QuadMotion>(object, fromX, fromY, controlX, controlY, toX, toY,
                                            durationOrSpeed, useDuration, std::move(options));
    return globalManager->add(t, true);
}

core::Ref<FlxTween> FlxTween::cubicMotion(const core::Value& object, double fromX, double fromY, double aX,
                                          double aY, double bX, double bY, double toX, double toY,
                                          double duration, TweenOptions options) {
    auto t = core::make<motion::CubicMotion>(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration,
                                             std::move(options));
    return globalManager->add(t, true);
}

void FlxTween::cancelTweensOf(const core::Value& object, std::span<const std::string> fieldPaths) {
    globalManager->cancelTweensOf(object, fieldPaths);
}

void FlxTween::completeTweensOf(const core::Value& object, std::span<const std::string> fieldPaths) {
    globalManager->completeTweensOf(object, fieldPaths);
}

} // namespace flixel::tweens

// ---- reflection -----------------------------------------------------------------

namespace {
using namespace flixel::tweens;

// Gives a shared null value for an argument the script left out, so the bindings can read any
// index. For a present one the reference points into the argument list and must not outlive the
// call.
const core::Value& argAt(core::Args a, std::size_t i) {
    static const core::Value none;
    return i < a.size() ? a[i] : none;
}
// A missing argument and one of the wrong type are treated alike: tween(object, values) gets the
// fallback duration of 1.
double numberAt(core::Args a, std::size_t i, double fallback) {
    const core::Value& v = argAt(a, i);
    return v.isNumber() ? v.asFloat() : fallback;
}
// Anything but an array, a bare string included, gives an empty list, and an empty list stands for
// every field of the object. Items that aren't strings are skipped.
std::vector<std::string> pathsOf(const core::Value& v) {
    std::vector<std::string> out;
    if (v.isArray())
        for (const core::Value& item : v.asArray().items)
            if (item.isString()) out.push_back(item.asString());
    return out;
}
// Each read of a callback property builds a new wrapper instead of returning the function the
// script assigned. Calling it without a tween as first argument does nothing.
core::Value callbackValue(const TweenCallback& cb) {
    if (!cb) return {};
    return core::Value::function([cb](core::Args a) -> core::Value {
        if (auto t = argAt(a, 0).instance<FlxTween>()) cb(*t);
        return {};
    });
}
// Counterpart of TweenOptions::callbackOf() for the plain number that num passes on; a script
// error is logged here too, so it doesn't escape into the tween step.
std::function<void(double)> valueCallback(const core::Value& fn) {
    if (!fn.isFunction()) return {};
    return [fn](double v) {
        const core::Value arg(v);
        try {
            fn.call(core::Args(&arg, 1));
        } catch (const std::exception& e) {
            core::logError(std::string("FlxTween.num callback failed: ") + e.what());
        }
    };
}
core::Value easeOfTween(const FlxTween& t) {
    return t.ease ? FlxEase::asValue(t.ease) : t.easeValue;
}
// Keeps at most one of the two ease fields filled, since easeOf() would ignore easeValue next to a
// built-in. Unlike TweenOptions::fromValue(), this does no lookup by name.
void setEase(FlxTween& t, const core::Value& v) {
    t.ease = FlxEase::fromValue(v);
    t.easeValue = t.ease || !v.isFunction() ? core::Value() : v;
}

// An empty type that exists only to carry the constants under their own script class name.
struct FlxTweenTypeStatics : core::Object {};
} // namespace

REFLECT(FlxTweenTypeStatics, "flixel.tweens.FlxTweenType")
    .constant("PERSIST", FlxTweenType::PERSIST)
    .constant("LOOPING", FlxTweenType::LOOPING)
    .constant("PINGPONG", FlxTweenType::PINGPONG)
    .constant("ONESHOT", FlxTweenType::ONESHOT)
    .constant("BACKWARD", FlxTweenType::BACKWARD);

// Fields marked ReadOnly are the tween's own running state, which scripts may watch but not set.
// To move a tween, they write percent, which goes through setPercent(). The type constants are
// repeated here, so scripts can reach them through either class.
REFLECT(FlxTween, "flixel.tweens.FlxTween")
    .field("active", &FlxTween::active)
    .field("duration", &FlxTween::duration)
    .field("type", &FlxTween::type)
    .field("startDelay", &FlxTween::startDelay)
    .field("loopDelay", &FlxTween::loopDelay)
    .field("backward", &FlxTween::backward, core::ReadOnly)
    .field("executions", &FlxTween::executions, core::ReadOnly)
    .field("finished", &FlxTween::finished, core::ReadOnly)
    .field("scale", &FlxTween::scale, core::ReadOnly)
    .property("percent", &FlxTween::percent, &FlxTween::setPercent)
    .property(
        "ease", [](FlxTween& t) { return easeOfTween(t); },
        [](FlxTween& t, const core::Value& v) { setEase(t, v); })
    .property(
        "onStart", [](FlxTween& t) { return callbackValue(t.onStart); },
        [](FlxTween& t, const core::Value& v) { t.onStart = TweenOptions::callbackOf(v); })
    .property(
        "onUpdate", [](FlxTween& t) { return callbackValue(t.onUpdate); },
        [](FlxTween& t, const core::Value& v) { t.onUpdate = TweenOptions::callbackOf(v); })
    .property(
        "onComplete", [](FlxTween& t) { return callbackValue(t.onComplete); },
        [](FlxTween& t, const core::Value& v) { t.onComplete = TweenOptions::callbackOf(v); })
    .property("manager", [](FlxTween& t) { return core::refOf(t.manager()); })
    .method("start",
            [](FlxTween& t) {
                t.start();
                return core::refOf(&t);
            })
    .method("cancel", &FlxTween::cancel)
    .method("destroy", [](FlxTween& t) { t.destroy(); })
    .method("then", [](FlxTween& t, const core::Ref<FlxTween>& next) { return t.then(next); })
    .method("wait", [](FlxTween& t, double delay) { return t.wait(delay); })
    .constant("PERSIST", FlxTweenType::PERSIST)
    .constant("LOOPING", FlxTweenType::LOOPING)
    .constant("PINGPONG", FlxTweenType::PINGPONG)
    .constant("ONESHOT", FlxTweenType::ONESHOT)
    .constant("BACKWARD", FlxTweenType::BACKWARD)
    .staticProperty("globalManager", [] { return FlxTween::globalManager; })
    .staticMethod("tween",
                  [](core::Args a) {
                      return FlxTween::tween(argAt(a, 0), argAt(a, 1), numberAt(a, 2, 1),
                                             TweenOptions::fromValue(argAt(a, 3)));
                  })
    .staticMethod("num",
                  [](core::Args a) {
                      return FlxTween::num(numberAt(a, 0, 0), numberAt(a, 1, 1), numberAt(a, 2, 1),
                                           TweenOptions::fromValue(argAt(a, 3)), valueCallback(argAt(a, 4)));
                  })
    .staticMethod("angle",
                  [](core::Args a) {
                      return FlxTween::angle(argAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0),
                                             numberAt(a, 3, 1), TweenOptions::fromValue(argAt(a, 4)));
                  })
    .staticMethod("color",
                  [](core::Args a) {
                      // Converts only numeric arguments; anything else takes the fallback, which
                      // makes black to white the default fade.
                      auto colorAt = [&](std::size_t i, flixel::util::FlxColor fallback) {
                          const core::Value& v = argAt(a, i);
                          return v.isNumber() ? core::Convert<flixel::util::FlxColor>::from(v) : fallback;
                      };
                      return FlxTween::color(
                          argAt(a, 0), numberAt(a, 1, 1), colorAt(2, flixel::util::FlxColor::BLACK),
                          colorAt(3, flixel::util::FlxColor::WHITE), TweenOptions::fromValue(argAt(a, 4)));
                  })
    .staticMethod("linearMotion",
                  [](core::Args a) {
                      // Leaving the flag out or passing null means true, matching the C++ default.
                      // Only an explicit falsy value turns argument 5 into a speed.
                      const core::Value& useDuration = argAt(a, 6);
                      return FlxTween::linearMotion(argAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0),
                                                    numberAt(a, 3, 0), numberAt(a, 4, 0), numberAt(a, 5, 1),
                                                    useDuration.isNull() || useDuration.truthy(),
                                                    TweenOptions::fromValue(argAt(a, 7)));
                  })
    .staticMethod("quadMotion",
                  [](core::Args a) {
                      const core::Value& useDuration = argAt(a, 8);
                      return FlxTween::quadMotion(
                          argAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0), numberAt(a, 3, 0),
                          numberAt(a, 4, 0), numberAt(a, 5, 0), numberAt(a, 6, 0), numberAt(a, 7, 1),
                          useDuration.isNull() || useDuration.truthy(), TweenOptions::fromValue(argAt(a, 9)));
                  })
    .staticMethod("cubicMotion",
                  [](core::Args a) {
                      // There is no useDuration flag for this curve, so argument 9 is always a
                      // duration and the options follow directly at 10.
                      return FlxTween::cubicMotion(argAt(a, 0), numberAt(a, 1, 0), numberAt(a, 2, 0),
                                                   numberAt(a, 3, 0), numberAt(a, 4, 0), numberAt(a, 5, 0),
                                                   numberAt(a, 6, 0), numberAt(a, 7, 0), numberAt(a, 8, 0),
                                                   numberAt(a, 9, 1), TweenOptions::fromValue(argAt(a, 10)));
                  })
    .staticMethod("cancelTweensOf",
                  [](const core::Value& object, const core::Value& paths) {
                      // The temporary path list lives until this call returns, so the span made
                      // from it must not be kept.
                      FlxTween::cancelTweensOf(object, pathsOf(paths));
                  })
    .staticMethod("completeTweensOf", [](const core::Value& object, const core::Value& paths) {
        FlxTween::completeTweensOf(object, pathsOf(paths));
    });

REFLECT(misc::VarTween, "flixel.tweens.misc.VarTween", FlxTween);
REFLECT(misc::NumTween, "flixel.tweens.misc.NumTween", FlxTween)
    .field("value", &misc::NumTween::value, core::ReadOnly);
REFLECT(misc::AngleTween, "flixel.tweens.misc.AngleTween", FlxTween)
    .field("angle", &misc::AngleTween::angle, core::ReadOnly);
REFLECT(misc::ColorTween, "flixel.tweens.misc.ColorTween", FlxTween)
    .field("color", &misc::ColorTween::color, core::ReadOnly)
    .field("startColor", &misc::ColorTween::startColor, core::ReadOnly)
    .field("endColor", &misc::ColorTween::endColor, core::ReadOnly);
REFLECT(motion::Motion, "flixel.tweens.motion.Motion", FlxTween)
    .field("x", &motion::Motion::x, core::ReadOnly)
    .field("y", &motion::Motion::y, core::ReadOnly);
