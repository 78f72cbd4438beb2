/*
 * Checks the menu font, the check box and the typing sound against what the menus ask of them. The
 * font test builds the full list of animation prefixes from letters, symbols and styles and hands
 * it to the shared atlas check, while the row test reads the atlas XML directly.
 */
#include "ContentTestSupport.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

using namespace contenttest;

namespace {

TEST(MenuTextContent, TheFontHasEveryGlyphTheLetterTableAsksFor) {
    std::vector<std::string> prefixes;
    const std::string cased = "abcdefghijklmnopqrstuvwxyz";
    // Both cases are named after the small letter, so a capital A is "a uppercase".
    for (char c : cased)
        for (const char* style : {" uppercase", " lowercase", " bold"})
            prefixes.push_back(std::string(1, c) + style);
    // These are strings, not chars, because an accented letter takes more than one byte in UTF-8.
    for (const char* c : {"á", "é", "í", "ó", "ú", "à", "è", "ì", "ò", "ù", "â", "ê", "î", "ô", "û",
                          "ã", "ë", "ï", "õ", "ü", "ä", "ö", "å", "ø", "æ", "ñ", "ý", "ÿ", "ß", "ç"})
        for (const char* style : {" uppercase", " lowercase", " bold"})
            prefixes.push_back(std::string(c) + style);
    std::vector<std::string> plain = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "š", "ž"};
    for (char c : std::string("[_#$%@|{}&()]*+-<>:;^~"))
        plain.emplace_back(1, c);
    for (const char* name :
         {"apostrophe", "quote", "exclamation", "question", "period", "start quote", "end quote", "comma",
          "back slash", "forward slash", "inverted exclamation", "inverted question", "bullet"})
        plain.emplace_back(name);
    for (const std::string& base : plain)
        for (const char* style : {" normal", " bold"})
            prefixes.push_back(base + style);
    // Guards the list itself: 26 plain and 30 accented letters in three styles, then 12 + 22 + 13
    // = 47 other glyphs in two, makes 168 + 94 = 262 prefixes.
    ASSERT_EQ(prefixes.size(), 56u * 3 + 47u * 2);
    expectPrefixesStandAlone("alphabet", prefixes, 2);
}

TEST(MenuTextContent, GlyphsFitTheRowsTheyStandIn) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((repo() / "assets/shared/images/alphabet.xml").c_str()));
    for (pugi::xml_node st : doc.child("TextureAtlas").children("SubTexture")) {
        // An untrimmed frame has no frameHeight, so its region height stands in.
        int h = st.attribute("frameHeight").as_int(st.attribute("height").as_int());
        EXPECT_GT(h, 4) << st.attribute("name").as_string();
        EXPECT_LE(h, 85) << st.attribute("name").as_string(); // rows are 85 px apart
    }
}

TEST(MenuTextContent, TheCheckBoxHasItsFourLooks) {
    // The 0 is the first digit of the frame index. A bare "checkbox" would also match "checkbox
    // finish0000", and a bare "checkbox anim" would match the reverse animation.
    expectPrefixesStandAlone("checkboxanim",
                             {"checkbox0", "checkbox anim reverse", "checkbox anim0", "checkbox finish"}, 2);
}

TEST(MenuTextContent, TheTypingSoundIsAShortBlip) {
    auto blip = decodeOgg(repo() / "assets/shared/sounds/dialogue.ogg");
    ASSERT_TRUE(blip);
    EXPECT_LT(blip->seconds(), 0.2);
}

} // namespace
