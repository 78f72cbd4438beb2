#pragma once

#include "states/MenuTestSupport.hpp"

#include <initializer_list>
#include <optional>
#include <string>

namespace states {
class ModsMenuState;
class ModItem;
} // namespace states

namespace modstest {

// The bundled game with fixture mods copied under its mods/ folder and the screen fades skipped,
// so a menu answers from its first frame.
class ModsGame : public menutest::BundledGame {
  public:
    ModsGame();

    // Copies tests/fixtures/mods/<name> (or makes an empty folder when there is none).
    void install(std::initializer_list<const char*> folders) const;
    void installAs(const std::string& fixture, const std::string& folder) const;
    void writeList(const std::string& text) const;
    std::string listFile() const;

    states::ModsMenuState& open(std::optional<std::string> startMod = std::nullopt);
    states::ModsMenuState& menu() const;
    states::ModItem& row(int index) const;
    // The middle of a row, in game pixels.
    void rowCentre(int index, double& x, double& y) const;
};

} // namespace modstest
