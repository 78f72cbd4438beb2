#pragma once

#include "core/Value.hpp"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct lua_State;
struct lua_Debug;

namespace llua {

// One Lua state (one per script file). Its globals are built from the list of what scripts are
// given (ScriptLibraries.cpp): Lua's standard libraries and bit, without ffi, LuaJIT's own modules
// and compiler controls, native module loading, shell commands, process exit, anonymous files,
// proxies, binary chunks or a way to change the process's locale. File access from scripts
// follows core::ScriptSandbox's rule, judged in C++ on the arguments as given.
//
// Host lookups and stores of globals that could run script code (a metatable the script gave its
// globals) run inside a protected call, under the budget, like any other call into the script.
//
// Host calls into Lua go through pcall, which counts the depth: a state closed while one of its
// functions is running is closed when the outermost call returns, never under its own feet.
//
// Each state's heap is held to heapBudget, and counts against the budget of all scripts together
// (core::ScriptMemory) beside every other state: past either, the allocation that Lua code asks
// for fails with the script error "not enough memory" (the call fails, the state stays usable).
// Host code running inside a call is never refused mid-way (that would end the process); a host
// function that took the state past the budget fails when it returns to the script instead.
class State {
public:
    // Far above what a script needs: a script with every host function linked starts at about
    // 0.1 MiB and the busiest of the game's test scripts peaks at 0.25 MiB; a mod holding a
    // whole chart and its events as tables, large text files and tables for thousands of
    // sprites stays within some tens of MiB. A runaway script stops here, at a size a desktop
    // machine still survives with several such states.
    static constexpr std::size_t heapBudget = std::size_t{512} << 20;

    // Lua type codes, as lua_type gives them.
    enum Type { None = -1, Nil = 0, Boolean = 1, LightUserdata = 2, Number = 3, String = 4, Table = 5,
                Function = 6, Userdata = 7, Thread = 8 };
    // Status codes of loads and protected calls.
    enum Status { Ok = 0, Yield = 1, ErrRun = 2, ErrSyntax = 3, ErrMem = 4, ErrErr = 5, ErrFile = 6 };

    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The thread host code should work on: inside a host function, the calling thread (which
    // may be a coroutine of this state); otherwise the main thread. Null once closed.
    lua_State* raw() const noexcept { return active_ ? active_ : L_; }
    bool isOpen() const noexcept { return L_ != nullptr && !closePending_; }
    // Depth of host-started calls running in this state.
    int callDepth() const noexcept { return depth_; }
    // Bytes the state's heap holds now.
    std::size_t heapBytes() const noexcept;
    // Closes the state now, or when the outermost running call returns. Safe to call twice.
    void close();

    // The State that owns L (L may be one of its coroutines); null for foreign states.
    static State* from(lua_State* L) noexcept;

    // Loading leaves the chunk (status Ok) or the error value on the stack. Binary chunks are
    // refused.
    int loadFile(const std::string& path);
    int loadString(std::string_view code, const std::string& chunkName = "=(string)");
    // lua_pcall on raw() with the depth count. A host exception held back while errors do not go
    // to scripts is rethrown here once the Lua frames are gone. Past the nesting limit shared
    // with HScript (core::ScriptNesting) the function does not run and the status is ErrRun with
    // "Stack overflow" as the error value.
    int pcall(int nargs, int nresults);
    // Load and run; on failure the message (or the status text) is in *error.
    bool doFile(const std::string& path, std::string* error = nullptr);
    bool doString(std::string_view code, std::string* error = nullptr);

    // Pops the error value a failed load or call left: its text, or "(error object is a <type>
    // value)" when it is neither a string nor a number.
    std::string popError();
    // "Runtime Error", "Memory Allocation Error", "Critical Error" or "Unknown Error".
    static std::string statusText(int status);
    // "nil", "boolean", "number", "string", "table", "function", "userdata", "thread"...
    static std::string typeName(int type);

    // Stack helpers on raw().
    int top() const;
    void pop(int n = 1);
    void push(const core::Value& v);
    core::Value toValue(int index);
    int typeAt(int index) const;

    // A global as the script reads it; null (Nil, nothing stored) when the script's own lookup
    // (an __index or __newindex of its globals) fails.
    core::Value getGlobal(std::string_view name);
    int globalType(std::string_view name);
    void setGlobal(std::string_view name, const core::Value& v);

    // Calls the global function `name` with args and keeps its first result.
    struct CallResult {
        int status = Ok;      // Ok, or the failed call's status; -1 when the global is no function
        int type = Nil;       // type of the global when status is -1
        core::Value value;    // first result (null for nil or none)
        std::string error;    // message of a failed call
        bool ok() const noexcept { return status == Ok; }
    };
    CallResult callGlobal(std::string_view name, core::Args args);

    // What scripts may do with files is core::ScriptSandbox's rule, shared with HScript.

    // A handle that stays valid after the state is destroyed; its target is null then.
    std::shared_ptr<State*> handle() const noexcept { return self_; }

    // Free slot for the object that owns the state (the script host).
    void* owner = nullptr;

private:
    friend class Lua_helper;
    // Sets the calling thread for the span of a host call.
    struct ActiveScope {
        ActiveScope(State& s, lua_State* L) noexcept : state(s), previous(s.active_) {
            s.active_ = L == s.L_ ? nullptr : L;
        }
        ~ActiveScope() { state.active_ = previous; }
        State& state;
        lua_State* previous;
    };
    // Whether the innermost native frame on this thread is a protected Lua call of ours: only
    // there may an allocation be refused. A refusal raised inside a host function (C++ frames
    // that do not let Lua errors through) would end the process instead.
    static inline thread_local bool enforceBudget_ = false;
    // Sets that for its lifetime: on around our protected calls and loads, off around host code.
    struct Enforce {
        explicit Enforce(bool on) noexcept : previous(enforceBudget_) { enforceBudget_ = on; }
        ~Enforce() { enforceBudget_ = previous; }
        bool previous;
    };
    // A full collection; false when the state is still past the budget.
    bool settleBudget(lua_State* L);
    // After a host call: false when the budget was hit and a collection did not bring the state
    // back within it.
    bool withinBudget(lua_State* L) { return !overdrawn_ || settleBudget(L); }
    // A heap this close to the budget collects before Lua code starts: LuaJIT does not collect when
    // an allocation fails, so a script that ended at its budget with garbage in its heap would fail
    // the next call's first allocation, and only the call after would find the room.
    static constexpr std::size_t settleHeadroom = std::size_t{1} << 20;
    // Before Lua code starts (a call, a load): collects after the budget was hit or at its edge.
    void settleBeforeRun(lua_State* L) {
        if (overdrawn_ || heap_ + settleHeadroom > heapBudget) settleBudget(L);
    }
    // Pushes the global `name` of raw() (Ok), or the error of the script's lookup that failed;
    // nothing when that lookup closed the state.
    int pushGlobal(std::string_view name);
    static void* allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize) noexcept;
    static void budgetHook(lua_State* L, lua_Debug* ar);
    void openLibraries();
    void reallyClose();

    lua_State* L_ = nullptr;
    lua_State* active_ = nullptr;
    int depth_ = 0;
    bool closePending_ = false;
    bool counted_ = false; // the heap goes through allocate (heap_ is its size)
    bool overdrawn_ = false; // the budget was hit: collect before the script goes on
    std::size_t heap_ = 0;
    std::exception_ptr pending_;
    std::shared_ptr<State*> self_;
};

} // namespace llua
