#pragma once

#include "core/Value.hpp"

namespace test {

// `depth` arrays, each the only item of the one around it; the innermost holds 1. Built in a loop,
// as a script builds one.
inline core::Value nestedArrays(int depth) {
    core::Value v = core::Value::array({core::Value(1)});
    for (int i = 1; i < depth; ++i)
        v = core::Value::array({v});
    return v;
}

// How many arrays deep the first items go.
inline int arrayDepth(core::Value v) {
    int depth = 0;
    while (v.isArray()) {
        ++depth;
        v = v.at(0);
    }
    return depth;
}

} // namespace test
