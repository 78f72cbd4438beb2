#pragma once

#include "states/editors/EditorStandIn.hpp"

#include <string>
#include <vector>

namespace states::editors {

// The chart editor; for now its screen's name, the way back to the editors menu (BACKSPACE), and
// the note types older charts name by index.
class ChartingState : public EditorStandIn {
  public:
    ChartingState();

    static std::vector<std::string> noteTypeList;

  protected:
    bool leavePressed() override;
};

} // namespace states::editors
