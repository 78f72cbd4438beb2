// The game's own content for tests that draw or play it: the repository's assets seen from a
// temporary content root.
#pragma once

#include <string>

namespace gametest {

// The content layer as a fresh game finds it: no asset libraries, paths, mods or preferences.
void resetContent();
// Links the repository's assets/ and manifest/ below `root` and loads the three asset libraries
// from there; gives the number loaded. The root is a temporary folder, so what the game writes
// stays out of the working tree unless it writes inside those two linked folders.
int openBundledContent(const std::string& root);
// Forgets the libraries, paths and mods that openBundledContent and the test set up.
void closeBundledContent();

} // namespace gametest
