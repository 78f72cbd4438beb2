/*
 * Moves each thread's uncounted difference into the shared total, and keeps a per-thread mark of
 * refused reads until takeReadRefusal clears it.
 */
#include "ScriptMemory.hpp"

#include "Error.hpp"
#include "ScriptSandbox.hpp"

namespace core {

std::atomic<std::int64_t> ScriptMemory::total_{0};

namespace {

// Hands what a thread still holds uncounted to the total when the thread ends.
struct Leaving {
    ~Leaving() { ScriptMemory::publish(); }
};

} // namespace

void ScriptMemory::publish() noexcept {
    if (!joined_) {
        joined_ = true;
        // Reaching this declaration constructs the thread's Leaving, which registers the
        // destructor that publishes at thread exit.
        static thread_local Leaving leaving;
        (void)leaving;
    }
    total_.fetch_add(pending_, std::memory_order_relaxed);
    pending_ = 0;
}

void ScriptMemory::refuse() {
    throw Error(message);
}

bool ScriptMemory::admitRead(std::size_t bytes) noexcept {
    // Testing bytes against the budget first keeps 2 * bytes from wrapping.
    if (!ScriptSandbox::inScriptCall() || (bytes <= budgetBytes && fits(2 * bytes))) return true;
    readRefused_ = true;
    return false;
}

bool ScriptMemory::takeReadRefusal() noexcept {
    const bool refused = readRefused_;
    readRefused_ = false;
    return refused;
}

} // namespace core
