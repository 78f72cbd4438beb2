/*
 * Settles a future once and brings the outcome to its listeners on the main thread. settle() and
 * fail() change the state under the mutex, then scheduleDelivery() either runs deliver() directly
 * or posts it to the main-thread queue. Listeners added after that skip the lists and go through
 * runNowOrOnMainThread(). Listeners are called with the mutex released, because they may query the
 * same future and the mutex is not recursive.
 */
#include "flixel/lime/app/FutureBase.hpp"

#include "flixel/lime/app/Future.hpp"
#include "flixel/system/MainThreadQueue.hpp"

#include "core/Error.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <utility>

namespace lime::app {

using flixel::system::MainThreadQueue;

bool FutureBase::isComplete() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Complete;
}

bool FutureBase::isError() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Error;
}

// Returns a copy, so the caller holds nothing that needs the lock.
core::Value FutureBase::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// A pending future keeps the handler, a failed one calls it with the stored error, and a completed
// one drops it.
FutureBase& FutureBase::onError(ErrorHandler fn) {
    if (!fn) return *this;
    std::unique_lock lock(mutex_);
    if (state_ == State::Pending) {
        errorListeners_.push_back(std::move(fn));
    } else if (state_ == State::Error) {
        core::Value e = error_;
        // The handler may call isError() or error(), which lock again and would deadlock if the
        // mutex were still held.
        lock.unlock();
        runNowOrOnMainThread([fn = std::move(fn), e] { fn(e); });
    }
    return *this;
}

FutureBase& FutureBase::onProgress(ProgressHandler fn) {
    if (!fn) return *this;
    std::lock_guard lock(mutex_);
    if (state_ == State::Pending) progressListeners_.push_back(std::move(fn));
    return *this;
}

// On a failed future the listener is dropped. One added on the main thread between settling and
// delivery runs at once, ahead of earlier listeners still waiting in the queue.
void FutureBase::addCompleteListener(Listener fn) {
    std::unique_lock lock(mutex_);
    if (state_ == State::Pending) {
        completeListeners_.push_back(std::move(fn));
    } else if (state_ == State::Complete) {
        // Needed because the script listener from onCompleteScript() calls scriptValue(), which
        // may take this mutex.
        lock.unlock();
        runNowOrOnMainThread(std::move(fn));
    }
}

// `store` runs under the lock and only while pending, so a later call cannot overwrite the value,
// and a reader that sees Complete under the lock also sees the value. `store` must not lock this
// future itself.
bool FutureBase::settle(const std::function<void()>& store) {
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Pending) return false;
        store();
        state_ = State::Complete;
        due = hasListeners();
    }
    // Done after the lock is released, since deliver() may run right here and takes the mutex.
    if (due) scheduleDelivery();
    return true;
}

// Follows the same steps as settle(): after a successful complete(), fail() returns false and
// error_ stays null.
bool FutureBase::fail(core::Value error) {
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Pending) return false;
        error_ = std::move(error);
        state_ = State::Error;
        due = hasListeners();
    }
    if (due) scheduleDelivery();
    return true;
}

// Listeners added after settling are called at once, so only the earlier ones need a delivery.
bool FutureBase::hasListeners() const {
    // Progress listeners count although settling does not call them: deliver() still has to clear
    // them, which releases what they capture.
    return !completeListeners_.empty() || !errorListeners_.empty() || !progressListeners_.empty();
}

void FutureBase::progress(int loaded, int total) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Pending || progressListeners_.empty()) return;
    }
    // The list is read when the queue runs, not now: a listener added in between still hears this
    // report, and after deliver() has cleared the list nobody does. The captured reference keeps
    // the future alive until then.
    MainThreadQueue::post([self = core::refOf(this), loaded, total] {
        std::vector<ProgressHandler> listeners;
        {
            std::lock_guard lock(self->mutex_);
            // Copied so that a handler can add another progress listener without deadlocking or
            // disturbing the loop.
            listeners = self->progressListeners_;
        }
        for (const ProgressHandler& fn : listeners)
            fn(loaded, total);
    });
}

void FutureBase::scheduleDelivery() {
    // Settled during the frame-start drain (a load run there): the listeners are due now.
    if (MainThreadQueue::draining()) {
        // A listener may drop the last outside reference, so this one keeps the object alive until
        // deliver() returns.
        core::Ref<FutureBase> keep = core::refOf(this);
        deliver();
        return;
    }
    MainThreadQueue::post([self = core::refOf(this)] { self->deliver(); });
}

void FutureBase::deliver() {
    std::vector<Listener> complete;
    std::vector<ErrorHandler> failed;
    core::Value e;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the member list, so no listener runs twice. The lists of the other
        // outcome are simply cleared below.
        if (state_ == State::Complete) complete.swap(completeListeners_);
        if (state_ == State::Error) failed.swap(errorListeners_);
        completeListeners_.clear();
        errorListeners_.clear();
        progressListeners_.clear();
        e = error_;
    }
    // One failing listener (a script error) must not keep the others from hearing.
    auto guarded = [](const auto& call) {
        try {
            call();
        } catch (const std::exception& ex) {
            core::trace(std::string("A future's listener failed: ") + ex.what());
        }
    };
    // At most one of these two vectors has entries, and its listeners run in the order they were
    // added.
    for (const Listener& fn : complete)
        guarded(fn);
    for (const ErrorHandler& fn : failed)
        guarded([&] { fn(e); });
}

// `self` is captured though the body does not use it: completion listeners hold a plain `this`, so
// the future must outlive the wait in the queue.
void FutureBase::runNowOrOnMainThread(Listener fn) {
    if (MainThreadQueue::isMainThread())
        fn();
    else
        MainThreadQueue::post([self = core::refOf(this), fn = std::move(fn)] { fn(); });
}

void FutureBase::onCompleteScript(const core::Value& fn) {
    if (!fn.isFunction()) return;
    // A plain `this` is enough because delivery holds a reference; a counted one stored in the
    // future's own list would keep a pending future alive by itself.
    addCompleteListener([this, fn] {
        core::Value arg = scriptValue();
        fn.call(core::Args(&arg, 1));
    });
}

} // namespace lime::app

namespace {
using lime::app::FutureBase;
using ScriptFuture = lime::app::Future<core::Value>;

core::Ref<FutureBase> self(FutureBase& f) {
    return core::refOf(&f);
}

// `new Future(work)`: the work runs at once, on the caller's thread; script functions may not
// run on another one, so `useThreads` is accepted and ignored.
core::Value construct(core::Args args) {
    // Without a function argument the future stays pending; otherwise it is already settled when
    // the script receives it.
    auto f = core::make<ScriptFuture>();
    if (!args.empty() && args[0].isFunction()) {
        try {
            f->complete(args[0].call({}));
        } catch (const core::Error& e) {
            // Keeps the value the script threw as the error, and falls back to the message when
            // there is no payload.
            f->fail(e.payload().isNull() ? core::Value(e.message()) : e.payload());
        } catch (const std::exception& e) {
            f->fail(core::Value(std::string(e.what())));
        }
    }
    return core::Value(core::Ref<FutureBase>(f));
}
} // namespace

// Registered on the untyped base, so a future of any type can be handed to scripts; `value` goes
// through the virtual scriptValue().
REFLECT(FutureBase, "lime.app.Future")
    .ctorFn(construct)
    .property("isComplete", [](FutureBase& f) { return f.isComplete(); })
    .property("isError", [](FutureBase& f) { return f.isError(); })
    .property("value", [](FutureBase& f) { return f.scriptValue(); })
    .property("error", [](FutureBase& f) { return f.error(); })
    .method("onComplete",
            [](FutureBase& f, const core::Value& fn) {
                f.onCompleteScript(fn);
                return self(f);
            })
    .method("onError",
            [](FutureBase& f, const core::Value& fn) {
                // A non-function is ignored, yet the future is still returned so that chained
                // calls go on working.
                if (fn.isFunction())
                    f.onError([fn](const core::Value& e) {
                        core::Value arg = e;
                        fn.call(core::Args(&arg, 1));
                    });
                return self(f);
            })
    .method("onProgress",
            [](FutureBase& f, const core::Value& fn) {
                if (fn.isFunction())
                    f.onProgress([fn](int loaded, int total) {
                        core::Value args[] = {core::Value(loaded), core::Value(total)};
                        fn.call(core::Args(args, 2));
                    });
                return self(f);
            })
    .staticMethod("withValue",
                  [](const core::Value& v) { return core::Ref<FutureBase>(ScriptFuture::withValue(v)); })
    .staticMethod("withError",
                  [](const core::Value& e) { return core::Ref<FutureBase>(ScriptFuture::withError(e)); });
