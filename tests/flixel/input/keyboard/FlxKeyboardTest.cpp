/*
 * Exercises the keyboard's frame states, its queries over key lists, and the mapping between key
 * codes and names, both from C++ and through script reflection. A key event changes the state at
 * once, and update() then carries it from fresh to held, or from just released to idle. Most tests
 * follow that path: feed a key down or up, call update(), and compare the three states. Each test
 * makes its own keyboard, so keys held in one cannot show up in another.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/Reflect.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "platform/window/Event.hpp"

using flixel::input::FlxInputState;
using flixel::input::keyboard::FlxKeyboard;
namespace FlxKey = flixel::input::keyboard::FlxKey;

namespace {

// One key's three states read at the same moment. The order of the fields matters, because the
// tests fill them by position: {true, true, false} means just pressed and pressed, not just
// released.
struct Snapshot {
    bool justPressed, pressed, justReleased;
};

Snapshot of(const FlxKeyboard& k, int code) {
    return {k.checkStatus(code, FlxInputState::JUST_PRESSED), k.checkStatus(code, FlxInputState::PRESSED),
            k.checkStatus(code, FlxInputState::JUST_RELEASED)};
}

// Compares field by field, so a failure shows which state was wrong; the label in when tells which
// step of the test it came from.
void expectState(const FlxKeyboard& k, int code, Snapshot want, const char* when) {
    Snapshot got = of(k, code);
    EXPECT_EQ(got.justPressed, want.justPressed) << when;
    EXPECT_EQ(got.pressed, want.pressed) << when;
    EXPECT_EQ(got.justReleased, want.justReleased) << when;
}

} // namespace

TEST(FlxKeyboard, FirstKeyDownIsJustPressedForOneFrameAndRepeatsNeverAre) {
    FlxKeyboard keys;
    // The game loop records the event before the stage listeners run: a listener
    // called right after sees the press as fresh.
    keys.handleEvent(platform::Event::keyDown(FlxKey::D));
    expectState(keys, FlxKey::D, {true, true, false}, "inside the key listener");
    // The first update after the event must not use up the press. It stays fresh for this frame,
    // so code that polls after update() sees it as well as the listeners did.
    keys.update();
    expectState(keys, FlxKey::D, {true, true, false}, "the frame after the event");
    EXPECT_TRUE(keys.justPressed->check(FlxKey::D));

    // The second argument marks an auto-repeat. A repeat keeps the key held and does not make it
    // fresh again, whether it comes as an event or through onKeyDown.
    keys.handleEvent(platform::Event::keyDown(FlxKey::D, true));
    keys.update();
    expectState(keys, FlxKey::D, {false, true, false}, "held, with auto-repeat");
    keys.onKeyDown(FlxKey::D, true);
    expectState(keys, FlxKey::D, {false, true, false}, "a repeat seen by a listener");

    keys.handleEvent(platform::Event::keyUp(FlxKey::D));
    expectState(keys, FlxKey::D, {false, false, true}, "key-up listener");
    keys.update();
    expectState(keys, FlxKey::D, {false, false, true}, "the frame after the key-up");
    // The release lasts through one update after the key-up; this second one clears it.
    keys.update();
    expectState(keys, FlxKey::D, {false, false, false}, "released");
}

TEST(FlxKeyboard, RepeatAfterResetCountsAsHeldNotFresh) {
    FlxKeyboard keys;
    keys.onKeyDown(FlxKey::SPACE);
    keys.reset();
    // After the reset the key counts as up, yet the repeat shows it is still physically held. It
    // therefore becomes pressed without passing through just pressed.
    keys.onKeyDown(FlxKey::SPACE, true);
    keys.update();
    expectState(keys, FlxKey::SPACE, {false, true, false}, "repeat after a reset");
}

TEST(FlxKeyboard, ArrayQueriesAnyNoneAndFirst) {
    FlxKeyboard keys;
    // NONE asks whether no key is in the given state, so it is true on an idle keyboard, and ANY
    // is its opposite.
    EXPECT_TRUE(keys.checkStatus(FlxKey::NONE, FlxInputState::PRESSED));
    EXPECT_FALSE(keys.checkStatus(FlxKey::ANY, FlxInputState::PRESSED));
    EXPECT_EQ(keys.firstJustPressed(), -1);
    // -1 stands for no such key in the first... queries.
    EXPECT_EQ(keys.firstJustReleased(), -1);

    keys.onKeyDown(FlxKey::W);
    keys.onKeyDown(FlxKey::LEFT);
    keys.update();
    // A list matches when at least one of its keys does: LEFT is enough here although A is up. An
    // empty list has nothing to match and gives false.
    EXPECT_TRUE(keys.checkKeyArrayState({FlxKey::A, FlxKey::LEFT}, FlxInputState::JUST_PRESSED));
    EXPECT_FALSE(keys.checkKeyArrayState({FlxKey::A, FlxKey::S}, FlxInputState::PRESSED));
    EXPECT_FALSE(keys.checkKeyArrayState({}, FlxInputState::PRESSED));
    EXPECT_TRUE(keys.anyJustPressed({FlxKey::W}));
    EXPECT_EQ(keys.firstJustPressed(), FlxKey::LEFT); // lowest code first
    EXPECT_EQ(keys.firstPressed(), FlxKey::LEFT);
    EXPECT_TRUE(keys.checkStatus(FlxKey::ANY, FlxInputState::JUST_PRESSED));
    EXPECT_FALSE(keys.checkStatus(FlxKey::NONE, FlxInputState::PRESSED));
    // The list is in code order, not press order: W went down first but comes last.
    EXPECT_EQ(keys.getIsDown(), (std::vector<int>{FlxKey::LEFT, FlxKey::W}));

    keys.onKeyUp(FlxKey::W);
    keys.update();
    EXPECT_EQ(keys.firstJustReleased(), FlxKey::W);
    EXPECT_TRUE(keys.anyJustReleased({FlxKey::S, FlxKey::W}));
    EXPECT_FALSE(keys.anyPressed({FlxKey::W}));

    // LEFT is still held at this point, but a disabled keyboard reports nothing as pressed.
    keys.enabled = false;
    EXPECT_FALSE(keys.anyPressed({FlxKey::LEFT}));
    EXPECT_EQ(keys.firstPressed(), -1);
}

// On its own NONE is true while the keyboard is idle. If it kept that meaning inside a list, a
// binding with an empty slot would fire whenever no key was down, so list queries have to skip it.
TEST(FlxKeyboard, EmptyBindingSlotsNeverMatchInAKeyList) {
    constexpr int X = FlxKey::LEFT, NONE = FlxKey::NONE;
    struct Case {
        std::vector<int> list;
        bool xDown;
        Snapshot want;
    };
    const Case cases[] = {
        {{NONE, X}, false, {false, false, false}},    {{X, NONE}, false, {false, false, false}},
        {{NONE, NONE}, false, {false, false, false}}, {{NONE, X}, true, {true, true, false}},
        {{X, NONE}, true, {true, true, false}},       {{NONE, NONE}, true, {false, false, false}},
    };
    for (const Case& c : cases) {
        // A fresh keyboard for each row, so that X left down or just released by one row cannot
        // affect the next.
        FlxKeyboard keys;
        if (c.xDown) keys.onKeyDown(X);
        keys.update();
        std::ostringstream when;
        when << "list " << c.list[0] << "," << c.list[1] << (c.xDown ? " with X down" : " idle");
        EXPECT_EQ(keys.checkKeyArrayState(c.list, FlxInputState::JUST_PRESSED), c.want.justPressed)
            << when.str();
        EXPECT_EQ(keys.checkKeyArrayState(c.list, FlxInputState::PRESSED), c.want.pressed) << when.str();
        EXPECT_EQ(keys.anyJustReleased(c.list), c.want.justReleased) << when.str();
        if (c.xDown) {
            keys.onKeyUp(X);
            keys.update();
            // After X goes up, the rows that matched the press must match the release, so
            // want.pressed serves again: {NONE, X} gives true and {NONE, NONE} still gives false.
            EXPECT_EQ(keys.anyJustReleased(c.list), c.want.pressed) << when.str() << ", then released";
        }
    }
    FlxKeyboard idle;
    EXPECT_TRUE(idle.pressed->check(NONE)); // NONE asked on its own keeps its meaning
}

TEST(FlxKeyboard, UnnamedCodesAreIgnored) {
    FlxKeyboard keys;
    // Covers a small code with no name, a negative one and a very large one. None may be recorded,
    // or ANY would turn true.
    keys.onKeyDown(3);
    keys.onKeyDown(-1);
    keys.onKeyDown(5000);
    keys.update();
    EXPECT_FALSE(keys.checkStatus(FlxKey::ANY, FlxInputState::PRESSED));
}

TEST(FlxKey, NamesAndCodes) {
    struct Case {
        int code;
        const char* name; // null: no name
    };
    const Case cases[] = {
        {13, "ENTER"}, {16, "SHIFT"}, {17, "CONTROL"}, {27, "ESCAPE"}, {48, "ZERO"}, {65, "A"}, {90, "Z"},
        {96, "NUMPADZERO"}, {111, "NUMPADSLASH"}, {112, "F1"}, {123, "F12"}, {187, "PLUS"}, {189, "MINUS"},
        {222, "QUOTE"}, {301, "PRINTSCREEN"}, {302, "MENU"}, {3, nullptr}, {250, nullptr}, {9999, nullptr},
    };
    for (const Case& c : cases) {
        auto name = FlxKey::toString(c.code);
        if (!c.name) {
            EXPECT_FALSE(name.has_value()) << c.code;
            continue;
        }
        // Must stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(name.has_value()) << c.code;
        EXPECT_EQ(*name, c.name);
        EXPECT_EQ(FlxKey::fromString(c.name), c.code);
    }
    EXPECT_EQ(FlxKey::fromString("enter"), FlxKey::NONE); // exact upper-case names only
    EXPECT_EQ(FlxKey::fromString("NOPE"), FlxKey::NONE);

    // Scripts: FlxKey.toString gives null for a code without a name.
    const core::ClassInfo* cls = core::ClassInfo::find("flixel.input.keyboard.FlxKey");
    ASSERT_NE(cls, nullptr);
    core::Value arg(250);
    EXPECT_TRUE(cls->staticMember("toString")->call(core::Args(&arg, 1)).isNull());
    EXPECT_EQ(cls->staticMember("ENTER")->get().toInt(), 13);
}

TEST(FlxKeyboard, EveryKeyNameIsAScriptVisibleBoolean) {
    // Adjacent literals join into one string, so each line but the last has to end in a space.
    // Without it two names would fuse, such as NINE and F1 into NINEF1.
    const std::string names =
        "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z ZERO ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE "
        "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 NUMPADZERO NUMPADONE NUMPADTWO NUMPADTHREE NUMPADFOUR NUMPADFIVE "
        "NUMPADSIX NUMPADSEVEN NUMPADEIGHT NUMPADNINE NUMPADMINUS NUMPADPLUS NUMPADPERIOD NUMPADMULTIPLY NUMPADSLASH "
        "UP DOWN LEFT RIGHT ALT BACKSLASH BACKSPACE BREAK CAPSLOCK COMMA CONTROL DELETE END ENTER ESCAPE GRAVEACCENT "
        "HOME INSERT LBRACKET MENU MINUS NUMLOCK PAGEDOWN PAGEUP PERIOD PLUS PRINTSCREEN QUOTE RBRACKET SCROLL_LOCK "
        "SEMICOLON SHIFT SLASH SPACE TAB WINDOWS ANY NONE";
    auto keys = core::make<FlxKeyboard>();
    keys->onKeyDown(FlxKey::ENTER);
    keys->update();
    const core::Value justPressed = core::Reflect::getProperty(core::Value(keys), "justPressed");
    std::istringstream in(names);
    for (std::string name; in >> name;) {
        core::Value v = core::Reflect::getProperty(justPressed, name);
        // An unknown name reads as null, not false, so checking the type first catches a missing
        // key name that asBool() alone could hide.
        ASSERT_TRUE(v.isBool()) << name;
        // With ENTER freshly down, ANY is true as well and NONE is false.
        EXPECT_EQ(v.asBool(), name == "ENTER" || name == "ANY") << name;
    }
    EXPECT_TRUE(core::Reflect::getProperty(justPressed, "enter").isNull());
}
