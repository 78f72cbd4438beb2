#include "platform/system/SignalStack.hpp"

#include <csignal>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

struct ThreadStack {
    void* area = nullptr;
    std::size_t length = 0;
    stack_t previous{};
    bool hadPrevious = false;

    ~ThreadStack() {
        if (!area) return;
        // Put back whatever was there (a sanitizer keeps its own and frees it itself), or none.
        stack_t back{};
        if (hadPrevious) {
            back = previous;
        } else {
            back.ss_flags = SS_DISABLE;
        }
        ::sigaltstack(&back, nullptr);
        ::munmap(area, length);
    }
};

thread_local ThreadStack own;

} // namespace

void SignalStack::ensureForThisThread() {
    if (own.area) return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = size + page;
    void* area = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return;
    // Running past the bottom faults on the guard page instead of spoiling what lies below.
    ::mprotect(area, page, PROT_NONE);
    stack_t ss{};
    ss.ss_sp = static_cast<char*>(area) + page;
    ss.ss_size = size;
    stack_t previous{};
    if (::sigaltstack(&ss, &previous) != 0) {
        ::munmap(area, length);
        return;
    }
    own.area = area;
    own.length = length;
    own.previous = previous;
    own.hadPrevious = (previous.ss_flags & SS_DISABLE) == 0 && previous.ss_sp != nullptr;
}

bool SignalStack::hasOwn() {
    return own.area != nullptr;
}

} // namespace platform
