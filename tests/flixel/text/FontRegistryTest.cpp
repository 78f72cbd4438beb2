#include <gtest/gtest.h>

#include "support/ContentRoot.hpp"

#include "flixel/text/FlxText.hpp"
#include "flixel/text/FontRegistry.hpp"

#include <fstream>
#include <sstream>
#include <string>

using flixel::text::FontRegistry;

namespace {
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
} // namespace

// The game may be started from any folder: font files are found under the content root, as the
// paths the game's code builds (Paths.font) and the registered families expect.
TEST(FontRegistry, RelativeFontPathsAreReadUnderTheContentRoot) {
    test::ContentRoot content;
    // A file name found only in this tree, wherever the test runs from.
    const std::string vcr =
        content.write("assets/fonts/only-here.ttf", readFile(ZELQ_SOURCE_DIR "/assets/fonts/vcr.ttf"));
    const std::string own =
        content.write("assets/fonts/default.ttf", readFile(ZELQ_SOURCE_DIR "/assets/fonts/default.ttf"));
    FontRegistry::registerFont("Test Family", "assets/fonts/only-here.ttf");
    FontRegistry::registerFont("Test Dotted Family", "./assets/fonts/only-here.ttf");

    const struct {
        std::string font, file;
    } cases[] = {
        {"Test Family", vcr},
        {"assets/fonts/only-here.ttf", vcr},
        {"Test Dotted Family", vcr},
        {vcr, vcr},                        // absolute: as given
        {"assets/fonts/missing.ttf", own}, // the content's own default face
        {"_sans", own},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontRegistry::resolve(c.font), c.file) << c.font;

    // And a text set in the family really is drawn with it.
    flixel::text::FlxText inVcr(0, 0, 0, "Sample 123", 24), inDefault(0, 0, 0, "Sample 123", 24);
    inVcr.set_font("Test Family");
    EXPECT_NE(inVcr.textWidth(), inDefault.textWidth());
}
