/*
 * Checks the short texts that InputFormatter shows for keys and pad buttons. Two tests walk tables
 * and pass the code, with the pad model as a second argument for buttons. The last test leaves the
 * model out, so the wording comes from the pads in the manager that FlxG::gamepads points to, and
 * it changes as pads come and go.
 */
#include "BackendTestSupport.hpp"

#include "backend/InputFormatter.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "platform/KeyCodes.hpp"

using backend::InputFormatter;
using backendtest::BackendTest;
using flixel::input::gamepad::FlxGamepadModel;
namespace Key = platform::Key;
namespace Pad = platform::PadButton;

namespace {
class Names : public BackendTest {};
}

TEST_F(Names, KeysShowTheirShortNames) {
    // The last row passes a bare 250 and expects the same "---" as Key::NONE, so this code still
    // gets a visible placeholder instead of an empty text.
    struct Case {
        int key;
        const char* text;
    } cases[] = {
        {Key::NONE, "---"},      {Key::BACKSPACE, "BckSpc"}, {Key::CONTROL, "Ctrl"},   {Key::PAGEDOWN, "PgDown"},
        {Key::ZERO, "0"},        {Key::NINE, "9"},           {Key::NUMPADZERO, "#0"},  {Key::NUMPADNINE, "#9"},
        {Key::NUMPADPLUS, "#+"}, {Key::NUMPADMINUS, "#-"},   {Key::SEMICOLON, ";"},    {Key::GRAVEACCENT, "`"},
        {Key::QUOTE, "'"},       {Key::PRINTSCREEN, "PrtScrn"}, {Key::SPACE, "Space"}, {Key::ENTER, "Enter"},
        {Key::ESCAPE, "Escape"}, {Key::UP, "Up"},            {Key::F1, "F1"},          {Key::W, "W"},
        {Key::PLUS, "Plus"},     {Key::SLASH, "Slash"},      {Key::BACKSLASH, "Backslash"},
        {Key::SCROLL_LOCK, "Scroll Lock"}, {250, "---"},
    };
    for (const auto& c : cases) EXPECT_EQ(InputFormatter::getKeyName(c.key), c.text) << c.key;
}

TEST_F(Names, GamepadButtonsDependOnTheModel) {
    int ps4 = static_cast<int>(FlxGamepadModel::PS4);
    int xinput = static_cast<int>(FlxGamepadModel::XINPUT);
    int other = static_cast<int>(FlxGamepadModel::SWITCH_PRO);
    // One button can have three names: Pad::A reads "X" on a PS4 pad, "A" on XInput and "Action
    // Down" on the third model. Rows with the same text three times, such as DPAD_LEFT, pin names
    // that must not vary with the model.
    struct Case {
        int id;
        const char *ps4, *xinput, *other;
    } cases[] = {
        {Pad::A, "X", "A", "Action Down"},       {Pad::B, "O", "B", "Action Right"},
        {Pad::X, "[", "X", "Action Left"},       {Pad::Y, "]", "Y", "Action Up"},
        {Pad::BACK, "Share", "Back", "Select"},  {Pad::START, "Options", "Start", "Start"},
        {Pad::LEFT_TRIGGER, "L2", "LT", "L. Trigger"}, {Pad::RIGHT_TRIGGER_BUTTON, "R2", "RT", "R. Trigger"},
        {Pad::RIGHT_STICK_CLICK, "R3", "RS", "C. Click"}, {Pad::DPAD_LEFT, "D. Left", "D. Left", "D. Left"},
        {Pad::RIGHT_STICK_DIGITAL_DOWN, "C. Down", "C. Down", "C. Down"}, {Pad::NONE, "---", "---", "---"},
        {Pad::GUIDE, "Guide", "Guide", "Guide"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputFormatter::getGamepadName(c.id, ps4), c.ps4) << c.id;
        EXPECT_EQ(InputFormatter::getGamepadName(c.id, xinput), c.xinput) << c.id;
        EXPECT_EQ(InputFormatter::getGamepadName(c.id, other), c.other) << c.id;
    }
}

TEST_F(Names, GamepadNamesFollowTheFirstActivePad) {
    flixel::input::gamepad::FlxGamepadManager pads;
    // The one-argument call finds its pads through this global, so the manager has to be in place
    // before the first lookup.
    flixel::FlxG::gamepads = &pads;
    // With no pad added yet, the name is the one SWITCH_PRO gets in the table above.
    EXPECT_EQ(InputFormatter::getGamepadName(Pad::A), "Action Down");
    auto pad = pads.addVirtual(FlxGamepadModel::XINPUT);
    EXPECT_EQ(InputFormatter::getGamepadName(Pad::A), "A");
    // The XInput pad goes first; if it stayed, it would still be the first active pad and the PS4
    // names below would not appear.
    pads.removeVirtual(pad);
    pads.addVirtual(FlxGamepadModel::PS4);
    EXPECT_EQ(InputFormatter::getGamepadName(Pad::A), "X");
    EXPECT_EQ(InputFormatter::getGamepadName(Pad::START), "Options");
}
