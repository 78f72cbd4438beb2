#pragma once

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <string>
#include <vector>

namespace flixel {
class FlxObject;
}

namespace menutest {

// How many sounds of this key are playing (finished one-shots are dropped by the front end).
int soundsOf(const std::string& key);
// Whether a sound of this key started within the last frame or two.
bool justStarted(const std::string& key);

// A headless game on the bundled assets and manifests (seen from a temporary root, so nothing the
// game writes lands in the tree), with the libraries loaded and the shared controls made, as the
// title screen leaves them for the menus.
class BundledGame {
  public:
    BundledGame();
    // The same, with these files or folders of the tree (relative paths) left out of the root.
    explicit BundledGame(const std::vector<std::string>& leftOut);

    // The middle of an object's hit box, in game pixels (for objects that do not scroll).
    static void centre(const flixel::FlxObject& object, double& x, double& y);
    void hover(const flixel::FlxObject& object);
    void click(const flixel::FlxObject& object);

    test::TempDir root;
    test::Game game;
};

} // namespace menutest
