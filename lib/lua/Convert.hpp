#pragma once

#include "core/Value.hpp"

struct lua_State;

namespace llua {

// Values between Lua and the host.
//
// Lua to host: nil -> null; booleans; a whole number in the 32-bit range -> Int, any other
// number -> Float; strings; a table whose keys are all whole numbers from 1 -> an array (key k at
// index k - 1, holes are null); any other table -> a record (string keys, number keys written as
// text, other keys skipped); {} -> an empty record; a function -> a callable that runs it while
// its state is open; userdata and threads -> null. Tables met again inside themselves become null.
//
// Host to Lua: null -> nil; booleans, numbers, strings; arrays -> tables 1..n; records and maps
// -> tables with text keys; everything else (instances, functions, classes) -> nil.
class Convert {
public:
    static core::Value fromLua(lua_State* L, int index);
    static void toLua(lua_State* L, const core::Value& v);
};

} // namespace llua
