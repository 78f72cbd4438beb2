#pragma once

// A headless game whose content holds the small test font (every glyph a 40 x 60 cell), a
// second font, the check-box atlas and a long silent typing sound, so counts and sizes are
// exact.

#include "support/ContentRoot.hpp"
#include "support/Game.hpp"

#include <gtest/gtest.h>

#include <string>

namespace objects {
class AlphaCharacter;
}

namespace spritefont {

class SpriteFontTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Copies tests/fixtures/objects/<name> to assets/shared/images/<name>.
    void installImage(const std::string& name);
    // Sounds made through the sound front end since the test began (none of them ends in a test).
    static int soundsStarted();

    test::Game game; // resets everything first, so the content root comes after it
    test::ContentRoot content;
};

// Where the glyph is drawn, in world pixels: the top and bottom of its scaled picture.
double drawnTop(const objects::AlphaCharacter& letter);
double drawnBottom(const objects::AlphaCharacter& letter);
double drawnLeft(const objects::AlphaCharacter& letter);

} // namespace spritefont
