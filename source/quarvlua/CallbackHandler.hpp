#pragma once

#include <string_view>

namespace llua {
class State;
}

namespace quarvlua {

// The one way a Lua script's call of a host function reaches the game.
class CallbackHandler {
  public:
    // Finds the function (the process-wide table first, then the calling script's own
    // functions), calls it with the converted arguments and pushes a non-null result.
    // Returns the number of results left for Lua (0 or 1). Host errors become the Lua error
    // "CALLBACK ERROR! <message>" while the binding sends errors to scripts; otherwise they are
    // traced and passed on to the host code that ran the script.
    static int call(llua::State& state, std::string_view name);
    // Makes `call` the binding's dispatcher (start-up does this once).
    static void install();
};

} // namespace quarvlua
