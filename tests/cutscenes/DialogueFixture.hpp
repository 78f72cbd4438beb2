#pragma once

// A headless game whose content holds the test font, a small portrait atlas (eight 100 x 100
// cells: "talk loop" x3, "talk idle" x2, "shout loop" x2, "shout idle"), the default portrait
// (left side, "talk" and "shout"), a right and a centre portrait, a speech bubble whose frames
// are one white 200 x 100 picture, and silent typing and closing sounds. The controls are live,
// so Enter is accept.

#include "objects/SpriteFontFixture.hpp"

#include "core/Value.hpp"

#include <string>

namespace cutscenes {
class DialogueBoxQuarv;
}

namespace dialoguetest {

class DialogueTest : public spritefont::SpriteFontTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Copies tests/fixtures/cutscenes/<name> to a content path.
    void install(const std::string& name, const std::string& to);
    // Writes a file into the content root and, under assets/shared/, lists it in the library.
    void writeContent(const std::string& relative, const std::string& text);
    // Sounds started since the test began that play the closing sound.
    static int closeSounds();
    // A dialogue record from the JSON text of its line list.
    static core::Value lines(const std::string& json);
};

} // namespace dialoguetest
