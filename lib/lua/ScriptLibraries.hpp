#pragma once

struct lua_State;

namespace llua {

// Gives a new state the environment every script starts with, built from one named list of
// what scripts may use: for each library, the functions and values it keeps, copied from what
// LuaJIT opened into fresh tables, and the game's own versions of the few that touch files, load
// code, change the locale or call back into Lua. Nothing else LuaJIT opens or registers by itself
// (its compiler controls, ffi, string.buffer, the preloads, the registry's module table) is
// reachable from the new environment, which becomes the state's globals.
void openScriptLibraries(lua_State* L);

} // namespace llua
