#pragma once

#include "core/Value.hpp"

#include <string>

namespace quarvlua {

class MarvikLua;

// The host functions that read, write and call anything of the game by name or dotted path, make
// instances of classes by name and pass game objects to called methods.
class ReflectionFunctions {
  public:
    // Marks an argument text as a reference to a game object (see instanceArg).
    static std::string instanceStr;

    static void implement(MarvikLua& funk);
    // Walks the dotted path from root and calls what it reaches; null when something is missing.
    static core::Value callMethodFromObject(const core::Value& root, const std::string& funcStr,
                                            const core::Value& args);
    // Replaces each instance reference among the arguments by the object it names.
    static core::Value parseInstances(const core::Value& args);
};

} // namespace quarvlua
