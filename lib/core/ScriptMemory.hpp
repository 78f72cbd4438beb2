#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace core {

// One budget for the memory all scripts hold together, in both languages: the heaps of every Lua
// state, the dynamic values alive (strings, arrays, records and maps, whoever made them: what a
// script hands the game is one of them), the files read inside script calls and the pictures
// scripts make. Everything is counted where it is allocated and given back where it is freed, so
// the count follows what is really held; a script is refused only where it asks for more (a Lua
// allocation, a string builder, an array growing, a conversion, a file read), never in the middle
// of the game's own work, and the song goes on.
//
// Counting is cheap: each thread keeps its own running difference and hands it to the shared
// total in steps of `batchBytes`, so the total is exact to a few steps whatever runs.
class ScriptMemory {
  public:
    // The game playing a song holds under a MiB of values itself and the heaviest mods some tens
    // of MiB; the largest picture a script may make (16,384 pixels a side, 1 GiB) still fits beside
    // them. What scripts can make the process hold stays within 1.5 GiB of what the game holds
    // without them.
    static constexpr std::size_t budgetBytes = std::size_t{1280} << 20;
    static constexpr const char* message = "Out of memory";        // as HScript says it
    static constexpr const char* luaMessage = "not enough memory"; // as Lua says it
    static constexpr std::int64_t batchBytes = 64 << 10;

    static void take(std::size_t bytes) noexcept {
        pending_ += static_cast<std::int64_t>(bytes);
        if (pending_ > batchBytes || !joined_) [[unlikely]]
            publish();
    }
    static void give(std::size_t bytes) noexcept {
        pending_ -= static_cast<std::int64_t>(bytes);
        if (pending_ < -batchBytes || !joined_) [[unlikely]]
            publish();
    }
    // A holder whose size went from `from` to `to` bytes.
    static void resize(std::size_t from, std::size_t to) noexcept {
        if (to > from)
            take(to - from);
        else if (from > to)
            give(from - to);
    }

    // What is held now.
    static std::size_t usedBytes() noexcept {
        const std::int64_t n = total_.load(std::memory_order_relaxed) + pending_;
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // Whether `more` bytes still fit.
    static bool fits(std::size_t more) noexcept {
        const std::size_t used = usedBytes();
        return used <= budgetBytes && more <= budgetBytes - used;
    }
    // Throws core::Error(message) when `more` bytes do not fit.
    static void admit(std::size_t more) {
        if (!fits(more)) [[unlikely]]
            refuse();
    }
    [[noreturn]] static void refuse();

    // What the allocator really sets aside for a block of n bytes (its header and rounding).
    static constexpr std::size_t block(std::size_t n) noexcept {
        if (n == 0) return 0;
        const std::size_t chunk = (n + 8 + 15) & ~std::size_t{15};
        return chunk < 32 ? 32 : chunk;
    }
    // The heap bytes behind a string's text (none while it fits in the string itself).
    template <class S> static std::size_t textBytes(const S& s) noexcept {
        return s.capacity() > 15 ? block(s.capacity() + 1) : 0;
    }

    // The disk layer's check of a whole-file read of `bytes`: inside a script call the text and one
    // copy of it (it is often copied once on its way to the script) must fit; a refused read acts
    // as a missing file and is remembered for the script's host.
    static bool admitRead(std::size_t bytes) noexcept;
    // Whether a read was refused since the last call (cleared).
    static bool takeReadRefusal() noexcept;

    // Hands this thread's running difference to the total now (when it ends, it does so itself).
    static void publish() noexcept;

  private:
    static inline thread_local std::int64_t pending_ = 0;
    static inline thread_local bool joined_ = false; // the thread hands its count back when it ends
    static inline thread_local bool readRefused_ = false;
    static std::atomic<std::int64_t> total_;
};

} // namespace core
