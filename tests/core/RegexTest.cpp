/*
 * Runs core::Regex over short texts and compares matches, replacements and pieces. A match leaves
 * its result in the object, and the matched calls read it from there, so they describe the latest
 * attempt; a failed one clears the earlier groups. Without the "g" option, replace, map and split
 * act on the first match only.
 */
#include "Regex.hpp"

#include <gtest/gtest.h>

using core::Regex;
using V = std::vector<std::string>;

TEST(Regex, MatchReportsGroupsAndSurroundings) {
    Regex re("(\\d+)-(x)?(\\d+)");
    ASSERT_TRUE(re.ok());
    ASSERT_TRUE(re.match("take 12-34 now"));
    EXPECT_EQ(re.matched(0), "12-34");
    EXPECT_EQ(re.matched(1), "12");
    EXPECT_EQ(re.matched(2), "");          // group that did not take part
    EXPECT_EQ(re.matched(3), "34");
    EXPECT_EQ(re.matched(4), std::nullopt); // no such group
    EXPECT_EQ(re.matchedLeft(), "take ");
    EXPECT_EQ(re.matchedRight(), " now");
    EXPECT_EQ(re.matchedPos().pos, 5);
    EXPECT_EQ(re.matchedPos().len, 5);
    EXPECT_FALSE(re.match("nothing"));
    EXPECT_EQ(re.matched(0), std::nullopt);
}

// Two letters of two bytes each stand before the match, so it begins at character 2 but at byte 4.
// Ignoring case has to work for such letters as well.
TEST(Regex, PositionsCountCharactersInUtf8Text) {
    Regex re("ž+");
    ASSERT_TRUE(re.match("ššžžx"));
    EXPECT_EQ(re.matchedPos().pos, 2);
    EXPECT_EQ(re.matchedPos().len, 2);
    EXPECT_EQ(re.matchedBytePos().pos, 4);
    EXPECT_EQ(re.matchedLeft(), "šš");

    Regex dot("^.$");
    EXPECT_TRUE(dot.match("š")); // one character, not two bytes
    EXPECT_TRUE(Regex("ŠŽ", "i").match("šž"));

    Regex sub("a");
    // The search starts at character 1, which skips the first "a" and finds the one at 2. With a
    // length of 1 the range holds only the middle letter, so nothing matches.
    ASSERT_TRUE(sub.matchSub("aša", 1));
    EXPECT_EQ(sub.matchedPos().pos, 2);
    EXPECT_FALSE(sub.matchSub("aša", 1, 1));
}

TEST(Regex, ReplaceFirstOrAllWithGroupReferences) {
    struct Case {
        const char* pattern;
        const char* options;
        const char* text;
        const char* by;
        const char* expected;
    } cases[] = {
        {"[^a-z0-9-]", "", "my song!", "-", "my-song!"}, // first match only without "g"
        {"[^a-z0-9-]", "g", "my song!", "-", "my-song-"},
        {"[^a-z]", "gi", "My Song", "", "MySong"},
        {"(\\w+)=(\\w+)", "g", "a=1 b=2", "$2:$1", "1:a 2:b"},
        {"(a)(b)?", "g", "ac", "[$2]", "[]c"},       // unset group inserts nothing
        {"(a)", "", "a", "$$1 $5 $x $", "$1 $5 $x $"}, // $$, missing group, other $ stay literal
        {"x*", "g", "abc", "-", "-a-b-c-"},          // empty matches between characters
        {"a*", "g", "baaac", "-", "-b--c-"},
        {"ž", "g", "ažbžc", "_", "a_b_c"},
        {"^", "gm", "a\nb", "> ", "> a\n> b"},
        {"zzz", "g", "abc", "-", "abc"},
    };
    // With "a*" on "baaac", the run of three gives one dash and the empty match right after it
    // another, hence "-b--c-".
    for (const auto& c : cases) {
        Regex re(c.pattern, c.options);
        ASSERT_TRUE(re.ok()) << c.pattern;
        EXPECT_EQ(re.replace(c.text, c.by), c.expected) << c.pattern << " on " << c.text;
    }
}

TEST(Regex, MapBuildsEachReplacementFromTheMatch) {
    Regex re("(\\d+)", "g");
    // matchedLeft is all the text before the current match, not just the part since the previous
    // one: for "22" it is "a1b".
    std::string out = re.map("a1b22c", [](Regex& r) { return "<" + *r.matched(1) + r.matchedLeft() + ">"; });
    EXPECT_EQ(out, "a<1a>b<22a1b>c");
    Regex first("\\d");
    EXPECT_EQ(first.map("1 2", [](Regex&) { return std::string("#"); }), "# 2");
}

TEST(Regex, SplitAtFirstMatchUnlessGlobal) {
    EXPECT_EQ(Regex(",").split("a,b,c"), (V{"a", "b,c"}));
    EXPECT_EQ(Regex(",", "g").split("a,b,c"), (V{"a", "b", "c"}));
    // Separators at the start, at the end and next to each other each leave an empty piece,
    // whereas the empty pattern below adds none at the ends.
    EXPECT_EQ(Regex(",", "g").split(",a,,b,"), (V{"", "a", "", "b", ""}));
    EXPECT_EQ(Regex("\\s+", "g").split("a  b\tc"), (V{"a", "b", "c"}));
    EXPECT_EQ(Regex("", "g").split("ašc"), (V{"a", "š", "c"}));
    EXPECT_EQ(Regex("x", "g").split("abc"), (V{"abc"}));
    EXPECT_EQ(Regex("x", "g").split(""), (V{""}));
}

TEST(Regex, OptionsChangeMatching) {
    EXPECT_FALSE(Regex("abc").match("ABC"));
    EXPECT_TRUE(Regex("abc", "i").match("ABC"));
    EXPECT_FALSE(Regex("^b").match("a\nb"));
    EXPECT_TRUE(Regex("^b", "m").match("a\nb"));
    EXPECT_FALSE(Regex("a.b").match("a\nb"));
    EXPECT_TRUE(Regex("a.b", "s").match("a\nb"));
    // The link check the game uses before opening a browser.
    Regex scheme("^.\\w+?:/*");
    // The pattern wants a colon after the leading word characters, and "example.org" has none.
    EXPECT_TRUE(scheme.match("https://example.org"));
    EXPECT_FALSE(scheme.match("example.org"));
}

TEST(Regex, InvalidPatternFailsWithoutCrashing) {
    Regex re("(unclosed[", "g");
    EXPECT_FALSE(re.ok());
    EXPECT_NE(re.error().find("(unclosed["), std::string::npos);
    EXPECT_FALSE(re.match("(unclosed["));
    EXPECT_EQ(re.matched(0), std::nullopt);
    // With a pattern that did not compile, replace returns the text unchanged and split returns it
    // as one piece.
    EXPECT_EQ(re.replace("text", "x"), "text");
    EXPECT_EQ(re.split("a,b"), (V{"a,b"}));
}

TEST(Regex, InvalidUtf8SubjectIsMatchedNotRejected) {
    Regex re("b", "g");
    // The byte FF never occurs in valid UTF-8 and has to come through unchanged. The literal is
    // cut in two because a following "b" or "c" would be read as part of the hex escape.
    EXPECT_EQ(re.replace("a\xFF" "b", "c"), "a\xFF" "c");
}

TEST(Regex, EscapeMakesTextLiteral) {
    Regex re(Regex::escape("a.b*(c)"));
    EXPECT_TRUE(re.match("xa.b*(c)"));
    // Unescaped, the pattern would match this text: the dot takes "X", the star both "b"s and the
    // group "c".
    EXPECT_FALSE(re.match("aXbbc"));
}
