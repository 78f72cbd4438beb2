#pragma once

#include "core/Reflect.hpp"
#include "hscript/tea/SScript.hpp"

#include <string>

namespace hstest {

// Host classes the script tests reach by reflection (registered in Fixtures.cpp).
class Counter final : public core::Object {
  public:
    explicit Counter(int start = 0) : value(start) {}
    int add(int n) { return value += n; }
    int value;
};

// Stands in for the play state as a special object.
class Game final : public core::Object {
  public:
    double health = 0.5;
    core::Value boyfriend = core::Value("bf");
    core::Value gf; // null: scripts see their own variable
    int excluded = 3;
    int playAnim() { return 1; } // a method: not a special-object name unless asked
};

enum class Tick { THREE, TWO, ONE, GO, START };

// A script made from text with the kit's preset, run at once.
inline core::Ref<tea::SScript> script(const std::string& text) {
    auto s = core::make<tea::SScript>(text);
    s->preset();
    s->set("Countdown", core::Type::resolveEnum("hstest.Countdown"));
    s->set("Shape", core::Type::resolveEnum("hstest.Shape"));
    s->execute();
    return s;
}

// The first line of a message.
inline std::string firstLine(const std::string& message) {
    return message.substr(0, message.find('\n'));
}

} // namespace hstest
