/*
 * Covers a set of independent helpers for text, colours, rounding, save paths, links and folders,
 * each checked by fixed inputs and results. File cases write into the fixture's temporary root
 * first. Link and folder cases put a recording launcher in place of the real one, so they can
 * check the exact command and also that a refused request started nothing. The last test reaches
 * the same helpers by class name, as scripts do.
 */
#include "BackendTestSupport.hpp"

#include "ApplicationMain.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/FrameworkAccess.hpp"
#include "core/Reflect.hpp"
#include "core/Trace.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "platform/system/Launcher.hpp"

using backend::CoolUtil;
using backendtest::BackendTest;

namespace {
class Helpers : public BackendTest {};
} // namespace

TEST_F(Helpers, TextListsKeepInnerBlankLinesAndDropCarriageReturns) {
    write("list.txt", "a\r\n\r\nb\r\n");
    // Line breaks at the end are trimmed before the split, so they add no empty entry, while the
    // blank line between a and b stays.
    EXPECT_EQ(CoolUtil::coolTextFile("list.txt"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(CoolUtil::coolTextFile("missing.txt").empty());
    // A library id names the file below the content root.
    write("assets/songs/x.txt", "one");
    EXPECT_EQ(CoolUtil::coolTextFile("songs:assets/songs/x.txt"), (std::vector<std::string>{"one"}));
    // A folder whose name holds ":" is not a library prefix.
    write("odd:name/list.txt", "kept");
    EXPECT_EQ(CoolUtil::coolTextFile("odd:name/list.txt"), (std::vector<std::string>{"kept"}));
    // Text of nothing but white space gives one empty string, whereas the missing file above gives
    // an empty list.
    EXPECT_EQ(CoolUtil::listFromString(" \n\t \r\n "), (std::vector<std::string>{""}));
}

TEST_F(Helpers, ColoursFromTextFallBackToWhite) {
    // White space around the text is ignored, and six digits get full alpha. Eight digits keep
    // their alpha after "#" but come out opaque after "0x". Text that is no colour gives white.
    struct Case {
        const char* text;
        std::uint32_t argb;
    } cases[] = {
        {"#FF0000", 0xFFFF0000},  {"FF0000", 0xFFFF0000},    {"0x80FF0000", 0xFFFF0000},
        {"0xFF0000", 0xFFFF0000}, {"\t#00FF00", 0xFF00FF00}, {"#00FF00\n", 0xFF00FF00},
        {"nonsense", 0xFFFFFFFF}, {"", 0xFFFFFFFF},          {"#8000FF00", 0x8000FF00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(CoolUtil::colorFromString(c.text)), c.argb)
            << "\"" << c.text << "\"";
}

TEST_F(Helpers, FloorDecimalRoundsDownForDisplay) {
    // Scales, floors and scales back: 1234.56 becomes 1234, then 12.34.
    EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(12.3456, 2), 12.34);
    // Down means towards minus infinity: -12.5 becomes -13, so the result is -1.3 and not -1.2.
    EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(-1.25, 1), -1.3);
    EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(7.9, 0), 7.0);
    // A negative number of decimals counts as none, so this is the plain floor of -7.1.
    EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(-7.1, -2), -8.0);
    EXPECT_EQ(CoolUtil::numberArray(3), (std::vector<int>{0, 1, 2}));
    // The second argument is the start. It lies beyond the end here, which gives an empty list and
    // not one that counts down.
    EXPECT_TRUE(CoolUtil::numberArray(3, 5).empty());
    EXPECT_EQ(CoolUtil::capitalize("hELLO"), "Hello");
    EXPECT_EQ(CoolUtil::borderStyleFromString(" OUTLINE "), flixel::text::FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(CoolUtil::borderStyleFromString("outlinefast"), flixel::text::FlxTextBorderStyle::OUTLINE_FAST);
    EXPECT_EQ(CoolUtil::borderStyleFromString("glow"), flixel::text::FlxTextBorderStyle::NONE);
}

TEST_F(Helpers, SavePathJoinsCompanyAndSafeFileName) {
    EXPECT_EQ(CoolUtil::getSavePath(), "Tolvane_ZELQ_BRV/ZELQ-Brimvale");
    // The start-up's meta values win, under the save layer's rule.
    ApplicationMain::meta = {{"company", "Co"}, {"file", "a  b?:#c ~%&\\;\"',<>d"}};
    EXPECT_EQ(CoolUtil::getSavePath(), "Co/a-b-c-d");
    // The meta values are static, so they are cleared to keep them out of later tests.
    ApplicationMain::meta.clear();
}

TEST_F(Helpers, LinksOpenWithoutAShellAndOnlyOverHttp) {
    platform::RecordingLauncher launcher;
    backend::FrameworkAccess::launcher = &launcher;
    core::LogCapture log;
    EXPECT_TRUE(CoolUtil::browserLoad("example.com/page"));
    EXPECT_TRUE(CoolUtil::browserLoad("http://example.com"));
    EXPECT_FALSE(CoolUtil::browserLoad("file:///etc/passwd"));
    EXPECT_FALSE(CoolUtil::browserLoad("javascript:alert(1)"));
    // Four requests but two calls: the refused ones never reach the launcher.
    ASSERT_EQ(launcher.calls().size(), 2u);
    // Program and address are separate arguments, so no shell gets to interpret characters in the
    // address.
    EXPECT_EQ(launcher.calls()[0], (std::vector<std::string>{"xdg-open", "https://example.com/page"}));
    EXPECT_EQ(launcher.calls()[1], (std::vector<std::string>{"xdg-open", "http://example.com"}));
}

TEST_F(Helpers, FoldersOpenOnlyWhenTheyExistInsideTheGame) {
    platform::RecordingLauncher launcher;
    backend::FrameworkAccess::launcher = &launcher;
    makeDir("mods/MyMod");
    core::LogCapture log;
    EXPECT_TRUE(CoolUtil::openFolder("mods/MyMod"));
    EXPECT_FALSE(CoolUtil::openFolder("mods/Missing"));
    EXPECT_FALSE(CoolUtil::openFolder("../../etc"));
    // Starts inside an existing folder but climbs above the root, so the path has to be resolved
    // before it is judged.
    EXPECT_FALSE(CoolUtil::openFolder("mods/../../"));
    // With true the path is taken as absolute instead of being joined to the root.
    EXPECT_TRUE(CoolUtil::openFolder(root + "/mods", true));
    ASSERT_EQ(launcher.calls().size(), 2u);
    EXPECT_EQ(launcher.calls()[0][1], root + "/mods/MyMod");
    EXPECT_EQ(launcher.calls()[1][1], root + "/mods");
    EXPECT_TRUE(log.contains("leaves the game's folder"));
}

TEST_F(Helpers, DominantColourIgnoresBlackAndEmptyPixels) {
    // 16 opaque black pixels, of which two turn red and two fully transparent. Black still leads
    // by 12 to 2, so red can only win if black is left out of the count.
    auto bitmap = core::make<openfl::display::BitmapData>(4, 4, true, 0xFF000000u);
    bitmap->fillRect(0, 0, 2, 1, 0xFFFF0000u);
    bitmap->fillRect(2, 0, 2, 1, 0x00000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(CoolUtil::dominantColor(*bitmap, 4, 4)), 0xFFFF0000u);
    // With no pixel left to count, the result is opaque black.
    auto empty = core::make<openfl::display::BitmapData>(2, 2, true, 0x00000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(CoolUtil::dominantColor(*empty, 2, 2)), 0xFF000000u);
}

TEST_F(Helpers, ScriptsReachTheHelpersByClassName) {
    const core::ClassInfo* cls = core::ClassInfo::find("backend.CoolUtil");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->staticMember("getSavePath")->call({}), core::Value("Tolvane_ZELQ_BRV/ZELQ-Brimvale"));
    core::Value args[] = {core::Value("#00FF00")};
    // With full alpha the colour lies above the signed 32-bit range, so both sides are compared as
    // unsigned values.
    EXPECT_EQ(static_cast<std::uint32_t>(cls->staticMember("colorFromString")->call(args).toInt()),
              0xFF00FF00u);
    const core::ClassInfo* prefs = core::ClassInfo::find("backend.SaveVariables");
    ASSERT_TRUE(prefs);
    core::Value record = prefs->construct({});
    EXPECT_EQ(core::Reflect::getProperty(record, "noteSkin"), core::Value("Default"));
    // A count of the whole record: adding or removing a preference means changing this number.
    EXPECT_EQ(core::Reflect::fields(record).size(), 42u);
}
