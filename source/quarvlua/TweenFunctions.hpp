#pragma once

namespace quarvlua {

class MarvikLua;

// The host functions that tween properties of tagged objects and of the strum notes, and run
// tagged timers; their ends are reported to every Lua script.
class TweenFunctions {
  public:
    static void implement(MarvikLua& funk);
};

} // namespace quarvlua
