#pragma once

#include "support/Game.hpp"
#include "support/TempDir.hpp"

#include <string>

namespace states {
class FreeplayState;
}

namespace freeplaytest {

// A headless game on the bundled assets with a fixture tree of tests/fixtures/states/ laid over
// them: the fixture's weeks replace the bundled ones, its charts join the bundled charts, and its
// mods/ and modsList.txt are the only mods. With no fixture the content has no weeks at all, and
// a test writes its own (root.write) before it boots the screen.
class FixtureGame {
  public:
    explicit FixtureGame(const std::string& fixture = "");

    // Boots freeplay and runs past the fade-in.
    states::FreeplayState& boot();
    // Writes a week file of `count` songs named "Song 1", "Song 2", ... and lists it.
    void writeWeekOfSongs(int count, const std::string& difficulties = "");

    test::TempDir root;
    test::Game game;
};

// Whether a sound of this key started within the last few frames.
bool soundJustStarted(const std::string& key);
// Whether the music is the sound of this buffer key ("jumblyMenu" through Paths.music, or a
// song's instrumental through Paths.inst).
bool musicIsMenuTrack();
bool musicIsInstOf(const std::string& song);

} // namespace freeplaytest
