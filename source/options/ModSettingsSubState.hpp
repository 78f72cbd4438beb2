#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include "core/Value.hpp"

#include <string>

namespace options {

// A mod's own settings page. So far it keeps what it was opened with and closes on back.
class ModSettingsSubState : public backend::MusicBeatSubstate {
  public:
    ModSettingsSubState(core::Value options, std::string folder, std::string name);
    ~ModSettingsSubState() override;

    core::Value options; // the mod's settings list
    std::string folder;
    std::string name;

    void update(float elapsed) override;
};

} // namespace options
