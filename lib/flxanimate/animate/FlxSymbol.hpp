#pragma once

#include "core/Object.hpp"

#include <string>

namespace flxanimate::animate {

// The symbol an animation plays, as scripts see it: its name and its timeline's frame count.
class FlxSymbol : public core::Object {
  public:
    FlxSymbol(std::string name, int length) : name(std::move(name)), length(length) {}
    std::string name;
    int length = 0;
};

} // namespace flxanimate::animate
