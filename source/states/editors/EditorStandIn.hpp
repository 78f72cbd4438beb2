#pragma once

#include "backend/MusicBeatState.hpp"

#include <string>

namespace states::editors {

// What an editor screen shows until the editor itself is built: its name, the mouse cursor, and
// its leave key back to the editors menu.
class EditorStandIn : public backend::MusicBeatState {
  public:
    explicit EditorStandIn(std::string title);

    const std::string& title() const { return title_; }

    void create() override;
    void update(float elapsed) override;

  protected:
    // ESCAPE by default.
    virtual bool leavePressed();
    virtual void leave();

  private:
    std::string title_;
};

} // namespace states::editors
