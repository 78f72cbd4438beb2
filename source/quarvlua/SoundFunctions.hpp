#pragma once

namespace quarvlua {

class MarvikLua;

// The host functions that play the music and tagged sound effects and control them afterwards:
// stop, pause, resume, fades, volume, position and pitch.
class SoundFunctions {
  public:
    static void implement(MarvikLua& funk);
};

} // namespace quarvlua
