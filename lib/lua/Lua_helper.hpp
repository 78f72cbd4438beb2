#pragma once

#include "lua/State.hpp"
#include "core/Value.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace llua {

// Host functions that scripts call by name.
//
// There is ONE table of host functions for the whole process: registering a name again replaces
// the function for every state that has it. Each state gets a global per name that leads into
// the installed dispatcher with the state and the name. An empty function in the table marks a
// name whose function lives with each script (the host resolves it).
class Lua_helper {
public:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // Entries are shared so that a function stays alive while it runs, even when it registers
    // its own name again (a script starting another script does).
    using Entry = std::shared_ptr<const core::NativeFunction>;
    using CallbackTable = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

    // The dispatcher answers a call of the named global from Lua: it reads the arguments from
    // state.raw() (stack slots 1..top), runs the host function and returns how many results it
    // pushed (0 or 1). It may throw: a ScriptError becomes a Lua error with its text as it is;
    // any other exception becomes "CALLBACK ERROR! " + its message when sendErrorsToLua is on,
    // and is otherwise traced and rethrown from the State::pcall that started the Lua code.
    using Dispatcher = int (*)(State& state, std::string_view name);
    static Dispatcher callbackDispatcher;
    static bool sendErrorsToLua;

    // Entries are replaced or set to null, never erased (only resetForTests empties the table):
    // each linked global remembers its entry's slot, so a call finds its function without
    // hashing the name.
    static CallbackTable& callbacks();
    // Stores fn under name in the process-wide table and links the name in this state.
    static void add_callback(State& state, const std::string& name, core::NativeFunction fn);
    // Replaces the table's entry under name (null marks a per-script name). A function replaced
    // while host calls run is kept until the outermost one returns.
    static void setEntry(const std::string& name, Entry fn);
    // Defines the global `name` in the state as an entry into the dispatcher (no table change).
    static void link(State& state, const std::string& name);
    // The table's function under name; null when there is none or it is a per-script name.
    static Entry find(std::string_view name);
    // As find, without taking a share: inside a host call the function stays valid until the
    // outermost host call returns (replaced entries are kept that long).
    static const core::NativeFunction* findRunning(std::string_view name);

    // Reads every argument of the current host call, calls fn and pushes a non-null result.
    // Returns the number of results pushed.
    static int callHost(State& state, const core::NativeFunction& fn);
    // Dispatcher used until the host installs its own: the process-wide table only.
    static int defaultDispatch(State& state, std::string_view name);

    // Empties the table and restores the default dispatcher and error switch.
    static void resetForTests();

private:
    // The slot of the global being called, handed from the closure to find().
    struct CallHint {
        const char* name = nullptr;
        const Entry* slot = nullptr;
    };
    static thread_local CallHint hint_;
    // Bumped whenever slots may have gone away, which makes every remembered slot stale.
    static std::uint64_t generation_;
    // What a linked global carries besides its name: its state and its entry's slot.
    struct Link {
        State* state;
        const Entry* slot;
        std::uint64_t generation;
        const char* name; // the name upvalue's characters (Lua strings do not move)
        std::size_t length;
    };
    // Host calls running (host code runs Lua on the game thread only) and the functions
    // replaced while they run.
    static int running_;
    static std::vector<Entry> retired_;
    static void dropRetired();

    // Also gives the state the call ran in (null when the link was broken).
    static int runHost(lua_State* L, State*& state) noexcept;
    static int hostEntry(lua_State* L);
};

// The i-th argument of a host call; null when the script left it out.
inline const core::Value& argAt(core::Args args, std::size_t i) {
    static const core::Value none;
    return i < args.size() ? args[i] : none;
}

} // namespace llua
