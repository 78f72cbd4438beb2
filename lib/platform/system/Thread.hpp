#pragma once
#include <functional>

namespace platform {

// Background work for scripts and loaders.
class Thread {
  public:
    // Runs `fn` on a new detached thread.
    static void start(std::function<void()> fn);
    // Real sleep; never used on a test clock.
    static void sleepMs(double ms);
};

} // namespace platform
