/*
 * Creates texts from Lua and checks their defaults, their setters and getters, and when they are
 * on the stage. run executes code and returns its result, and tagged fetches the object from the
 * song's text map so that it can be compared with what the script was told. A text is made first
 * and shown by a separate call, so the tests look at the map and at the stage index separately.
 * The setters and getters also accept a text field of the song, while adding and removing work on
 * tags alone.
 */
#include "ScriptFixture.hpp"

#include "substates/GameOverSubstate.hpp"

#include <functional>

#include "backend/Paths.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/text/FlxText.hpp"

using core::Value;
using flixel::text::FlxText;
using flixel::text::FlxTextAlign;
using flixel::text::FlxTextBorderStyle;
using quarvlua::MarvikLua;

namespace scripttest {
namespace {

class TextFunctionsTest : public ScriptFixture {
  protected:
    // A Lua function that returns nothing comes back from call as Function_Continue. It is turned
    // into an empty Value here, so tests can write Value() for "nothing returned".
    Value run(const std::string& code) {
        const Value result = lua("luaDebugMode = true\nfunction f() " + code + " end")->call("f");
        return result == Value(MarvikLua::Function_Continue) ? Value() : result;
    }
    // Gives an empty reference when the tag is unknown, which lets tests check that a text is
    // absent.
    core::Ref<FlxText> tagged(const std::string& tag) {
        return play->modchartTexts.asMap().get(Value(tag)).instance<FlxText>();
    }
};

TEST_F(TextFunctionsTest, ANewTextHasTheScriptDefaultsAndIsNotShownYet) {
    boot();
    // The dot is dropped from the tag, so the text is stored as "mytext" and not under the name
    // that was given.
    run("makeLuaText('my.text', 'Hello', 0, 30, 40)");
    EXPECT_FALSE(tagged("my.text"));
    core::Ref<FlxText> made = tagged("mytext");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_text(), "Hello");
    EXPECT_DOUBLE_EQ(made->x, 30);
    EXPECT_EQ(made->get_size(), 16);
    EXPECT_EQ(made->get_font(), backend::Paths::font("vcr.ttf"));
    EXPECT_EQ(made->get_color().argb(), 0xFFFFFFFFu);
    EXPECT_EQ(made->get_alignment(), FlxTextAlign::CENTER);
    EXPECT_EQ(made->get_borderStyle(), FlxTextBorderStyle::OUTLINE);
    EXPECT_EQ(made->get_borderColor().argb(), 0xFF000000u);
    EXPECT_DOUBLE_EQ(made->get_borderSize(), 2);
    EXPECT_EQ(made->getCameras(), (flixel::FlxBasic::CameraList{play->camHUD}));
    EXPECT_DOUBLE_EQ(made->scrollFactor->x, 0);
    EXPECT_TRUE(made->get_autoSize()); // width 0: grows with its text on one line
    // An index of -1 means the text is not part of the state, although it already exists in the
    // map.
    EXPECT_EQ(play->indexOf(made.get()), -1);

    // Only the making call drops dots; the setter looks the name up as given and does not find it.
    EXPECT_EQ(run("return setTextString('my.text', 'x')"), Value(false));
    EXPECT_EQ(lines().front(), "setTextString: Object my.text doesn't exist!");
    EXPECT_EQ(run("return setTextString('mytext', 'Bye')"), Value(true));
    EXPECT_EQ(made->get_text(), "Bye");

    // Made again: the first is destroyed and off the stage, the second not shown.
    run("addLuaText('mytext')");
    // Counted with the text on the stage, so that taking the old one away must show as one member
    // less.
    const int shown = play->length();
    run("makeLuaText('mytext', 'Again', 100)");
    EXPECT_TRUE(made->isDestroyed());
    EXPECT_EQ(play->length(), shown - 1);
    EXPECT_EQ(play->indexOf(tagged("mytext").get()), -1);
    // With a width given, the field is fixed at 100 instead of growing with its text.
    EXPECT_DOUBLE_EQ(tagged("mytext")->get_fieldWidth(), 100);
}

TEST_F(TextFunctionsTest, SettersAndGettersReachTagsAndTextFields) {
    boot();
    run("makeLuaText('t', 'Text', 200)");
    core::Ref<FlxText> t = tagged("t");
    // The rows change one text in order, and some rely on the row before: 'justify' follows
    // 'center', so the fall back to LEFT is a visible change. Size 0 turns the border off but
    // keeps the stored size of 2, while its colour is still taken. Style and alignment names are
    // trimmed and ignore case; an unknown style means no border, and an unreadable colour means
    // white.
    struct Case {
        std::string code;
        std::function<bool()> holds;
    } cases[] = {
        {"setTextBorder('t', 0, 'FF0000', 'shadow')",
         [&] {
             return t->get_borderStyle() == FlxTextBorderStyle::NONE && t->get_borderSize() == 2 &&
                    t->get_borderColor().argb() == 0xFFFF0000u;
         }},
        {"setTextBorder('t', 3, 'FF0000')",
         [&] { return t->get_borderStyle() == FlxTextBorderStyle::OUTLINE && t->get_borderSize() == 3; }},
        {"setTextBorder('t', 1, 'not a colour', ' Shadow ')",
         [&] {
             return t->get_borderStyle() == FlxTextBorderStyle::SHADOW &&
                    t->get_borderColor().argb() == 0xFFFFFFFFu;
         }},
        {"setTextBorder('t', 1, 'black', 'dotted')",
         [&] { return t->get_borderStyle() == FlxTextBorderStyle::NONE; }},
        {"setTextAlignment('t', ' Right ')", [&] { return t->get_alignment() == FlxTextAlign::RIGHT; }},
        {"setTextAlignment('t')", [&] { return t->get_alignment() == FlxTextAlign::LEFT; }},
        {"setTextAlignment('t', 'center')", [&] { return t->get_alignment() == FlxTextAlign::CENTER; }},
        {"setTextAlignment('t', 'justify')", [&] { return t->get_alignment() == FlxTextAlign::LEFT; }},
        {"setTextAlignment('t', 'LEFT')", [&] { return t->get_alignment() == FlxTextAlign::LEFT; }},
        {"setTextColor('t', '0xFF00FF00')", [&] { return t->get_color().argb() == 0xFF00FF00u; }},
        {"setTextSize('t', 30)", [&] { return t->get_size() == 30; }},
        {"setTextItalic('t', true)", [&] { return t->get_italic(); }},
        {"setTextHeight('t', 50)", [&] { return t->get_fieldHeight() == 50; }},
        {"setTextString('scoreTxt', 'from a script')",
         [&] { return play->scoreTxt->get_text() == "from a script"; }},
    };
    for (const Case& c : cases) {
        // A setter returns true when it found its text, so this catches a failed lookup before the
        // property is checked.
        EXPECT_EQ(run("return " + c.code), Value(true)) << c.code;
        EXPECT_TRUE(c.holds()) << c.code;
    }

    // Read after the setters, so the values are the ones they left behind. For a missing text the
    // size is -1, the width 0, and string and font give nothing.
    struct Read {
        std::string expression;
        Value expected;
    } reads[] = {
        {"getTextSize('t')", 30},
        {"getTextWidth('t')", 200.0},
        {"getTextString('t')", "Text"},
        {"getTextFont('t')", Value(t->get_font())},
        {"getTextString('scoreTxt')", "from a script"},
        {"getTextSize('missing')", -1},
        {"getTextWidth('missing')", 0},
        {"getTextString('missing')", Value()},
        {"getTextFont('missing')", Value()},
        {"getTextSize('boyfriend')", -1}, // a field that is no text
        {"setTextSize('camHUD', 3)", false},
    };
    for (const Read& r : reads)
        EXPECT_EQ(run("return " + r.expression), r.expected) << r.expression;
    // The message comes from the last row: a camera is a field of the song but not a text.
    EXPECT_EQ(lines().front(), "setTextSize: Object camHUD doesn't exist!");
}

TEST_F(TextFunctionsTest, TextsAreShownHiddenAndShownAgainOnTheCurrentScreen) {
    boot();
    run("makeLuaText('t', 'Text'); setTextSize('t', 20)");
    core::Ref<FlxText> t = tagged("t");
    run("addLuaText('t')");
    // A newly added text is the last member and is therefore drawn over the others.
    EXPECT_EQ(play->indexOf(t.get()), play->length() - 1);
    // With false the text only leaves the stage. It is not destroyed, so it can be added again and
    // still has its size of 20.
    run("removeLuaText('t', false)");
    EXPECT_EQ(play->indexOf(t.get()), -1);
    run("addLuaText('t')");
    EXPECT_GE(play->indexOf(t.get()), 0);
    EXPECT_EQ(t->get_size(), 20);
    // Without the second argument the text is destroyed and its tag forgotten.
    run("removeLuaText('t')");
    EXPECT_TRUE(t->isDestroyed());
    EXPECT_FALSE(tagged("t"));
    const int length = play->length();
    // None of these may change the stage: the first tag was removed, the second never existed, and
    // the third is a field and not a tag.
    run("addLuaText('t'); removeLuaText('nothing'); addLuaText('scoreTxt')");
    EXPECT_EQ(play->length(), length);

    // Scripts add to the game over screen once the player is dead, so that screen is opened and
    // the state marked to match.
    play->isDead = true;
    play->persistentUpdate = false;
    auto screen = core::make<substates::GameOverSubstate>(300, 200, 0, 0);
    play->openSubState(screen);
    // Opening takes effect during a frame, so one must run before the script adds its text.
    game.step();
    run("makeLuaText('dead', 'Game over'); addLuaText('dead')");
    EXPECT_GE(screen->indexOf(tagged("dead").get()), 0);
    EXPECT_EQ(play->indexOf(tagged("dead").get()), -1);
}

} // namespace
} // namespace scripttest
