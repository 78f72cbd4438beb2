#pragma once

#include "core/Value.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/util/FlxColor.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flixel::tweens {

class FlxTween;
class FlxTweenManager;

// Tween kinds; BACKWARD combines with the others.
struct FlxTweenType {
    static constexpr int PERSIST = 1;
    static constexpr int LOOPING = 2;
    static constexpr int PINGPONG = 4;
    static constexpr int ONESHOT = 8;
    static constexpr int BACKWARD = 16;
};

using TweenCallback = std::function<void(FlxTween&)>;

struct TweenOptions {
    int type = FlxTweenType::ONESHOT;
    // A built-in curve, or (when null) a script's own ease in easeValue; linear when neither.
    EaseFunction ease = nullptr;
    core::Value easeValue;
    double startDelay = 0;
    // The pause before every pass after the first (LOOPING and PINGPONG).
    double loopDelay = 0;
    TweenCallback onStart;
    TweenCallback onUpdate;
    // Runs at the end of every pass: once for ONESHOT/PERSIST, each loop otherwise.
    TweenCallback onComplete;
    // Tweens the framework runs for persistent sounds (music fades) survive a
    // state switch's clear().
    bool frameworkOwned = false;

    // From a script's options record: type, ease, startDelay, loopDelay,
    // onStart, onUpdate, onComplete. Missing or mistyped keys keep the defaults.
    static TweenOptions fromValue(const core::Value& record);
    // A script callable as a tween callback (called with the tween; script
    // errors are traced, never thrown through the frame).
    static TweenCallback callbackOf(const core::Value& fn);
};

// A running interpolation. Made through the statics below, which put it on
// the global manager; FlxGame advances that manager once per frame. Targets
// are held weakly: destroying a target cancels its tweens.
class FlxTween : public core::Object {
  public:
    ~FlxTween() override;

    static core::Ref<FlxTweenManager> globalManager;

    // Tweens numeric properties of `object` (an instance or a record) to the
    // values of the `values` record. Keys may be dotted paths ("scale.x");
    // start values are read when the tween starts (after startDelay) and every
    // step writes through the property's setter.
    static core::Ref<FlxTween> tween(const core::Value& object, const core::Value& values,
                                     double duration = 1, TweenOptions options = {});
    // Calls `onValue` with a number going from `from` to `to`.
    static core::Ref<FlxTween> num(double from, double to, double duration = 1, TweenOptions options = {},
                                   std::function<void(double)> onValue = {});
    // Sets the sprite's `angle` (a null sprite is allowed).
    static core::Ref<FlxTween> angle(const core::Value& sprite, double fromAngle, double toAngle,
                                     double duration = 1, TweenOptions options = {});
    // Sets the sprite's `color` and takes its `alpha` from the alpha byte (a
    // null sprite is allowed: read the tween's colour instead).
    static core::Ref<FlxTween> color(const core::Value& sprite, double duration, util::FlxColor fromColor,
                                     util::FlxColor toColor, TweenOptions options = {});
    // Moves an object's x/y along a line, a quadratic or a cubic curve.
    // Without useDuration, durationOrSpeed is a speed in pixels per second.
    static core::Ref<FlxTween> linearMotion(const core::Value& object, double fromX, double fromY, double toX,
                                            double toY, double durationOrSpeed = 1, bool useDuration = true,
                                            TweenOptions options = {});
    static core::Ref<FlxTween> quadMotion(const core::Value& object, double fromX, double fromY,
                                          double controlX, double controlY, double toX, double toY,
                                          double durationOrSpeed = 1, bool useDuration = true,
                                          TweenOptions options = {});
    static core::Ref<FlxTween> cubicMotion(const core::Value& object, double fromX, double fromY, double aX,
                                           double aY, double bX, double bY, double toX, double toY,
                                           double duration = 1, TweenOptions options = {});
    // Cancels (no completion callbacks) or completes the tweens of an object;
    // with field paths, only tweens touching one of them ("scale" matches
    // "scale.x"; the point itself with "x" matches too).
    static void cancelTweensOf(const core::Value& object, std::span<const std::string> fieldPaths = {});
    static void completeTweensOf(const core::Value& object, std::span<const std::string> fieldPaths = {});

    // ---- the handle ----
    // Cleared while paused; a paused tween keeps its place and time.
    bool active = false;
    double duration = 0;
    int type = FlxTweenType::ONESHOT;
    EaseFunction ease = nullptr;
    core::Value easeValue;
    double startDelay = 0;
    double loopDelay = 0;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    bool frameworkOwned = false;
    // Runs from 1 to 0 (BACKWARD, or the return leg of PINGPONG).
    bool backward = false;
    // Finished passes.
    int executions = 0;
    // Set at the end of the last pass, and by cancel().
    bool finished = false;
    // The eased progress of the current step.
    double scale = 0;

    // Progress of the current pass before easing, 0-1; setting it jumps there.
    double percent() const;
    void setPercent(double value);
    FlxTweenManager* manager() const noexcept { return manager_; }

    // (Re)starts from the beginning of the first pass.
    FlxTween& start();
    // Stops without running the completion callback; chained tweens don't start.
    void cancel();
    // Cancels and lets go of callbacks and targets.
    void destroy() override;
    // Starts `next` when this tween ends (after its onComplete); returns this.
    core::Ref<FlxTween> then(const core::Ref<FlxTween>& next);
    // Waits `delay` seconds after this one before the next chained tween.
    core::Ref<FlxTween> wait(double delay);

    // Advances by `elapsed` seconds; the manager calls it.
    void update(double elapsed);
    // Whether this tween touches `object` (one of `fieldPaths`, or any field when empty).
    virtual bool isTweenOf(const core::Value& object, std::span<const std::string> fieldPaths) const;

  protected:
    FlxTween() = default;
    void applyOptions(TweenOptions options);
    // Called when a pass starts (after its delay), before onStart.
    virtual void onPassStart() {}
    // Writes the current `scale` out to the targets.
    virtual void apply() {}
    // False once a weakly held target is gone; the tween is then cancelled.
    virtual bool targetAlive() const { return true; }
    virtual void releaseTargets() {}

  private:
    friend class FlxTweenManager;
    double easeOf(double t) const;
    // Ends the current pass: callbacks, loops, chains. Called by the manager.
    void finish();
    void startChain();

    FlxTweenManager* manager_ = nullptr;
    // Index in the manager's list while on one.
    std::size_t slot_ = 0;
    // Where a removed or chained tween goes when it starts again.
    core::WeakRef<FlxTweenManager> home_;
    double secondsSinceStart_ = 0;
    bool running_ = false;
    // Bumped by start(), so a restart from inside a callback is noticed.
    unsigned generation_ = 0;
    std::vector<core::Ref<FlxTween>> chain_;
};

} // namespace flixel::tweens
