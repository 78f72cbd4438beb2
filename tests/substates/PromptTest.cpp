/*
 * Checks the yes/no box: its drawn panels, its layout, its labels and what its buttons do. Most
 * tests hand a new prompt to the fixture's open, which also runs a frame, and then read the
 * prompt's public members or click at screen positions worked out from a button's own place and
 * size. The rounded corners are judged by shape: expectedCorners reads text masks from a fixture
 * file and maskAt turns panel pixels into rows of the same form, so the two compare directly.
 */
#include "substates/Prompt.hpp"

#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/ui/FlxButton.hpp"
#include "substates/SubstateFixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

using substates::Prompt;

namespace {

// The expected corner masks, by corner name, one text row per pixel row.
std::map<std::string, std::vector<std::string>> expectedCorners() {
    std::ifstream in(std::string(ZELQ_FIXTURES_DIR) + "/substates/prompt-corners.txt");
    std::map<std::string, std::vector<std::string>> corners;
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with("# ")) continue;
        // A line holding anything but '#' and '.' names a corner, and the mask rows after it go
        // under that name until the next one.
        if (line.find_first_not_of("#.") != std::string::npos)
            current = line;
        else
            corners[current].push_back(line);
    }
    return corners;
}

// Only the alpha byte counts: 0xFF999999 >> 24 is 255 and gives '#', while a fully transparent
// pixel gives '.'.
std::vector<std::string> maskAt(const openfl::display::BitmapData& pixels, int left, int top) {
    std::vector<std::string> rows;
    for (int y = top; y < top + 10; ++y) {
        std::string row;
        for (int x = left; x < left + 10; ++x)
            row += (pixels.getPixel32(x, y) >> 24) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

class PromptTest : public substatetest::SubstateTest {};

TEST_F(PromptTest, BothPanelsHaveTheSameRoundedCorners) {
    auto corners = expectedCorners();
    // Looking up a missing name yields an empty list, so an unreadable mask file stops the test
    // here.
    ASSERT_EQ(corners["top-left"].size(), 10u);
    ASSERT_EQ(corners["bottom-right"].size(), 10u);
    auto& prompt = open(core::make<Prompt>("Clear the chart?"));
    struct Panel {
        flixel::FlxSprite& sprite;
        int w, h;
        // The border panel is 4 pixels larger each way, which leaves 2 on every side of the grey
        // one.
        std::uint32_t colour;
    } panels[] = {{*prompt.panel, 300, 150, 0xFF999999u}, {*prompt.panelbg, 304, 154, 0xFF000000u}};
    for (const Panel& p : panels) {
        auto pixels = p.sprite.get_pixels();
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->width(), p.w);
        ASSERT_EQ(pixels->height(), p.h);
        EXPECT_EQ(maskAt(*pixels, 0, 0), corners["top-left"]) << p.w;
        EXPECT_EQ(maskAt(*pixels, p.w - 10, p.h - 10), corners["bottom-right"]) << p.w;
        EXPECT_EQ(pixels->getPixel32(p.w / 2, p.h / 2), p.colour);
        EXPECT_EQ(pixels->getPixel32(8, 1), p.colour);
        EXPECT_EQ(pixels->getPixel32(0, p.h / 2), p.colour) << "only the corners are cut";
    }
    // The panels do not share one picture: each was drawn on its own.
    EXPECT_NE(prompt.panel->get_graphic(), prompt.panelbg->get_graphic());
}

TEST_F(PromptTest, TheBoxIsCentredWithItsButtonsOnItsLowerEdge) {
    auto& prompt = open(core::make<Prompt>("Clear the chart?"));
    // On a 1280 by 720 screen, (1280 - 300) / 2 is 490 and (720 - 150) / 2 is 285; the border
    // panel starts 2 pixels earlier both ways.
    EXPECT_DOUBLE_EQ(prompt.panel->x, 490);
    EXPECT_DOUBLE_EQ(prompt.panel->y, 285);
    EXPECT_DOUBLE_EQ(prompt.panelbg->x, 488);
    EXPECT_DOUBLE_EQ(prompt.panelbg->y, 283);
    const auto& ok = *prompt.buttonAccept;
    const auto& cancel = *prompt.buttonNo;
    EXPECT_DOUBLE_EQ(ok.y, 405);
    EXPECT_DOUBLE_EQ(cancel.y, 405);
    double centred = (1280 - cancel.width) / 2;
    // Both buttons move the same distance from the centre; with equal widths of 90 they shift by
    // 60 each and leave a gap of 30.
    EXPECT_DOUBLE_EQ(ok.x, centred - cancel.width / 1.5);
    EXPECT_DOUBLE_EQ(cancel.x, centred + cancel.width / 1.5);
    EXPECT_EQ(ok.get_text(), "OK");
    EXPECT_EQ(cancel.get_text(), "CANCEL");
}

TEST_F(PromptTest, LabelsAndTextAreTheCallersOrTheDefaults) {
    // This prompt is never opened: the constructor alone has to set the labels.
    Prompt named("Sure?", 0, nullptr, nullptr, false, std::string("Yes"), std::string("No"));
    EXPECT_EQ(named.buttonAccept->get_text(), "Yes");
    EXPECT_EQ(named.buttonNo->get_text(), "No");
    Prompt empty;
    EXPECT_EQ(empty.theText, "");
    EXPECT_EQ(empty.buttonAccept->get_text(), "OK");
    EXPECT_EQ(empty.cornerSize, 10);
}

TEST_F(PromptTest, AClickRunsTheButtonsFunctionThenCloses) {
    int accepted = 0, cancelled = 0;
    auto& prompt = open(core::make<Prompt>(
        "Clear?", 0, [&] { ++accepted; }, [&] { ++cancelled; }));
    const auto& ok = *prompt.buttonAccept;
    game.click(ok.x + ok.width / 2, ok.y + ok.height / 2);
    game.frames(2);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(cancelled, 0);
    // isOpen only compares addresses, so nothing is read from the closed prompt.
    EXPECT_FALSE(isOpen(prompt));

    auto& bare = open(core::make<Prompt>("Clear?"));
    const auto& no = *bare.buttonNo;
    game.click(no.x + no.width / 2, no.y + no.height / 2);
    game.frames(2);
    EXPECT_FALSE(isOpen(bare)) << "cancel without a function only closes";
}

TEST_F(PromptTest, AcceptingAtOnceShowsNothing) {
    int accepted = 0;
    auto& prompt = open(core::make<Prompt>(
        "Clear?", 0, [&] { ++accepted; }, nullptr, true));
    // With the last argument true, the function has already run by the end of the frame that open
    // steps, and no panel was built; the count is checked again below to show that closing doesn't
    // run it twice.
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(prompt.panel, nullptr);
    EXPECT_EQ(prompt.length(), 0);
    game.step();
    EXPECT_FALSE(isOpen(prompt));
    EXPECT_EQ(accepted, 1);

    auto& bare = open(core::make<Prompt>("Clear?", 0, nullptr, nullptr, true));
    game.step();
    EXPECT_FALSE(isOpen(bare));
}

} // namespace
