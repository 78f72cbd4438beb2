#pragma once

namespace quarvlua {

class MarvikLua;

// The host functions that steer the running song: loading, events, countdown, ending, restarting
// and leaving it; score, misses, hits, health and rating; preloading; dialogue and video;
// moving and dancing the characters; aiming, shaking, flashing and fading the cameras.
class SongFunctions {
  public:
    static void implement(MarvikLua& funk);
};

} // namespace quarvlua
