#pragma once

#include "flixel/lime/app/FutureBase.hpp"

#include <type_traits>
#include <utility>

namespace lime::app {

// The result of work that finishes later: a library load, a file read. Producers call complete()
// or fail() (from any thread); consumers add listeners, which run on the main thread (see
// FutureBase for when).
//
//   auto f = Assets::loadLibrary("songs");
//   f->onComplete([](const core::Ref<AssetLibrary>& lib) { ... })
//     .onError([](const core::Value& message) { ... });
template <class T> class Future : public FutureBase {
  public:
    using CompleteHandler = std::function<void(const T&)>;

    static core::Ref<Future> withValue(T value) {
        auto f = core::make<Future>();
        f->complete(std::move(value));
        return f;
    }
    static core::Ref<Future> withError(core::Value error) {
        auto f = core::make<Future>();
        f->fail(std::move(error));
        return f;
    }

    Future& onComplete(CompleteHandler fn) {
        if (fn) addCompleteListener([this, fn = std::move(fn)] { fn(value_); });
        return *this;
    }
    Future& onError(ErrorHandler fn) {
        FutureBase::onError(std::move(fn));
        return *this;
    }
    Future& onProgress(ProgressHandler fn) {
        FutureBase::onProgress(std::move(fn));
        return *this;
    }

    // Settles the future with a value; false (and nothing changes) when it had already settled.
    bool complete(T value) {
        return settle([&] { value_ = std::move(value); });
    }

    // Meaningful once isComplete(); a default T before.
    const T& value() const { return value_; }

    core::Value scriptValue() const override {
        if constexpr (std::is_constructible_v<core::Value, const T&>) {
            std::lock_guard lock(mutex_);
            if (state_ == State::Complete) return core::Value(value_);
        }
        return {};
    }

  private:
    T value_{};
};

} // namespace lime::app
