#pragma once

#include "options/BaseOptionsMenu.hpp"

#include "core/Value.hpp"

#include <string>

namespace options {

// A mod's own settings, declared in its data/settings.json and opened by the mods menu: a list
// page whose rows come from the file's entries and keep their values in the mod's table inside
// the main save ("modSettings", a map from mod folder to that table). The table is stored and
// the save flushed when the page closes. Entries the page cannot read show an alert and close
// the page on its first update, after storing what was read so far.
class ModSettingsSubState : public BaseOptionsMenu {
  public:
    // `options`: the parsed list of entries; `name`: the mod's display name (for the presence).
    ModSettingsSubState(core::Value options = {}, const std::string& folder = "",
                        const std::string& name = "");
    ~ModSettingsSubState() override;

    core::Value save; // setting key -> value
    std::string folder;
    bool _crashed = false;

    void update(float elapsed) override;
    void close() override;

  private:
    void addEntry(const core::Value& entry, int position);
};

} // namespace options
