#pragma once
#include <cstddef>

namespace platform {

// A fault that comes from running out of stack can only be handled on a stack of its own, and
// the alternate signal stack is a property of each thread. Every thread the game starts (and the
// audio device's thread, on its first callback) calls this first, so a crash handler can report
// an overflow on any of them.
class SignalStack {
  public:
    // Room for the crash report itself (its stack walk and symbols), with a guard page below.
    static constexpr std::size_t size = std::size_t{1} << 20;
    // Gives the calling thread its own signal stack; later calls on the same thread cost a
    // thread-local check. The stack is given back (and any earlier one restored) when the
    // thread ends.
    static void ensureForThisThread();
    // True when the calling thread has its stack from here.
    static bool hasOwn();
};

} // namespace platform
