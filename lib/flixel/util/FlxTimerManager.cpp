/*
 * Keeps a list of timers and passes frame time to the active ones in list order. A callback may
 * start or cancel timers in the middle of a walk over the list, so a walk raises updating_;
 * meanwhile remove() only empties a slot and add() only appends. The gaps close up once the
 * outermost walk has ended.
 */
#include "flixel/util/FlxTimerManager.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

namespace flixel::util {

void FlxTimerManager::update(double elapsed) {
    ++updating_;
    // Timers started by a callback first count down on the next frame.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        FlxTimer* t = timers_[i].get();
        if (!t || !t->active || t->finished) continue;
        try {
            t->update(elapsed);
        } catch (const std::exception& e) {
            core::logError(std::string("FlxTimer stopped: ") + e.what());
            t->cancel();
        }
    }
    --updating_;
    if (updating_ == 0 && holes_) compact();
}

// A timer belongs to one manager at a time, so it leaves its old one first. slot_ records its
// index, which lets remove() work without a search.
void FlxTimerManager::add(const core::Ref<FlxTimer>& timer) {
    if (!timer || timer->manager_ == this) return;
    if (timer->manager_) timer->manager_->remove(timer.get());
    timer->manager_ = this;
    timer->slot_ = timers_.size();
    timers_.push_back(timer);
}

void FlxTimerManager::remove(FlxTimer* timer) {
    if (!timer || timer->manager_ != this) return;
    // Emptying the slot can drop the last other reference while the timer is still in use here.
    const core::Ref<FlxTimer> keep(timer);
    timer->manager_ = nullptr;
    if (timer->slot_ < timers_.size() && timers_[timer->slot_].get() == timer) {
        timers_[timer->slot_] = nullptr;
        holes_ = true;
    }
    if (updating_ == 0) compact();
}

// Slides the remaining timers down in order and renews each slot_, so timers in slots 0 and 2 end
// up in 0 and 1. Must wait until updating_ is 0, since a walk in progress would skip the timers
// that moved.
void FlxTimerManager::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (!timers_[i]) continue;
        if (out != i) timers_[out] = std::move(timers_[i]);
        timers_[out]->slot_ = out;
        ++out;
    }
    timers_.resize(out);
    holes_ = false;
}

void FlxTimerManager::clear() {
    ++updating_;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const core::Ref<FlxTimer> t = timers_[i];
        if (t) t->cancel();
    }
    --updating_;
    if (updating_ == 0) compact();
}

void FlxTimerManager::completeAll() {
    ++updating_;
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const core::Ref<FlxTimer> t = timers_[i];
        if (!t || !t->active || t->finished) continue;
        // Endless timers fire once; the others run out their loops.
        const int left = t->loops > 0 ? t->loopsLeft() : 1;
        // The limit is fixed beforehand, so a callback that restarts its timer cannot keep this
        // loop going forever.
        for (int n = 0; n < left && t->active && !t->finished; ++n)
            t->update(t->timeLeft());
    }
    --updating_;
    if (updating_ == 0 && holes_) compact();
}

void FlxTimerManager::forEach(const std::function<void(FlxTimer&)>& fn) {
    ++updating_;
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const core::Ref<FlxTimer> t = timers_[i];
        if (t) fn(*t);
    }
    --updating_;
    if (updating_ == 0 && holes_) compact();
}

int FlxTimerManager::count() const {
    int n = 0;
    for (const auto& t : timers_)
        if (t) ++n;
    return n;
}

} // namespace flixel::util

using flixel::util::FlxTimerManager;

REFLECT(FlxTimerManager, "flixel.util.FlxTimerManager")
    .method("clear", &FlxTimerManager::clear)
    .method("completeAll", &FlxTimerManager::completeAll)
    .property("length", &FlxTimerManager::count);
