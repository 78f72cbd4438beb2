/*
 * Checks text helpers that count in characters of UTF-8 text, not in bytes, and that follow script
 * rules for odd indices. The inputs mix one-byte letters with longer ones such as š, so a
 * byte-based index or length would give a different answer. Out-of-range positions give an empty
 * string, an empty optional, false or -1, or are clamped, depending on the function. The calls
 * take text and return new values, so no test depends on another.
 */
#include "StringTools.hpp"

#include <gtest/gtest.h>

using core::StringTools;

TEST(StringTools, TrimRemovesOnlyTabToCarriageReturnAndSpace) {
    EXPECT_EQ(StringTools::trim("\t\n\v\f\r  a b \r\n"), "a b");
    EXPECT_EQ(StringTools::ltrim("  a  "), "a  ");
    EXPECT_EQ(StringTools::rtrim("  a  "), "  a");
    // NUL, 0x08, 0x0E and a no-break space are not whitespace here.
    EXPECT_EQ(StringTools::trim(std::string("\0a", 2)), std::string("\0a", 2));
    // The literals are split because a hex escape takes in every hex digit after it: "\x08a" would
    // be read as one escape, not as 0x08 followed by the letter a.
    EXPECT_EQ(StringTools::trim("\x08" "a\x0E"), "\x08" "a\x0E");
    EXPECT_EQ(StringTools::trim("\xC2\xA0" "a"), "\xC2\xA0" "a");
    EXPECT_EQ(StringTools::trim(" \t "), "");
    EXPECT_TRUE(StringTools::isSpace("a b", 1));
    // Index 7 is past the end of a three-character text and answers false.
    EXPECT_FALSE(StringTools::isSpace("a b", 7));
}

TEST(StringTools, CaseMappingCoversAccentedLetters) {
    struct Case {
        const char* lower;
        const char* upper;
    } cases[] = {
        {"abc xyz 09", "ABC XYZ 09"},
        {"šžčćđ", "ŠŽČĆĐ"},       // Latin Extended-A, both parities
        {"àéîõüçñøþ", "ÀÉÎÕÜÇÑØÞ"}, // Latin-1 Supplement
        {"łńőŷź", "ŁŃŐŶŹ"},
        {"привет", "ПРИВЕТ"},
        {"αβγ", "ΑΒΓ"},
    };
    // Each pair is mapped in both directions, so a letter handled in just one of them fails.
    for (const auto& c : cases) {
        EXPECT_EQ(StringTools::toUpperCase(c.lower), c.upper) << c.lower;
        EXPECT_EQ(StringTools::toLowerCase(c.upper), c.lower) << c.upper;
    }
    // The capital is U+0178, outside the Latin-1 block, so the fixed distance of 0x20 that links à
    // and À does not apply.
    EXPECT_EQ(StringTools::toUpperCase("ÿ"), "Ÿ");
    EXPECT_EQ(StringTools::toUpperCase("ß×÷"), "ß×÷"); // no single-letter upper case / not letters
    // Bytes that are not UTF-8 pass through untouched.
    EXPECT_EQ(StringTools::toUpperCase("a\xFF" "b"), "A\xFF" "B");
}

TEST(StringTools, SplitJoinAndReplace) {
    using V = std::vector<std::string>;
    // Empty pieces are kept, so n separators give n + 1 pieces: three commas here give four.
    EXPECT_EQ(StringTools::split("a,b,,c", ","), (V{"a", "b", "", "c"}));
    EXPECT_EQ(StringTools::split(",a,", ","), (V{"", "a", ""}));
    EXPECT_EQ(StringTools::split("", ","), (V{""}));
    EXPECT_EQ(StringTools::split("a--b", "--"), (V{"a", "b"}));
    // An empty separator cuts between characters. These four take 1, 2, 3 and 4 bytes in UTF-8,
    // and none may be cut apart.
    EXPECT_EQ(StringTools::split("aš€😀", ""), (V{"a", "š", "€", "😀"}));
    // With an empty separator an empty text has no characters and so no pieces, unlike the single
    // empty piece a real separator gives.
    EXPECT_EQ(StringTools::split("", ""), V{});
    EXPECT_EQ(StringTools::join({"a", "b", "c"}, ", "), "a, b, c");

    EXPECT_EQ(StringTools::replace("a.b.c", ".", "::"), "a::b::c");
    // Matches are taken from the left without overlap: the first two letters become b and the last
    // a is left over.
    EXPECT_EQ(StringTools::replace("aaa", "aa", "b"), "ba");
    // An empty search text puts the replacement between characters, but not at either end.
    EXPECT_EQ(StringTools::replace("abc", "", "-"), "a-b-c");
    EXPECT_EQ(StringTools::replace("abc", "x", "-"), "abc");
    EXPECT_TRUE(StringTools::contains("hello", "ell"));
    EXPECT_TRUE(StringTools::startsWith("hello", "he"));
    EXPECT_TRUE(StringTools::endsWith("hello", "lo"));
    // A suffix longer than the text must answer false.
    EXPECT_FALSE(StringTools::endsWith("lo", "hello"));
}

TEST(StringTools, HexAndPadding) {
    EXPECT_EQ(StringTools::hex(255), "FF");
    EXPECT_EQ(StringTools::hex(255, 6), "0000FF");
    // Negative numbers print as their 32-bit two's complement pattern, so -1 has eight digits even
    // when no width is asked for.
    EXPECT_EQ(StringTools::hex(-1), "FFFFFFFF");
    EXPECT_EQ(StringTools::hex(-16777216, 8), "FF000000");
    EXPECT_EQ(StringTools::hex(0), "0");
    EXPECT_EQ(StringTools::lpad("5", "0", 3), "005");
    EXPECT_EQ(StringTools::lpad("12345", "0", 3), "12345");
    EXPECT_EQ(StringTools::lpad("5", "ab", 4), "abab5"); // whole copies of the pad, may overshoot
    // An empty pad can never bring the text to the wanted length, so the text comes back as it
    // was.
    EXPECT_EQ(StringTools::lpad("5", "", 4), "5");
    // The width counts characters: š is two bytes but one character, so two spaces are added.
    EXPECT_EQ(StringTools::rpad("š", " ", 3), "š  ");
}

TEST(StringTools, MembersFollowScriptIndexRules) {
    const std::string s = "xfooxš";
    // Six characters, though š makes the text seven bytes long.
    EXPECT_EQ(StringTools::length(s), 6);
    EXPECT_EQ(StringTools::charAt(s, 5), "š");
    EXPECT_EQ(StringTools::charAt(s, 6), "");
    EXPECT_EQ(StringTools::charAt(s, -1), "");
    EXPECT_EQ(StringTools::charCodeAt(s, 5), 0x161);
    EXPECT_EQ(StringTools::charCodeAt(s, 6), std::nullopt);
    EXPECT_EQ(StringTools::charCodeAt(s, -1), std::nullopt);

    // A negative position counts from the end and stops at the start, so -100 gives the whole
    // text. A negative length leaves that many characters off the end: position 1 with length -2
    // runs from 1 up to 6 - 2 = 4, giving "foo".
    struct SubstrCase {
        int pos;
        std::optional<int> len;
        const char* expected;
    } substrs[] = {
        {0, {}, "xfooxš"}, {1, {}, "fooxš"}, {6, {}, ""},    {-1, {}, "š"},     {-100, {}, "xfooxš"},
        {0, 2, "xf"},      {0, 100, "xfooxš"}, {0, -1, "xfoox"}, {1, -2, "foo"}, {0, -100, ""},
        {0, 0, ""},        {4, 1, "x"},
    };
    // The 999 only labels a missing length in the failure message.
    for (const auto& c : substrs)
        EXPECT_EQ(StringTools::substr(s, c.pos, c.len), c.expected) << c.pos << "," << c.len.value_or(999);

    EXPECT_EQ(StringTools::substring(s, 1, 3), "fo");
    // Ends given in the wrong order are swapped. A negative end becomes 0 here, where substr would
    // count it from the end.
    EXPECT_EQ(StringTools::substring(s, 3, 1), "fo");
    EXPECT_EQ(StringTools::substring(s, -5, 2), "xf");
    EXPECT_EQ(StringTools::substring(s, 4), "xš");
    EXPECT_EQ(StringTools::substring(s, 2, 100), "ooxš");

    const std::string t = "šabab";
    EXPECT_EQ(StringTools::indexOf(t, "ab"), 1);
    EXPECT_EQ(StringTools::indexOf(t, "ab", 2), 3);
    // A negative start counts from the end: 5 - 2 = 3, where the second match begins.
    EXPECT_EQ(StringTools::indexOf(t, "ab", -2), 3);
    EXPECT_EQ(StringTools::indexOf(t, "ab", 9), -1);
    EXPECT_EQ(StringTools::indexOf(t, "zz"), -1);
    EXPECT_EQ(StringTools::indexOf(t, "", 3), 3);
    // An empty search text matches at the start position, clamped to the length, 5.
    EXPECT_EQ(StringTools::indexOf(t, "", 99), 5);
    EXPECT_EQ(StringTools::lastIndexOf(t, "ab"), 3);
    // The position is the last place a match may begin, so the match at 3 is passed over for the
    // one at 1. Unlike in indexOf, -1 does not count from the end.
    EXPECT_EQ(StringTools::lastIndexOf(t, "ab", 2), 1);
    EXPECT_EQ(StringTools::lastIndexOf(t, "ab", -1), -1);
    EXPECT_EQ(StringTools::lastIndexOf(t, ""), 5);
}
