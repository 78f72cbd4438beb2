/*
 * Runs functions on detached threads that get their signal stack first, and sleeps for fractional
 * milliseconds.
 */
#include "platform/system/Thread.hpp"

#include "platform/system/SignalStack.hpp"

#include <chrono>
#include <thread>

namespace platform {

void Thread::start(std::function<void()> fn) {
    std::thread([fn = std::move(fn)] {
        SignalStack::ensureForThisThread();
        fn();
    }).detach();
}

void Thread::sleepMs(double ms) {
    // 1.5 ms becomes 1500 microseconds.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(ms * 1000.0)));
}

} // namespace platform
