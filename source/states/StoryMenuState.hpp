#pragma once

#include "core/Value.hpp"

namespace states {

// The story menu; for now the completed weeks it shows (week file name -> true), saved under
// "weekCompleted".
class StoryMenuState {
  public:
    static core::Value weekCompleted;

    static void resetForTests();
};

} // namespace states
