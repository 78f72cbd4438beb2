#pragma once

#include <string>
#include <vector>

namespace states::editors {

// The chart editor; for now the note types older charts name by index.
class ChartingState {
  public:
    static std::vector<std::string> noteTypeList;
};

} // namespace states::editors
