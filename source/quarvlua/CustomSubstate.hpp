#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include <string>

namespace quarvlua {

class MarvikLua;

// An empty layer scripts open over the song and fill themselves; it tells them of its life
// through the onCustomSubstate* hooks.
class CustomSubstate : public backend::MusicBeatSubstate {
  public:
    explicit CustomSubstate(const std::string& name);
    ~CustomSubstate() override;

    // The name of the newest custom substate; "unnamed" once that one is destroyed.
    static std::string name;
    // The open custom substate, from its create until it closes.
    static CustomSubstate* instance;

    // Each substate keeps the name it was opened with, so its hooks get that name even when a
    // newer one is already waiting to replace it.
    const std::string& ownName() const { return ownName_; }

    void create() override;
    void update(float elapsed) override;
    void destroy() override;

    static void implement(MarvikLua& funk);
    static void resetForTests();

  private:
    void hook(const char* hookName, double elapsed = -1);
    std::string ownName_;
    bool destroyed_ = false;
    // The one whose constructor set `name` last.
    static CustomSubstate* newest_;
};

} // namespace quarvlua
