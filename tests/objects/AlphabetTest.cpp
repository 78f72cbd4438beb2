/*
 * Checks which glyph a letter shows, where it stands, and how whole texts are laid out, aligned,
 * scaled and moved, using a small sprite font with pictures 40 by 60 pixels. One fixture drives
 * single letters; the other builds texts and reads their letters back. The expected numbers rest
 * on a few measures: an advance of 42 in plain and 40 in bold, 28 for a space and 85 between rows.
 * Baseline and alignment shifts live in a sprite's offset and not in x and y, so tests of drawn
 * edges go through the fixture's drawn* helpers. The last tests reach the classes by name and
 * remove the font files.
 */
#include "objects/Alphabet.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "objects/SpriteFontFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using objects::Alignment;
using objects::Alphabet;
using objects::AlphaCharacter;
using spritefont::drawnBottom;
using spritefont::drawnLeft;
using spritefont::drawnTop;

namespace {

class AlphaCharacterTest : public spritefont::SpriteFontTest {};
class AlphabetTest : public spritefont::SpriteFontTest {
  protected:
    // Places are relative to the text, so an expected list starts at 0, 0 wherever the text
    // stands. They are plain x and y: a shift held in a letter's offset, such as alignment, does
    // not show here.
    static std::vector<std::pair<double, double>> places(const Alphabet& text) {
        std::vector<std::pair<double, double>> out;
        for (const auto& letter : text.letters)
            out.emplace_back(letter->x - text.x, letter->y - text.y);
        return out;
    }
};

// Gives an empty string when nothing is playing, so a letter without a glyph shows up as a
// mismatch with the expected animation name.
std::string animOf(const AlphaCharacter& letter) {
    return letter.animation()->curAnim ? letter.animation()->get_name() : "";
}

// Plain letters with case forms play "uppercase" or "lowercase", other plain characters "normal",
// and bold has one picture for both cases. A glyph the atlas lacks becomes the question mark of
// the same style.
TEST_F(AlphaCharacterTest, EachCharacterPlaysTheGlyphOfItsCaseAndStyle) {
    struct Case {
        const char* character;
        bool bold;
        const char* anim;
    };
    const Case cases[] = {
        {"A", false, "a uppercase"},
        {"a", false, "a lowercase"},
        {"a", true, "a bold"},
        {"A", true, "a bold"},
        {"É", false, "é uppercase"},
        {"Š", false, "š normal"},
        {"š", false, "š normal"},
        {"ß", false, "ß lowercase"},
        {"7", false, "7 normal"},
        {"'", false, "apostrophe normal"},
        {"ł", false, "question normal"}, // not in the font
        {"7", true, "question bold"},    // no bold seven in this atlas
        {"b", false, "b lowercase"},
        {"x", false, "question normal"}, // the table has x, this atlas does not
        {"&", true, "& bold"},
    };
    for (const Case& c : cases) {
        auto letter = core::make<AlphaCharacter>();
        letter->setupAlphaCharacter(0, 0, std::string(c.character), c.bold);
        EXPECT_EQ(animOf(*letter), c.anim) << c.character << (c.bold ? " bold" : "");
        // The requested character is kept even when the question mark stands in for it: "ł" still
        // reads "ł".
        EXPECT_EQ(letter->character, c.character);
    }
}

TEST_F(AlphaCharacterTest, GlyphsStandOnTheBaselineOfTheirStyleLiftedByTheTable) {
    struct Case {
        const char* character;
        bool bold;
        double scaleY;
        // Measured down from the letter's y: the style's baseline, 110 plain or 70 bold, less the
        // table's lift, both multiplied by scaleY.
        double bottom; // of the drawn glyph, for a letter at y 0
        std::array<double, 2> letterOffset;
    };
    // The lift scales on screen but is stored unscaled. The plain apostrophe at scale 2 ends at
    // 220 - 64 = 156 while letterOffset stays 32; the bold one at 0.5 ends at 35 - 20 = 15 and
    // keeps 40.
    const Case cases[] = {
        {"a", false, 1, 110, {0, 0}},       {"a", true, 1, 70, {0, 0}},
        {"'", false, 1, 110 - 32, {0, 32}}, {"'", true, 1, 70 - 40, {0, 40}},
        {"'", false, 2, 220 - 64, {0, 32}}, {"'", true, 0.5, 35 - 20, {0, 40}},
        {"&", false, 1, 110, {0, 0}},       {"&", true, 1, 70 - 2, {0, 2}},
    };
    for (const Case& c : cases) {
        auto letter = core::make<AlphaCharacter>();
        // The scale goes on before the setup, so the glyph is placed with it already in force.
        letter->scale->set(1, c.scaleY);
        letter->setupAlphaCharacter(0, 0, std::string(c.character), c.bold);
        SCOPED_TRACE(std::string(c.character) + (c.bold ? " bold" : "") + " at " + std::to_string(c.scaleY));
        EXPECT_DOUBLE_EQ(drawnBottom(*letter), c.bottom);
        // The picture is 60 high before scaling, so this catches a glyph that ends on the right
        // line but has the wrong size.
        EXPECT_DOUBLE_EQ(drawnTop(*letter), c.bottom - 60 * c.scaleY);
        EXPECT_EQ(letter->letterOffset, c.letterOffset);
    }
}

TEST_F(AlphaCharacterTest, AnotherAtlasKeepsTheGlyphAndPlaceAndDropsTheAlignmentShift) {
    auto text = core::make<Alphabet>(100, 50, "b", true);
    text->set_alignment(Alignment::CENTERED);
    AlphaCharacter& letter = *text->letters.at(0);
    // The row is one bold letter, 40 wide, and centring shifts it by half of that.
    ASSERT_EQ(letter.alignOffset, 20);
    double x = letter.x, y = letter.y;

    letter.set_image("alphabet2");
    EXPECT_EQ(letter.get_image(), "alphabet2");
    EXPECT_EQ(animOf(letter), "b bold");
    // The second atlas draws its b at 20 by 30, half the size of the first, which makes a frame
    // left over from the old atlas visible.
    EXPECT_EQ(letter.frameWidth, 20);
    EXPECT_EQ(letter.frameHeight, 30);
    EXPECT_EQ(letter.x, x);
    EXPECT_EQ(letter.y, y);
    EXPECT_EQ(letter.alignOffset, 0);
    EXPECT_EQ(letter.offset->x, 0);
    // The foot stays on the same line although the picture is now 30 high instead of 60; only the
    // top edge moves.
    EXPECT_DOUBLE_EQ(drawnBottom(letter), y + 70); // the bold baseline, from the new frame
}

TEST_F(AlphaCharacterTest, ALetterOfItsOwnKeepsItsScaleOnAnotherAtlas) {
    auto letter = core::make<AlphaCharacter>();
    letter->scale->set(2, 2);
    letter->setupAlphaCharacter(10, 0, std::string("b"), true);
    letter->set_image("alphabet2");
    EXPECT_EQ(animOf(*letter), "b bold");
    // This letter belongs to no text, so its own scale has to survive the change of atlas: the 20
    // wide frame gives a width of 40, and the bold baseline 70 doubles to 140.
    EXPECT_EQ(letter->scale->x, 2);
    EXPECT_EQ(letter->scale->y, 2);
    EXPECT_EQ(letter->width, 40);
    EXPECT_DOUBLE_EQ(drawnBottom(*letter), 140);
}

TEST_F(AlphaCharacterTest, ALetterWithoutAGlyphTracesItsCharacter) {
    auto letter = core::make<AlphaCharacter>();
    letter->set_image("alphabet2"); // has neither "a lowercase" nor "question normal"
    core::LogCapture log;
    letter->setupAlphaCharacter(0, 0, std::string("a"), false);
    EXPECT_EQ(letter->animation()->curAnim, nullptr);
    bool traced = false;
    // Other lines may be captured as well, so one that ends with the character is enough.
    for (const std::string& line : log.texts())
        traced = traced || line.ends_with(": a");
    EXPECT_TRUE(traced);
    EXPECT_EQ(letter->letterOffset, (std::array<double, 2>{0, 0}));
}

TEST_F(AlphaCharacterTest, OnlyLatinLettersHaveCaseForms) {
    for (const char* c : {"a", "Z", "À", "ö", "ß", "ÿ"})
        EXPECT_TRUE(AlphaCharacter::isTypeAlphabet(c)) << c;
    // × and ÷ lie between À and ÿ in Unicode, so a bare range check would take them for letters; š
    // and ž lie beyond that range. The empty string and the emoji cover input with no character
    // and with one of four bytes.
    for (const char* c : {"", "7", "×", "÷", "š", "ž", "'", "😀"})
        EXPECT_FALSE(AlphaCharacter::isTypeAlphabet(c)) << c;
    EXPECT_EQ(AlphaCharacter::allLetters().size(), 103u);
}

TEST_F(AlphabetTest, LettersAreLaidOutInRowsWithSpacesWrapsAndLineBreaks) {
    using Places = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        std::string text;
        bool bold;
        Places places; // of each letter, relative to the text
        // An empty text has no rows and a lone line break counts as one, yet a break after a
        // letter opens a second row even if nothing follows.
        int rows;
    };
    const std::string a20(20, 'a'), a21(21, 'a');
    // Builds the expected places of an unbroken run: row(3, 42) gives x 0, 42 and 84 at the same
    // y.
    auto row = [](int count, double advance, double y = 0) {
        Places out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(i * advance, y);
        return out;
    };
    auto join = [](Places p, const Places& more) {
        p.insert(p.end(), more.begin(), more.end());
        return p;
    };
    // Spaces make no letters but are held until the next one, even across a line break: in "a \nb"
    // the b starts its row at 28. Twenty plain letters and a space reach 20 * 42 + 28 = 868 and
    // the next word wraps, while 21 bold letters and a space reach the same 868 and run on. A low
    // line is a space in bold and a letter in plain. Characters missing from the table take no
    // room, so b follows a directly at 42.
    const Case cases[] = {
        {"a space", "A B", false, {{0, 0}, {42 + 28, 0}}, 1},
        {"two spaces", "A  B", false, {{0, 0}, {42 + 56, 0}}, 1},
        {"leading spaces", "  a", false, {{56, 0}}, 1},
        {"trailing spaces", "a  ", false, {{0, 0}}, 1},
        {"bold advance", "ab", true, {{0, 0}, {40, 0}}, 1},
        {"wrap", a20 + " b", false, join(row(20, 42), {{0, 85}}), 2},
        {"no wrap in bold", a21 + " b", true, join(row(21, 40), {{21 * 40 + 28, 0}}), 1},
        {"line break", "a\nb", false, {{0, 0}, {0, 85}}, 2},
        {"spaces before a line break", "a \nb", false, {{0, 0}, {28, 85}}, 2},
        {"line break at the end", "a\n", false, {{0, 0}}, 2},
        {"line break alone", "\n", false, {}, 1},
        {"escaped line break", "a\\nb", false, {{0, 0}, {0, 85}}, 2},
        {"empty", "", false, {}, 0},
        {"low line in bold", "a_b", true, {{0, 0}, {40 + 28, 0}}, 1},
        {"low line in normal", "a_b", false, {{0, 0}, {42, 0}, {84, 0}}, 1},
        {"missing characters", "a\tł😀b", false, {{0, 0}, {42, 0}}, 1},
        {"spaces pending across a missing character", "a \tb", false, {{0, 0}, {42 + 28, 0}}, 1},
    };
    for (const Case& c : cases) {
        auto text = core::make<Alphabet>(300, 200, c.text, c.bold);
        EXPECT_EQ(places(*text), c.places) << c.name;
        EXPECT_EQ(text->rows, c.rows) << c.name;
    }
}

TEST_F(AlphabetTest, RowsAre85TimesTheVerticalScaleApart) {
    auto text = core::make<Alphabet>(0, 0, "", false);
    // The scale is set while the text is empty, so the letters are built at it and not rescaled
    // afterwards.
    text->setScale(1, 2);
    text->set_text("a\nb");
    EXPECT_EQ(places(*text), (std::vector<std::pair<double, double>>{{0, 0}, {0, 170}}));
}

TEST_F(AlphabetTest, RowWidthsIncludeTheSpaceAfterWhichTheRowWraps) {
    auto text = core::make<Alphabet>(0, 0, std::string(20, 'a') + " bb", false);
    // The space counts for the first row although the next word has moved down: 840 + 28 = 868.
    EXPECT_EQ(text->letters.front()->rowWidth, 20 * 42 + 28);
    // Two full advances, 2 * 42, not the 82 that the two pictures cover.
    EXPECT_EQ(text->letters.back()->rowWidth, 84);
}

TEST_F(AlphabetTest, AlignmentShiftsEachRowByItsWidth) {
    // Bold advance is 40, so "aaaaa" is 200 wide and "aa" 80.
    struct Case {
        Alignment alignment;
        // Centring takes off half the row's width and right alignment all of it: 500 - 100 and 500
        // - 40, then 500 - 200 and 500 - 80.
        double firstRow, secondRow; // drawn left edge of each row's first letter
    };
    for (const Case& c : {Case{Alignment::LEFT, 500, 500}, Case{Alignment::CENTERED, 400, 460},
                          Case{Alignment::RIGHT, 300, 420}}) {
        auto text = core::make<Alphabet>(500, 0, "aaaaa\naa", true);
        text->set_alignment(c.alignment);
        EXPECT_EQ(drawnLeft(*text->letters.at(0)), c.firstRow) << int(c.alignment);
        // Five letters stand in the first row and the line break makes none, so index 5 begins the
        // second.
        EXPECT_EQ(drawnLeft(*text->letters.at(5)), c.secondRow) << int(c.alignment);
    }
}

TEST_F(AlphabetTest, AlignmentNamesAreReadWithoutCaseOrSurroundingSpace) {
    auto text = core::make<Alphabet>(0, 0, "a");
    for (auto [name, want] : {std::pair{" Center ", Alignment::CENTERED},
                              {"centered", Alignment::CENTERED},
                              {"RIGHT", Alignment::RIGHT},
                              {"middle", Alignment::LEFT},
                              {"", Alignment::LEFT}}) {
        // Starts from an alignment other than the wanted one, so a name that changed nothing would
        // fail. This matters most for "middle" and the empty name, which must actively set LEFT.
        text->set_alignment(Alignment::RIGHT == want ? Alignment::LEFT : Alignment::RIGHT);
        text->setAlignmentFromString(name);
        EXPECT_EQ(text->get_alignment(), want) << name;
    }
}

TEST_F(AlphabetTest, ScalingMovesAndResizesLettersPerAxis) {
    struct Case {
        double sx, sy;
    };
    // The second case scales the axes differently, so a mix-up of the two shows.
    for (const Case& c : {Case{0.5, 0.5}, Case{0.5, 2}}) {
        auto text = core::make<Alphabet>(100, 50, "ab\nb", false);
        text->setScale(c.sx, c.sy);
        SCOPED_TRACE(std::to_string(c.sx) + " x " + std::to_string(c.sy));
        EXPECT_EQ(places(*text),
                  (std::vector<std::pair<double, double>>{{0, 0}, {42 * c.sx, 0}, {0, 85 * c.sy}}));
        const AlphaCharacter& b = *text->letters.at(1);
        EXPECT_EQ(b.width, 40 * c.sx);
        EXPECT_EQ(b.height, 60 * c.sy);
        EXPECT_EQ(text->get_scaleX(), c.sx);
        EXPECT_EQ(text->get_scaleY(), c.sy);
        // b stands in the first row, so only the text's y of 50 and the scaled plain baseline
        // count: 50 + 110 * 2 = 270 in the second case.
        EXPECT_DOUBLE_EQ(drawnBottom(b), 50 + 110 * c.sy);
    }
}

TEST_F(AlphabetTest, ScaleSettersRescaleOneAxisAndIgnoreTheCurrentValue) {
    auto text = core::make<Alphabet>(0, 0, "ab", false);
    text->set_scaleX(0.5);
    EXPECT_EQ(places(*text), (std::vector<std::pair<double, double>>{{0, 0}, {21, 0}}));
    // Only the horizontal scale has changed, so the height is still the full 60.
    EXPECT_EQ(text->letters.at(1)->height, 60);
    text->set_scaleY(2);
    EXPECT_EQ(text->letters.at(1)->height, 120);

    // Setting the value it already has leaves the letters untouched.
    text->letters.at(1)->offset->x = 5;
    // The 5 is a marker: a real rescale lays the offset anew and would wipe it out.
    text->set_scaleX(0.5);
    text->set_scaleY(2);
    EXPECT_EQ(text->letters.at(1)->offset->x, 5);
}

TEST_F(AlphabetTest, ARescaleDropsTheAlignmentShiftUntilTheAlignmentIsSetAgain) {
    auto text = core::make<Alphabet>(500, 0, "aaaaa", true);
    text->set_alignment(Alignment::CENTERED);
    text->setScale(1);
    EXPECT_EQ(drawnLeft(*text->letters.at(0)), 500);
    // The row is drawn unshifted again, yet the letter still remembers 100, half of its 200 wide
    // row. The next change of alignment reckons with that number.
    EXPECT_EQ(text->letters.at(0)->alignOffset, 100);
    // The kept shift is taken off before the new one goes on.
    text->set_alignment(Alignment::RIGHT);
    // Comes to 400, where a text aligned right without the rescale would start at 300.
    EXPECT_EQ(drawnLeft(*text->letters.at(0)), 500 - 200 + 100);
}

TEST_F(AlphabetTest, ATextRescaledFromZeroShowsItsLettersWhereAFreshTextWould) {
    auto fresh = core::make<Alphabet>(100, 50, "ab ba\nb", false);
    std::vector<std::pair<double, double>> want = places(*fresh);

    auto viaSetScale = core::make<Alphabet>(100, 50, "ab ba\nb", false);
    // At scale 0 the letters' distances and sizes collapse, so they cannot be regained by
    // multiplying with new over old scale. Such a division would leave infinite or NaN values,
    // which the checks below look for.
    viaSetScale->setScale(0);
    viaSetScale->setScale(1);
    auto viaScaleX = core::make<Alphabet>(100, 50, "ab ba\nb", false);
    viaScaleX->set_scaleX(0);
    viaScaleX->set_scaleX(1);
    for (Alphabet* text : {viaSetScale.get(), viaScaleX.get()}) {
        EXPECT_EQ(places(*text), want);
        for (const auto& letter : text->letters) {
            EXPECT_FALSE(std::isnan(letter->offset->x));
            EXPECT_EQ(letter->width, 40);
        }
    }
}

TEST_F(AlphabetTest, TheTextsSizeIsTheNewTextsRightAfterSettingIt) {
    auto text = core::make<Alphabet>(30, 40, "ab", false);
    // The texts go from long to short to several rows and back, so a size left over from the one
    // before would differ from the fresh text's.
    for (const char* next : {"abababababab", "a", "ab\nb\nb", "ba"}) {
        text->set_text(next);
        auto fresh = core::make<Alphabet>(30, 40, next, false);
        SCOPED_TRACE(next);
        EXPECT_DOUBLE_EQ(text->get_width(), fresh->get_width());
        EXPECT_DOUBLE_EQ(text->get_height(), fresh->get_height());
    }
    const double wide = text->get_width();
    text->setScale(0.5, 2);
    // The last letter counts with its picture and not its advance: 21 + 20 = 41.
    EXPECT_DOUBLE_EQ(text->get_width(), 42 * 0.5 + 40 * 0.5);
    text->setScale(1);
    EXPECT_DOUBLE_EQ(text->get_width(), wide);
}

TEST_F(AlphabetTest, AssigningTheSameTextBuildsNewLetters) {
    auto text = core::make<Alphabet>(0, 0, "ab");
    // Holding references keeps the old letters alive. Their exists flag can still be read, and no
    // new letter can be given an old one's address, which would spoil the pointer comparison.
    std::vector<core::Ref<AlphaCharacter>> before = text->letters;
    text->set_text("ab");
    ASSERT_EQ(text->letters.size(), 2u);
    for (const auto& old : before) {
        EXPECT_FALSE(old->exists);
        for (const auto& now : text->letters)
            EXPECT_NE(old.get(), now.get());
    }
    // Old letters leave the group; only the new ones are members.
    int members = 0;
    // The member list may hold empty slots, so its length alone would not tell how many letters
    // are in the group.
    for (const auto& m : text->members())
        if (m) ++members;
    EXPECT_EQ(members, 2);
}

TEST_F(AlphabetTest, LettersFollowTheTextAndKnowTheirText) {
    auto text = core::make<Alphabet>(10, 20, "ab");
    text->setPosition(110, 70);
    // 110 plus one bold advance of 40.
    EXPECT_EQ(text->letters.at(1)->x, 150);
    EXPECT_EQ(text->letters.at(1)->y, 70);
    EXPECT_EQ(text->letters.at(1)->parent.get(), text.get());
    EXPECT_TRUE(text->bold); // the default style
}

TEST_F(AlphabetTest, AMenuRowGlidesToItsPlaceInTheList) {
    auto row = core::make<Alphabet>(0, 300, "a");
    row->isMenuItem = true;
    row->targetY = 2;
    row->update(1.0f / 60);
    // The row heads for x 40 and y 300 + 2 * 156 = 612, and a step of 1/60 second covers 0.16 of
    // the way: x 6.4 and y 349.92.
    EXPECT_NEAR(row->x, 40 * 0.16, 1e-4);
    EXPECT_NEAR(row->y, 300 + 312 * 0.16, 1e-4);
    EXPECT_NEAR(row->letters.at(0)->x, row->x, 1e-9);

    // Twelve times the earlier step would cover 1.92 of the way; the share stops at the whole, so
    // the row lands exactly and does not overshoot.
    row->update(0.2f);
    EXPECT_EQ(row->x, 40);
    EXPECT_EQ(row->y, 612);

    auto snapped = core::make<Alphabet>(0, 300, "a");
    snapped->isMenuItem = true;
    snapped->targetY = -1;
    snapped->changeX = false;
    snapped->snapToPosition();
    // With changeX off the snap leaves x alone, while y goes straight to one row of 156 above the
    // start.
    EXPECT_EQ(snapped->x, 0);
    EXPECT_EQ(snapped->y, 300 - 156);

    auto still = core::make<Alphabet>(0, 300, "a");
    still->targetY = 2; // not a menu item
    still->update(0.2f);
    still->snapToPosition();
    EXPECT_EQ(still->y, 300);
}

} // namespace

namespace {

TEST_F(AlphabetTest, ScriptsBuildAndDriveTextsByName) {
    const core::ClassInfo* cls = core::ClassInfo::find("objects.Alphabet");
    ASSERT_NE(cls, nullptr);
    core::Value args[] = {core::Value(10.0), core::Value(20.0), core::Value("ab")};
    // Only three arguments are passed, so the style falls to its default, as in a script that
    // leaves it out.
    core::Value text = cls->construct(core::Args(args, 3));
    ASSERT_TRUE(text.isInstance());
    EXPECT_TRUE(core::Reflect::getProperty(text, "bold").asBool()); // bold unless told otherwise
    EXPECT_EQ(core::Reflect::getProperty(text, "letters").length(), 2);

    core::Reflect::setProperty(text, "text", core::Value("a\\nb a"));
    // The two characters backslash and n went in; a real line break comes back.
    EXPECT_EQ(core::Reflect::getProperty(text, "text").asString(), "a\nb a");
    EXPECT_EQ(core::Reflect::getProperty(text, "rows").asInt(), 2);
    core::Value centred = core::EnumInfo::find("objects.Alignment")->value("CENTERED");
    core::Reflect::setProperty(text, "alignment", centred);
    core::Value half[] = {core::Value(0.5)};
    core::Reflect::invoke(text, "setScale", core::Args(half, 1));
    // One argument sets both axes, so reading the vertical scale shows that the second followed
    // the first.
    EXPECT_EQ(core::Reflect::getProperty(text, "scaleY").asFloat(), 0.5);

    core::Value letter = core::Reflect::getProperty(text, "letters").asArray().items.at(0);
    EXPECT_EQ(core::Reflect::getProperty(letter, "image").asString(), "alphabet");
    // Compares addresses: the letter must lead back to this very text.
    EXPECT_EQ(core::Reflect::getProperty(letter, "parent").instanceRef().get(), text.instanceRef().get());
    core::Value table = core::ClassInfo::find("objects.AlphaCharacter")->staticMember("allLetters")->get();
    EXPECT_EQ(table.length(), 103);
}

} // namespace

namespace {

TEST_F(AlphabetTest, AMissingFontLeavesLettersBlankButLaidOut) {
    // The files go before the text is built, so its letters find neither picture nor frame list.
    std::filesystem::remove(content.file("assets/shared/images/alphabet.png"));
    std::filesystem::remove(content.file("assets/shared/images/alphabet.xml"));
    core::LogCapture quiet;
    auto text = core::make<Alphabet>(0, 0, "ab c", false);
    // The space makes no letter, so "ab c" gives three even without a font.
    ASSERT_EQ(text->letters.size(), 3u);
    EXPECT_EQ(text->letters.at(0)->animation()->curAnim, nullptr);
    // Nothing is checked after this point; the calls only have to get through letters that have no
    // animation.
    text->setScale(0.5);
    text->set_alignment(Alignment::CENTERED);
    text->update(1.0f / 60);
}

} // namespace
