#include "ContentTestSupport.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

using namespace contenttest;

namespace {

// Frame names of a generated atlas, grouped by the prefix they were made under (the name
// without its 4-digit index).
std::map<std::string, int> framesByPrefix(const std::string& key, std::vector<std::string>* names = nullptr) {
    std::map<std::string, int> out;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((repo() / ("assets/shared/images/" + key + ".xml")).c_str())) << key;
    for (pugi::xml_node st : doc.child("TextureAtlas").children("SubTexture")) {
        std::string name = st.attribute("name").as_string();
        if (names) names->push_back(name);
        ++out[name.substr(0, name.size() - 4)];
    }
    return out;
}

// Each prefix has frames, and every frame its prefix would take is one of its own.
void expectPrefixesStandAlone(const std::string& key, const std::vector<std::string>& prefixes,
                              int minFrames) {
    std::vector<std::string> names;
    std::map<std::string, int> byPrefix = framesByPrefix(key, &names);
    for (const std::string& prefix : prefixes) {
        SCOPED_TRACE(key + ": " + prefix);
        EXPECT_GE(byPrefix[prefix], minFrames);
        for (const std::string& name : names)
            if (name.rfind(prefix, 0) == 0) EXPECT_EQ(name.substr(0, name.size() - 4), prefix) << name;
    }
}

TEST(MenuTextContent, TheFontHasEveryGlyphTheLetterTableAsksFor) {
    std::vector<std::string> prefixes;
    const std::string cased = "abcdefghijklmnopqrstuvwxyz";
    for (char c : cased)
        for (const char* style : {" uppercase", " lowercase", " bold"})
            prefixes.push_back(std::string(1, c) + style);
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
    ASSERT_EQ(prefixes.size(), 56u * 3 + 47u * 2);
    expectPrefixesStandAlone("alphabet", prefixes, 2);
}

TEST(MenuTextContent, GlyphsFitTheRowsTheyStandIn) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((repo() / "assets/shared/images/alphabet.xml").c_str()));
    for (pugi::xml_node st : doc.child("TextureAtlas").children("SubTexture")) {
        int h = st.attribute("frameHeight").as_int(st.attribute("height").as_int());
        EXPECT_GT(h, 4) << st.attribute("name").as_string();
        EXPECT_LE(h, 85) << st.attribute("name").as_string(); // rows are 85 px apart
    }
}

TEST(MenuTextContent, TheCheckBoxHasItsFourLooks) {
    expectPrefixesStandAlone("checkboxanim",
                             {"checkbox0", "checkbox anim reverse", "checkbox anim0", "checkbox finish"}, 2);
}

TEST(MenuTextContent, TheTypingSoundIsAShortBlip) {
    auto blip = decodeOgg(repo() / "assets/shared/sounds/dialogue.ogg");
    ASSERT_TRUE(blip);
    EXPECT_LT(blip->seconds(), 0.2);
}

} // namespace
