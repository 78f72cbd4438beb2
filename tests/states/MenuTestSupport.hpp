#pragma once

#include "support/Game.hpp"
#include "support/TempDir.hpp"

namespace flixel {
class FlxObject;
}

namespace menutest {

// A headless game on the bundled assets and manifests (seen from a temporary root, so nothing the
// game writes lands in the tree), with the libraries loaded and the shared controls made, as the
// title screen leaves them for the menus.
class BundledGame {
  public:
    BundledGame();

    // The middle of an object's hit box, in game pixels (for objects that do not scroll).
    static void centre(const flixel::FlxObject& object, double& x, double& y);
    void hover(const flixel::FlxObject& object);
    void click(const flixel::FlxObject& object);

    test::TempDir root;
    test::Game game;
};

} // namespace menutest
