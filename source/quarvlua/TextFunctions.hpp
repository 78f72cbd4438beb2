#pragma once

namespace quarvlua {

class MarvikLua;

// The host functions with which scripts make their own texts and edit the ones the play state
// shows.
class TextFunctions {
  public:
    static void implement(MarvikLua& funk);
};

} // namespace quarvlua
