/*
 * Checks a text field from three sides: its size and anchoring when measured directly, the quads
 * it adds to a rendered frame, and its properties when reached by name through reflection. The
 * fixture holds a test game that only the rendering test boots; the other two work on a field that
 * is never put on a display list. Expectations compare with widths, heights and quad counts taken
 * earlier in the same test, so the order of the calls is part of what is checked.
 */
#include "support/Game.hpp"

#include "flixel/openfl/text/TextField.hpp"

#include "core/Reflect.hpp"

#include <gtest/gtest.h>

using openfl::text::TextField;
using openfl::text::TextFieldAutoSize;
using openfl::text::TextFormat;

namespace {
class TextFieldTest : public ::testing::Test {
protected:
    test::Game game;
};
} // namespace

TEST_F(TextFieldTest, AutoSizeFitsTheTextAndKeepsTheAnchoredEdge) {
    auto field = core::make<TextField>();
    field->x = 100;
    field->set_defaultTextFormat(core::make<TextFormat>("_sans", 14, 0xFFFFFF));
    field->set_text("FPS: 60\nMemory: 5 MB");
    // Fixed size until told otherwise.
    EXPECT_DOUBLE_EQ(field->get_width(), 100);
    EXPECT_DOUBLE_EQ(field->get_height(), 100);

    field->set_autoSize(TextFieldAutoSize::LEFT);
    // Both values are baselines: the height is compared once the text drops to one line, the width
    // once a longer text is set.
    const double oneWidth = field->get_width(), twoLines = field->get_height();
    // The fitted box is 4 wider than the text, so a text 60 wide gives a field 64 wide.
    EXPECT_DOUBLE_EQ(oneWidth, field->textWidth() + 4);
    EXPECT_GT(twoLines, 14 * 2);
    EXPECT_DOUBLE_EQ(field->x, 100);

    field->set_text("FPS: 60");
    EXPECT_LT(field->get_height(), twoLines);
    // Growing to the left keeps the right edge.
    field->set_autoSize(TextFieldAutoSize::RIGHT);
    // Taken before the text changes. With x at 100 and a width of 60 the edge is 160, and a text
    // that makes the field 150 wide must then leave x at 10.
    const double right = field->x + field->get_width();
    field->set_text("FPS: 60 and a lot more");
    const double grown = field->get_width(); // refits and moves x
    EXPECT_GT(grown, oneWidth);
    EXPECT_DOUBLE_EQ(field->x + grown, right);
    EXPECT_LT(field->x, 100);
}

TEST_F(TextFieldTest, DrawsOnTheStageOnlyWhileVisibleAndWithText) {
    game.boot<flixel::FlxState>();
    auto field = core::make<TextField>();
    field->set_autoSize(TextFieldAutoSize::LEFT);
    game.game().addChild(field); // the game is the root of the display list here
    // Counts the quads of exactly one frame; without the reset, earlier frames would be added in.
    auto quads = [&] {
        game.renderer().resetStats();
        game.step();
        return game.renderer().quadsDrawn();
    };
    // The field is already attached but has no text, so this baseline holds whatever else the
    // state draws. A text then adds one quad as a whole, not one for each letter.
    const int empty = quads();
    field->set_text("FPS: 60");
    EXPECT_EQ(quads(), empty + 1);
    field->visible = false;
    EXPECT_EQ(quads(), empty);
}

TEST_F(TextFieldTest, ScriptsSetTheOverlayFieldsByName) {
    core::Value cls = core::Type::resolveClass("openfl.text.TextField");
    core::Value field = core::Type::createInstance(cls, {});
    ASSERT_FALSE(field.isNull());
    core::Value format = core::Type::createInstance(core::Type::resolveClass("openfl.text.TextFormat"),
                                                    std::vector<core::Value>{core::Value("_sans"), core::Value(14),
                                                                             core::Value(0xFF0000)});
    ASSERT_FALSE(format.isNull());
    core::Reflect::setProperty(field, "defaultTextFormat", format);
    core::Reflect::setProperty(field, "selectable", core::Value(false));
    core::Reflect::setProperty(field, "mouseEnabled", core::Value(false));
    core::Reflect::setProperty(field, "multiline", core::Value(true));
    // The enum value is itself looked up by name, so no C++ constant is involved on the writing
    // side.
    core::Reflect::setProperty(field, "autoSize",
                               core::Reflect::getProperty(core::Type::resolveEnum("openfl.text.TextFieldAutoSize"),
                                                          "LEFT"));
    core::Reflect::setProperty(field, "text", core::Value("FPS: 1"));
    // No colour has been set on the field yet: this one comes from the third argument of the
    // format.
    EXPECT_EQ(core::Reflect::getProperty(field, "textColor").toInt(), 0xFF0000);
    core::Reflect::setProperty(field, "textColor", core::Value(0x00FF00));
    // Reading through the C++ type shows that the writes by name reached the real members.
    auto* tf = dynamic_cast<TextField*>(field.asInstance());
    ASSERT_NE(tf, nullptr);
    EXPECT_EQ(tf->get_textColor(), 0x00FF00u);
    EXPECT_EQ(tf->get_defaultTextFormat()->size, 14);
    EXPECT_FALSE(tf->selectable);
    EXPECT_TRUE(tf->multiline);
    EXPECT_EQ(tf->get_autoSize(), TextFieldAutoSize::LEFT);
    EXPECT_EQ(tf->get_text(), "FPS: 1");
}
