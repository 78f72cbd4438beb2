/*
 * Replaces global new and delete with malloc and free, adding one to a shared counter per request
 * while counting is on.
 */
#include "AllocationCount.hpp"

#include <cstdlib>
#include <new>

namespace benchalloc {
std::atomic<bool> counting{false};
std::atomic<std::int64_t> count{0};
} // namespace benchalloc

void* operator new(std::size_t size) {
    if (benchalloc::counting.load(std::memory_order_relaxed))
        benchalloc::count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read here as out of memory, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
