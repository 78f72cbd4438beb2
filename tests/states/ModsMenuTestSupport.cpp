/*
 * Builds a throwaway game root holding a mods folder, fills it with fixture mods and a list file,
 * then boots the mods menu on it. The install and write methods touch nothing but the disk; open()
 * starts the game, and the row helpers look the running menu up afresh on each call, so they need
 * open() first.
 */
#include "states/ModsMenuTestSupport.hpp"

#include "states/ModItem.hpp"
#include "states/ModsMenuState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/addons/transition/FlxTransitionableState.hpp"

#include "core/FileSystem.hpp"

#include <filesystem>

namespace modstest {

namespace fs = std::filesystem;
using Trans = flixel::addons::transition::FlxTransitionableState;

ModsGame::ModsGame() {
    fs::create_directories(fs::path(root.path()) / "mods");
}

void ModsGame::install(std::initializer_list<const char*> folders) const {
    for (const char* folder : folders)
        installAs(folder, folder);
}

// The target is created before the fixture is looked up, so a missing fixture still leaves an
// empty mod folder. Source and target names are separate, which lets one fixture stand under
// several names.
void ModsGame::installAs(const std::string& fixture, const std::string& folder) const {
    const fs::path from = fs::path(ZELQ_FIXTURES_DIR) / "mods" / fixture;
    const fs::path to = fs::path(root.path()) / "mods" / folder;
    fs::create_directories(to);
    if (fs::exists(from))
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void ModsGame::writeList(const std::string& text) const {
    root.write("modsList.txt", text);
}

std::string ModsGame::listFile() const {
    // The marker tells a file that can't be read from an empty one.
    return core::FileSystem::getContent(root.file("modsList.txt")).value_or("<none>");
}

states::ModsMenuState& ModsGame::open(std::optional<std::string> startMod) {
    Trans::skipNextTransIn = true;
    Trans::skipNextTransOut = true;
    game.boot(
        [startMod] { return core::Ref<flixel::FlxState>(core::make<states::ModsMenuState>(startMod)); });
    return menu();
}

states::ModsMenuState& ModsGame::menu() const {
    return *dynamic_cast<states::ModsMenuState*>(flixel::FlxG::state());
}

states::ModItem& ModsGame::row(int index) const {
    return *menu().rowAt(index);
}

void ModsGame::rowCentre(int index, double& x, double& y) const {
    const states::ModItem& r = row(index);
    // Fixed offsets from the row's top left corner: a row at (50, 100) gives (210, 140).
    x = r.x + 160;
    y = r.y + 40;
}

} // namespace modstest
