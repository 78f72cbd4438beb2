#pragma once

namespace quarvlua {

class MarvikLua;

// The host functions that make texture-atlas sprites and give them animations from the atlas's
// symbols.
class FlxAnimateFunctions {
  public:
    static void implement(MarvikLua& funk);
};

} // namespace quarvlua
