#pragma once

namespace quarvlua {

class MarvikLua;

// Host functions kept under their old names so older scripts still run; each one tells the
// script's author which function replaced it.
class DeprecatedFunctions {
  public:
    static void implement(MarvikLua& funk);
};

} // namespace quarvlua
