#pragma once

#include "states/editors/EditorStandIn.hpp"

namespace states::editors {

// The note splash editor; for now its screen's name and the way back to the editors menu, which
// here is the back action rather than ESCAPE alone.
class NoteSplashDebugState : public EditorStandIn {
  public:
    NoteSplashDebugState();

  protected:
    bool leavePressed() override;
    void leave() override;
};

} // namespace states::editors
