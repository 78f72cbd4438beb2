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
// its state is open; userdata and threads -> null.
//
// Host to Lua: null -> nil; booleans, numbers, strings; arrays -> tables 1..n; records and maps
// -> tables with text keys; everything else (instances, functions, classes) -> nil.
//
// Both ways, a table or container met at several places of one value is converted once and the
// result is shared in the same way (a table doubled into itself twenty times stays twenty-one
// tables); one met again inside itself becomes null / nil, so a cycle converts to a value without
// one. What does not fit in the budget of all scripts (core::ScriptMemory) is not made: it becomes
// null / nil, and the conversion says it was cut short.
class Convert {
public:
    static core::Value fromLua(lua_State* L, int index, bool* whole = nullptr);
    // False when the value was cut short.
    static bool toLua(lua_State* L, const core::Value& v);
};

} // namespace llua
