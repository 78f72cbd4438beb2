// The bundled fonts and art against the layouts of the screens that show them: headings and hint
// lines stay on one line inside their fields, no text runs under a panel or off the screen, and
// the main menu's logo shows whole.
#include "states/MenuTestSupport.hpp"

#include "states/CreditsState.hpp"
#include "states/FreeplayState.hpp"
#include "states/MainMenuState.hpp"
#include "states/editors/MenuCharacterEditorState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxFrame.hpp"
#include "flixel/graphics/frames/FlxFramesCollection.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/text/FlxText.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using flixel::FlxG;
using flixel::text::FlxText;

// Left and right edges on screen of a text's widest line (inside its 2 px gutters).
struct Span {
    double left, right;
};
Span lineSpan(const FlxText& t) {
    const double field = t.get_autoSize() || t.get_fieldWidth() <= 0 ? t.textWidth() : t.get_fieldWidth() - 4;
    double start = t.x + 2;
    switch (t.get_alignment()) {
    case flixel::text::FlxTextAlign::CENTER:
        start += (field - t.textWidth()) / 2;
        break;
    case flixel::text::FlxTextAlign::RIGHT:
        start += field - t.textWidth();
        break;
    default:
        break;
    }
    return {start, start + t.textWidth()};
}

class LayoutFit : public ::testing::Test {
  protected:
    template <class S> S& open() {
        game.start([] { return core::Ref<flixel::FlxState>(core::make<S>()); });
        game.step();
        game.run(1.1); // past the fade-in
        return *game.state<S>();
    }

    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
};

TEST_F(LayoutFit, TheCreditsExtrasHeadingStaysOnOneLineAboveTheFirstEntry) {
    auto& credits = open<states::CreditsState>();
    const FlxText* heading = nullptr;
    const FlxText* first = nullptr;
    for (const auto& t : credits.someStuffs->members) {
        if (t->ID == 18) heading = t.get();
        if (t->ID == 19) first = t.get();
    }
    ASSERT_TRUE(heading && first);
    EXPECT_EQ(heading->get_text(), "Extra Credits");
    EXPECT_EQ(heading->numLines(), 1);
    EXPECT_LE(heading->y + heading->height, first->y);
    for (const auto& t : credits.someStuffs->members) {
        if (t->ID > 18) {
            EXPECT_EQ(t->numLines(), 2) << t->get_text(); // name, then what they did
        }
    }
}

TEST_F(LayoutFit, TheCreditsExtrasHeadingsLettersStayClearOfTheCurtainRail) {
    auto& credits = open<states::CreditsState>();
    const FlxText* heading = nullptr;
    for (const auto& t : credits.someStuffs->members)
        if (t->ID == 18) heading = t.get();
    ASSERT_TRUE(heading && credits.front);
    // The rail: the gold rows of the valance down the screen's middle column.
    const auto front = credits.front->get_pixels();
    ASSERT_TRUE(front);
    int railBottom = -1;
    for (int y = 0; y < front->height(); ++y) {
        const std::uint32_t px = front->getPixel(640, y);
        if ((px >> 16 & 0xFF) > 0xD0 && (px >> 8 & 0xFF) > 0xA0 && (px & 0xFF) < 0x80) railBottom = y;
    }
    ASSERT_GE(railBottom, 0) << "no rail found";
    const double railOnScreen = credits.front->y + railBottom;
    // The heading's first row of ink.
    auto& text = const_cast<FlxText&>(*heading);
    const auto pixels = text.get_pixels();
    ASSERT_TRUE(pixels);
    int inkTop = -1;
    for (int y = 0; y < pixels->height() && inkTop < 0; ++y)
        for (int x = 0; x < pixels->width(); ++x)
            if ((pixels->getPixel32(x, y) >> 24) > 0x40) {
                inkTop = y;
                break;
            }
    ASSERT_GE(inkTop, 0);
    EXPECT_GT(heading->y + inkTop, railOnScreen) << "the heading's letters cross the rail";
}

TEST_F(LayoutFit, FreeplaysHintLineAndScoreBoxStayOnTheScreen) {
    auto& freeplay = open<states::FreeplayState>();
    const FlxText& hint = *freeplay.bottomText;
    EXPECT_EQ(hint.numLines(), 1) << "the whole hint, \"Accuracy.\" included, on the bottom strip";
    const Span h = lineSpan(hint);
    EXPECT_GE(h.left, 0);
    EXPECT_LE(h.right, FlxG::width);

    // The score line ends inside the screen, and its box (stretched about its middle) holds it.
    for (const char* score : {"PERSONAL BEST: 0 (0.00%)", "PERSONAL BEST: 9876543 (99.87%)"}) {
        freeplay.scoreText->set_text(score);
        freeplay.positionHighscore();
        const Span s = lineSpan(*freeplay.scoreText);
        const auto& box = *freeplay.scoreBG;
        const double boxLeft = box.x + box.width / 2 - box.scale->x / 2;
        EXPECT_LE(s.right, FlxG::width - 4) << score;
        EXPECT_GE(s.left, boxLeft) << score;
        EXPECT_EQ(freeplay.scoreText->numLines(), 1) << score;
        EXPECT_GE(lineSpan(*freeplay.diffText).left, boxLeft) << score;
    }
}

TEST_F(LayoutFit, TheMenuCharacterEditorsTipRunsBetweenItsPanels) {
    auto& editor = open<states::editors::MenuCharacterEditorState>();
    const FlxText* tip = nullptr;
    for (const auto& m : editor.members)
        if (auto* t = dynamic_cast<const FlxText*>(m.get()); t && t->get_text().rfind("Arrow Keys", 0) == 0)
            tip = t;
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->numLines(), 3);
    const Span s = lineSpan(*tip);
    // Both panels stand beside the tip's lines, so its widest line must fit between them.
    ASSERT_LT(editor.UI_typebox->y, tip->y + tip->height);
    EXPECT_GE(s.left, editor.UI_typebox->x + editor.UI_typebox->get_width());
    EXPECT_LE(s.right, editor.UI_mainbox->x);
}

TEST_F(LayoutFit, TheMainMenusLogoShowsWholeBelowTheScreensTop) {
    auto& menu = open<states::MainMenuState>();
    const flixel::FlxSprite& logo = *menu.perron;
    const auto idle = logo.animation()->getByName("idle");
    ASSERT_TRUE(idle);
    ASSERT_FALSE(idle->frames.empty());
    // Each frame is trimmed to its ink, so where its trimmed picture starts is the sign's edge.
    for (int index : idle->frames) {
        const auto& f = *logo.get_frames()->frames.at(static_cast<std::size_t>(index));
        const double top =
            logo.y - logo.offset->y + logo.origin->y + (f.offset->y - logo.origin->y) * logo.scale->y;
        const double bottom = top + f.frame->height * logo.scale->y;
        EXPECT_GE(top, 0) << "frame " << index;
        EXPECT_LE(bottom, menu.menuItems->members[0]->y) << "frame " << index << " reaches the first item";
    }
}

} // namespace
