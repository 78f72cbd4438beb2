#include "core/ScriptNesting.hpp"

#include <pthread.h>

#include <cstdint>
#include <limits>

namespace core {

namespace {

thread_local int nesting = 0;
thread_local bool overflowed = false;
// Lowest usable address of this thread's stack (0 until looked up, 1 when it cannot be told).
thread_local std::uintptr_t stackFloor = 0;

std::uintptr_t lookUpFloor() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 1;
    void* addr = nullptr;
    std::size_t size = 0;
    std::size_t guard = 0;
    bool ok = pthread_attr_getstack(&attr, &addr, &size) == 0;
    pthread_attr_getguardsize(&attr, &guard);
    pthread_attr_destroy(&attr);
    // An unlimited stack reports a size that means nothing: treat it as unknown.
    if (!ok || addr == nullptr || size == 0 || size > (std::size_t{1} << 34)) return 1;
    return reinterpret_cast<std::uintptr_t>(addr) + guard;
}

} // namespace

ScriptNesting::ScriptNesting() : tooDeep_(++nesting > maxDepth || overflowed || stackLow()) {
    if (tooDeep_) overflowed = true;
}

ScriptNesting::~ScriptNesting() {
    if (--nesting == 0) overflowed = false;
}

int ScriptNesting::depth() { return nesting; }

bool ScriptNesting::overflowing() { return overflowed; }

std::size_t ScriptNesting::stackLeft() {
    if (stackFloor == 0) stackFloor = lookUpFloor();
    if (stackFloor == 1) return std::numeric_limits<std::size_t>::max();
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here > stackFloor ? here - stackFloor : 0;
}

} // namespace core
