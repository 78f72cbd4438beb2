#include "states/MenuTestSupport.hpp"

#include "ManifestResources.hpp"
#include "backend/Controls.hpp"

#include "flixel/FlxObject.hpp"

#include <filesystem>

namespace menutest {

namespace fs = std::filesystem;

BundledGame::BundledGame() : game(root.path()) {
    for (const char* folder : {"assets", "manifest"})
        fs::create_directory_symlink(fs::path(ZELQ_SOURCE_DIR) / folder, fs::path(root.path()) / folder);
    ManifestResources::init();
    ManifestResources::preload();
    backend::Controls::instance = core::make<backend::Controls>();
}

void BundledGame::centre(const flixel::FlxObject& object, double& x, double& y) {
    x = object.x + object.width / 2;
    y = object.y + object.height / 2;
}

void BundledGame::hover(const flixel::FlxObject& object) {
    double x, y;
    centre(object, x, y);
    game.moveMouse(x, y);
}

void BundledGame::click(const flixel::FlxObject& object) {
    double x, y;
    centre(object, x, y);
    game.click(x, y);
}

} // namespace menutest
