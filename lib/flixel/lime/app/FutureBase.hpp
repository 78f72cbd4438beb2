#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"

#include <functional>
#include <mutex>
#include <vector>

namespace lime::app {

// The untyped half of Future<T>: state, error, progress and the listener lists, and what scripts
// see as "lime.app.Future". A future settles once, from any thread. Listeners are added on the
// main thread; one added after the future settled is called at once, the others are called on
// the main thread at the start of the next frame (flixel::system::MainThreadQueue).
class FutureBase : public core::Object {
  public:
    using ErrorHandler = std::function<void(const core::Value&)>;
    using ProgressHandler = std::function<void(int loaded, int total)>;

    bool isComplete() const;
    bool isError() const;
    // Null unless the future failed.
    core::Value error() const;

    // Adds an error listener; returns this future for chaining.
    FutureBase& onError(ErrorHandler fn);
    // Progress reports reach the listeners at the next frame start; none after the future settled.
    FutureBase& onProgress(ProgressHandler fn);

    // Settles the future as failed; false (and nothing changes) when it had already settled.
    bool fail(core::Value error);
    void progress(int loaded, int total);

    // What scripts read as `value`: null while pending, failed, or when the value has no script form.
    virtual core::Value scriptValue() const { return {}; }
    // A script listener gets the script form of the value.
    void onCompleteScript(const core::Value& fn);

  protected:
    enum class State { Pending, Complete, Error };
    using Listener = std::function<void()>;

    // Marks the future complete after `store` wrote the value; false when it had already settled.
    bool settle(const std::function<void()>& store);
    // Runs `fn` at once when the future completed, keeps it otherwise.
    void addCompleteListener(Listener fn);

    mutable std::mutex mutex_;
    State state_ = State::Pending;

  private:
    bool hasListeners() const; // with mutex_ held
    void scheduleDelivery();
    void deliver();
    void runNowOrOnMainThread(Listener fn);

    core::Value error_;
    std::vector<Listener> completeListeners_;
    std::vector<ErrorHandler> errorListeners_;
    std::vector<ProgressHandler> progressListeners_;
};

} // namespace lime::app
