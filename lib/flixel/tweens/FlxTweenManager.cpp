/*
 * Steps a list of tweens once per frame and runs their completions afterwards. A tween carries its
 * index in slot_, so it can be taken off without a search. While a pass walks the list, updating_
 * is above zero and removal only nulls the slot; compact() squeezes out the gaps once the
 * outermost pass ends. Callbacks can therefore add, cancel or move tweens during a pass without
 * shifting the indices it uses.
 */
#include "flixel/tweens/FlxTweenManager.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/tweens/misc/NumTween.hpp"
#include "flixel/tweens/misc/VarTween.hpp"

namespace flixel::tweens {

namespace {
// Far past the end of any tween, without overflowing when added to its clock.
constexpr double skipToEnd = 1e12;

bool loops(const FlxTween& t) {
    return (t.type & (FlxTweenType::LOOPING | FlxTweenType::PINGPONG)) != 0;
}
} // namespace

FlxTweenManager::FlxTweenManager() {
    finishing_.reserve(64);
}

void FlxTweenManager::update(double elapsed) {
    ++updating_;
    // Tweens started during this pass first move on the next frame.
    const std::size_t count = tweens_.size();
    std::vector<core::Ref<FlxTween>> finishing;
    // The list is worked on locally, so a nested update() from a callback gets its own and can't
    // disturb this one.
    finishing.swap(finishing_);
    for (std::size_t i = 0; i < count; ++i) {
        FlxTween* t = tweens_[i].get();
        if (!t || !t->active) continue;
        // Held for the step: a cancel inside it drops the manager's reference.
        const core::Ref<FlxTween> keep(t);
        // A throwing tween is logged and cancelled, so the others still move and it doesn't throw
        // again next frame.
        try {
            t->update(elapsed);
        } catch (const std::exception& e) {
            core::logError(std::string("FlxTween stopped: ") + e.what());
            t->cancel();
            continue;
        }
        // The step may have cancelled the tween or moved it to another manager, in which case it
        // isn't completed here.
        if (t->finished && t->active && t->manager_ == this) finishing.push_back(keep);
    }
    // Completions run after every tween has moved, in start order.
    for (const core::Ref<FlxTween>& t : finishing) {
        // Checked again because an earlier completion in this loop may have cancelled or moved
        // this one.
        if (!t->finished || !t->active || t->manager_ != this) continue;
        try {
            t->finish();
        } catch (const std::exception& e) {
            core::logError(std::string("FlxTween completion failed: ") + e.what());
            t->cancel();
        }
    }
    finishing.clear();
    finishing.swap(finishing_);
    --updating_;
    if (updating_ == 0 && holes_) compact();
}

core::Ref<FlxTween> FlxTweenManager::add(const core::Ref<FlxTween>& tween, bool start) {
    if (!tween) return tween;
    // A tween already here keeps its slot, so adding it twice makes no duplicate and doesn't
    // change its place in the order.
    if (tween->manager_ != this) {
        // Must come before manager_ is overwritten, since remove() ignores a tween that names
        // another manager.
        if (tween->manager_) tween->manager_->remove(tween.get());
        tween->manager_ = this;
        tween->home_ = core::WeakRef<FlxTweenManager>(this);
        tween->slot_ = tweens_.size();
        tweens_.push_back(tween);
    }
    if (start) tween->start();
    return tween;
}

void FlxTweenManager::remove(FlxTween* tween, bool destroy) {
    if (!tween || tween->manager_ != this) return;
    // The slot may hold the last reference; this one keeps the tween alive through destroy().
    const core::Ref<FlxTween> keep(tween);
    // Cleared first, so a second remove() reached from destroy() returns at once.
    tween->manager_ = nullptr;
    if (tween->slot_ < tweens_.size() && tweens_[tween->slot_].get() == tween) {
        tweens_[tween->slot_] = nullptr;
        holes_ = true;
    }
    if (destroy) tween->destroy();
    if (updating_ == 0) compact();
}

// Keeps the order. With [A, null, B], A stays at 0, B moves to 1 with its slot_ updated, and the
// resize drops the leftover third slot.
void FlxTweenManager::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (!tweens_[i]) continue;
        if (out != i) tweens_[out] = std::move(tweens_[i]);
        tweens_[out]->slot_ = out;
        ++out;
    }
    tweens_.resize(out);
    holes_ = false;
}

void FlxTweenManager::clear() {
    ++updating_;
    // The size is read on each turn, so tweens added by a cancel callback are visited as well.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        const core::Ref<FlxTween> t = tweens_[i];
        if (t && !t->frameworkOwned) t->cancel();
    }
    --updating_;
    if (updating_ == 0) compact();
}

void FlxTweenManager::clearAll() {
    ++updating_;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        const core::Ref<FlxTween> t = tweens_[i];
        if (t) t->cancel();
    }
    --updating_;
    if (updating_ == 0) compact();
}

void FlxTweenManager::cancelMatching(const core::Value& object, std::span<const std::string> fieldPaths,
                                     bool complete) {
    ++updating_;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const core::Ref<FlxTween> t = tweens_[i];
        // A null object matches every tween, which is what completeAll() relies on.
        if (!t || (!object.isNull() && !t->isTweenOf(object, fieldPaths))) continue;
        if (!complete) {
            t->cancel();
        } else if (!loops(*t) && t->active) {
            // Looping tweens are left out because they have no final end to jump to.
            t->update(skipToEnd);
            if (t->finished && t->active && t->manager_ == this) t->finish();
        }
    }
    --updating_;
    if (updating_ == 0 && holes_) compact();
}

void FlxTweenManager::cancelTweensOf(const core::Value& object, std::span<const std::string> fieldPaths) {
    // Without this a null target would match every tween and cancel them all.
    if (object.isNull()) return;
    cancelMatching(object, fieldPaths, false);
}

void FlxTweenManager::completeTweensOf(const core::Value& object, std::span<const std::string> fieldPaths) {
    if (object.isNull()) return;
    cancelMatching(object, fieldPaths, true);
}

void FlxTweenManager::completeAll() {
    cancelMatching(core::Value(), {}, true);
}

// Tweens added by fn aren't visited, and ones it removes leave a null slot that is skipped.
void FlxTweenManager::forEach(const std::function<void(FlxTween&)>& fn) {
    ++updating_;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const core::Ref<FlxTween> t = tweens_[i];
        if (t) fn(*t);
    }
    --updating_;
    if (updating_ == 0 && holes_) compact();
}

// Null slots are left out, so the number holds in the middle of a pass too.
int FlxTweenManager::count() const {
    int n = 0;
    for (const auto& t : tweens_)
        if (t) ++n;
    return n;
}

core::Ref<FlxTween> FlxTweenManager::tween(const core::Value& object, const core::Value& values,
                                           double duration, TweenOptions options) {
    return add(core::make<misc::VarTween>(object, values, duration, std::move(options)), true);
}

core::Ref<FlxTween> FlxTweenManager::num(double from, double to, double duration, TweenOptions options,
                                         std::function<void(double)> onValue) {
    return add(core::make<misc::NumTween>(from, to, duration, std::move(options), std::move(onValue)), true);
}

} // namespace flixel::tweens

using flixel::tweens::FlxTweenManager;

REFLECT(FlxTweenManager, "flixel.tweens.FlxTweenManager")
    .method("clear", &FlxTweenManager::clear)
    .method("completeAll", &FlxTweenManager::completeAll)
    .method("cancelTweensOf",
            [](FlxTweenManager& m, const core::Value& object, const core::Value& paths) {
                // Anything but an array gives an empty list, meaning no filter by field; items
                // that aren't strings are skipped.
                std::vector<std::string> list;
                if (paths.isArray())
                    for (const core::Value& p : paths.asArray().items)
                        if (p.isString()) list.push_back(p.asString());
                m.cancelTweensOf(object, list);
            })
    .method("completeTweensOf",
            [](FlxTweenManager& m, const core::Value& object, const core::Value& paths) {
                std::vector<std::string> list;
                if (paths.isArray())
                    for (const core::Value& p : paths.asArray().items)
                        if (p.isString()) list.push_back(p.asString());
                m.completeTweensOf(object, list);
            })
    .property("length", &FlxTweenManager::count);
