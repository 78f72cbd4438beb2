#pragma once

#include <cstddef>

namespace core {

// How deep scripts have gone into each other on this thread. A script can call the game, which
// calls a script again (a Lua hook running HScript code that calls back into Lua, a script calling
// itself through the host, code run from a string that runs the same string): every host takes one
// of these when it enters a script, so all of them share one limit, and a script that goes too deep
// gets a "Stack overflow" error instead of taking the native stack down with it.
class ScriptNesting {
  public:
    // Nested script entries allowed at once, in both languages together.
    static constexpr int maxDepth = 200;
    // Native stack kept free below the deepest script entry: what the host, the interpreter's own
    // frames for one entry and the error path still need.
    static constexpr std::size_t stackReserve = 512u * 1024u;

    ScriptNesting();
    ~ScriptNesting();
    ScriptNesting(const ScriptNesting&) = delete;
    ScriptNesting& operator=(const ScriptNesting&) = delete;

    // True when this entry went past the limit, or the native stack has less than the reserve
    // left: the host then raises "Stack overflow" without running the script. Once one entry was
    // refused, every further one is too until the outermost entry returns: a chain that calls
    // itself more than once per level unwinds at once instead of retrying at every level.
    bool tooDeep() const { return tooDeep_; }

    static int depth();
    // True from a refused entry until the outermost entry returns.
    static bool overflowing();
    // Bytes of native stack left below the caller's frame on this thread (a large number when the
    // thread's stack cannot be told).
    static std::size_t stackLeft();
    // True when fewer than `reserve` bytes of native stack are left.
    static bool stackLow(std::size_t reserve = stackReserve) { return stackLeft() < reserve; }

    // The text the hosts raise.
    static constexpr const char* overflowMessage = "Stack overflow";

  private:
    bool tooDeep_;
};

} // namespace core
