/*
 * Drives the note colour page with simulated mouse, keyboard, clipboard and gamepad input, then
 * checks the preference tables, the lane palettes, the visible widgets and the sounds. The fixture
 * opens the page inside a test game and keeps a pointer to it, so a test can both send input and
 * look straight at the page's fields. An edit is followed from the input to the selected lane and
 * part of the preference table, and from there to the shared palette and the lane note. Input
 * takes effect as frames are stepped, so the order of press, step and check matters throughout.
 * The final test runs without the fixture, because it goes through the options menu and a restart
 * to show that an edit is saved.
 */
#include "options/NotesSubState.hpp"

#include "options/OptionsTestSupport.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/CoolUtil.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "options/OptionsState.hpp"
#include "shaders/RGBPalette.hpp"
#include "shaders/RGBShaderReference.hpp"
#include "states/PlayState.hpp"

#include "flixel/addons/display/shapes/FlxShapeCircle.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/util/FlxSave.hpp"

#include "platform/App.hpp"
#include "platform/window/Event.hpp"

#include "core/Trace.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using backend::ClientPrefs;
using flixel::FlxG;
using flixel::util::FlxColor;
using objects::Note;
using options::NotesSubState;
using optionstest::latest;
using optionstest::startedNow;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

// The wheel's centre on screen, used as the origin for drag offsets and marker positions. The
// opening test compares it with the real widget, so a moved wheel shows up there first.
constexpr double kWheelX = 1040, kWheelY = 380;

// Owns one game per test and offers shorthands for the page's inputs and results. Nothing is
// opened in advance: a test calls open() itself, so it can change global state beforehand.
class NotesPage : public ::testing::Test {
  protected:
    // The callback is handed on to the page opener; tests use it to turn controller mode on so
    // that the page already starts in it.
    NotesSubState& open(const std::function<void()>& before = nullptr) {
        page = &pages.open<NotesSubState>(before);
        // Without these frames the opening sound could be counted by a later startedNow check.
        game.frames(3); // past the opening sound
        return *page;
    }
    // Reads the normal skin's table only, whichever skin the page is editing. Parts 0, 1 and 2 are
    // the palette's red, green and blue slots. Entries are signed 32-bit values, so an opaque
    // colour is negative and expected values are cast before comparing.
    std::int32_t edited(int lane, int part) const { return ClientPrefs::data->arrowRGB[lane][part]; }
    FlxColor colour() const { return page->getShaderColor(); }
    void setClipboard(const std::string& text) { platform::App::current()->clipboard().setText(text); }
    std::string clipboard() const { return platform::App::current()->clipboard().text(); }
    // The middle of the hex text's letter k.
    double letterMiddle(int k) const {
        // The offset shifts where a letter is drawn, so it is taken off x before adding half the
        // width; otherwise the click could land on a neighbour. k must be 0 to 5 for a six-digit
        // text.
        const auto& letter = page->alphabetHex->letters[std::size_t(k)];
        return letter->x - letter->offset->x + letter->width / 2;
    }
    // A height of 50 lies inside the clickable band of the text, which the click test finds to
    // miss at 19 and 82.
    void startTypingAt(int k) { game.click(letterMiddle(k), 50); }
    // Leaves the button held so a test can look at the page in mid-drag; release() has to follow
    // to end it.
    void drag(double fromX, double fromY, double toX, double toY) {
        game.moveMouse(fromX, fromY);
        game.mouseDown();
        // The press needs its own frame at the starting point, so that the page takes hold of the
        // widget there before the pointer moves away, possibly outside it.
        game.step();
        game.moveMouse(toX, toY);
        game.step();
    }
    void release() {
        game.mouseUp();
        game.step();
    }
    flixel::input::gamepad::FlxGamepad& pad() {
        // A pad is listed as active only after input from it, and front() on an empty list is
        // undefined. The press is real input, so it can also switch the page to controller mode.
        if (FlxG::gamepads->getActiveGamepads().empty()) game.padPress(Pad::X);
        return *FlxG::gamepads->getActiveGamepads().front();
    }
    backend::Controls& controls() { return *backend::Controls::instance; }

    optionstest::PageGame pages;
    // Refers into pages, so pages must stay declared above it.
    test::Game& game = pages.game;
    // Borrowed, and null until open() runs. Do not use it once the page has closed.
    NotesSubState* page = nullptr;
};

TEST_F(NotesPage, OpensOnTheFirstLaneWithTheNotesInPlace) {
    // Set to the other skin on purpose, so that finding "normal" afterwards proves the page
    // changed it.
    states::PlayState::stageUI = "pixel";
    NotesSubState& p = open();
    EXPECT_EQ(states::PlayState::stageUI, "normal") << "whatever it was before";
    // Comparing addresses shows that edits go straight into the preferences and not into a copy.
    EXPECT_EQ(p.dataArray, &ClientPrefs::data->arrowRGB) << "the table itself";
    EXPECT_FALSE(p.onPixel);

    ASSERT_EQ(p.myNotes->length(), 4);
    const double laneX[] = {150, 270, 390, 510};
    for (int i = 0; i < 4; ++i) {
        const auto& note = p.myNotes->members[std::size_t(i)];
        EXPECT_DOUBLE_EQ(note->x, laneX[i]);
        EXPECT_DOUBLE_EQ(note->get_alpha(), i == 0 ? 1 : 0.6);
        EXPECT_EQ(note->animation()->curAnim->name, i == 0 ? "confirm" : "pressed");
    }
    ASSERT_EQ(p.modeNotes->length(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& part = p.modeNotes->members[std::size_t(i)];
        // The three parts stand 100 px apart, at 230, 330 and 430.
        EXPECT_DOUBLE_EQ(part->x, 230 + 100 * i);
        EXPECT_DOUBLE_EQ(part->get_alpha(), i == 0 ? 1 : 0.6);
    }
    EXPECT_DOUBLE_EQ(p.colorWheel->x + p.colorWheel->width / 2, kWheelX);
    EXPECT_DOUBLE_EQ(p.colorWheel->y + p.colorWheel->height / 2, kWheelY);
    // Later members are drawn on top, so the big note must come directly after the lane notes'
    // group.
    EXPECT_EQ(p.members[std::size_t(p.indexOf(p.myNotes.get()) + 1)], p.bigNote)
        << "right above the lane notes";
    EXPECT_EQ(p.bigNote->rgbShader->parent, Note::globalRgbShaders[0]);
    EXPECT_EQ(Note::globalRgbShaders[0]->get_r(), FlxColor(ClientPrefs::data->arrowRGB[0][0]))
        << "built for the normal skin even over a pixel stage";
    EXPECT_FALSE(p.bigNote->animation()->curAnim == nullptr);
    EXPECT_EQ(p.alphabetHex->get_text(), "C24B99");
    EXPECT_FALSE(p.modeBG->visible);
    EXPECT_FALSE(p.notesBG->visible);
    EXPECT_TRUE(FlxG::mouse->visible());
    EXPECT_FALSE(p.controllerPointer->visible);
    EXPECT_EQ(p.tipTxt->get_text(), "Hold Shift + Press RESET key to fully reset the selected Note.");

    p.setShaderColor(0xFF123456);
    EXPECT_EQ(edited(0, 0), std::int32_t(0xFF123456)) << "in the preferences at once";
}

TEST_F(NotesPage, OpenedInControllerModeShowsThePointerInTheMiddle) {
    NotesSubState& p = open([this] { controls().controllerMode = true; });
    EXPECT_TRUE(p.controllerPointer->visible);
    EXPECT_FALSE(FlxG::mouse->visible());
    // Half of the 1280 by 720 screen.
    EXPECT_DOUBLE_EQ(p.controllerPointer->x, 640);
    EXPECT_DOUBLE_EQ(p.controllerPointer->y, 360);
    EXPECT_EQ(p.tipTxt->get_text(),
              "Hold Left Shoulder Button + Press RESET key to fully reset the selected Note.");
}

TEST_F(NotesPage, ClickOnTheHexTextStartsTypingAtTheClickedLetter) {
    NotesSubState& p = open();
    for (int k = 0; k < 6; ++k) {
        startTypingAt(k);
        EXPECT_EQ(p.hexTypeNum, k);
        EXPECT_TRUE(p.hexTypeLine->visible);
    }
    struct Miss {
        double x, y;
    };
    // One miss on each side of the text: left, right, above and below. Each follows a state where
    // typing may be active, so a miss also has to end typing.
    for (const Miss m : {Miss{915, 50}, Miss{1085, 50}, Miss{1000, 19}, Miss{1000, 82}}) {
        game.click(m.x, m.y);
        EXPECT_EQ(p.hexTypeNum, -1) << m.x << "," << m.y;
    }
    // One pixel inside the right and lower misses above. The spot is beyond the last letter's
    // middle, yet the index must not run on to 6.
    game.click(1084, 81);
    EXPECT_EQ(p.hexTypeNum, 5) << "the far end of the text, capped at the last letter";
}

TEST_F(NotesPage, TypedKeysReplaceTheDigitUnderTheCursor) {
    NotesSubState& p = open();
    struct Case {
        int key;
        const char* after; // the hex text after typing at position 0, or null when refused
    };
    // Both digit rows and the letters A to F are accepted. Typing 7 at place 0 turns C24B99 into
    // 724B99 and moves the cursor to 1; G and Z leave both the text and the cursor alone.
    const Case cases[] = {
        {Key::SEVEN, "724B99"}, {Key::NUMPADSEVEN, "724B99"},
        {Key::ZERO, "024B99"},  {Key::NUMPADNINE, "924B99"},
        {Key::A, "A24B99"},     {Key::F, "F24B99"},
        {Key::G, nullptr},      {Key::Z, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case starts from the same colour, since the previous one has changed it.
        // updateColors() brings the hex text back in line before the click measures its letters.
        p.setShaderColor(0xFFC24B99);
        p.updateColors();
        startTypingAt(0);
        game.press(c.key);
        EXPECT_EQ(p.alphabetHex->get_text(), c.after ? c.after : "C24B99");
        EXPECT_EQ(p.hexTypeNum, c.after ? 1 : 0);
        if (c.after) {
            // The text carries no alpha, so full opacity is added: "724B99" must give 0xFF724B99.
            EXPECT_EQ(colour().argb(), 0xFF000000u | std::stoul(c.after, nullptr, 16));
        }
    }
}

TEST_F(NotesPage, CursorMovesStopsAndEnds) {
    NotesSubState& p = open();
    startTypingAt(0);
    game.press(Key::LEFT);
    EXPECT_EQ(p.hexTypeNum, 0) << "held at the first letter";
    EXPECT_EQ(startedNow("scrollMenu"), 1) << "and still sounds";
    const double first = p.hexTypeLine->x;
    game.press(Key::RIGHT);
    EXPECT_EQ(p.hexTypeNum, 1);
    EXPECT_GT(p.hexTypeLine->x, first);

    game.click(letterMiddle(5), 50);
    ASSERT_EQ(p.hexTypeNum, 5);
    // Moving right from the last letter leaves typing, unlike moving left from the first, which
    // stays put.
    game.press(Key::RIGHT);
    EXPECT_EQ(p.hexTypeNum, -1);
    EXPECT_FALSE(p.hexTypeLine->visible);

    game.click(letterMiddle(5), 50);
    game.press(Key::ONE);
    EXPECT_EQ(p.hexTypeNum, -1) << "a digit at the last place ends typing";
    EXPECT_FALSE(p.hexTypeLine->visible);
    EXPECT_EQ(p.alphabetHex->get_text(), "C24B91");

    game.click(letterMiddle(2), 50);
    // Lets the earlier scroll sounds age, so the zero count below speaks for ENTER alone.
    game.frames(3);
    game.press(Key::ENTER);
    EXPECT_EQ(p.hexTypeNum, -1);
    EXPECT_EQ(startedNow("scrollMenu"), 0) << "ENTER ends typing silently";
    game.step();
    EXPECT_FALSE(p.hexTypeLine->visible);
}

// The zero key doubles as the mute key. The first two presses must only type, the second of them
// at the last place, where the press itself ends typing before the key is let go.
TEST_F(NotesPage, TypedDigitsNeverWorkTheVolumeKeys) {
    NotesSubState& p = open();
    ASSERT_FALSE(FlxG::sound->get_muted());
    startTypingAt(0);
    game.press(Key::ZERO);
    game.step();
    EXPECT_EQ(p.hexTypeNum, 1);
    EXPECT_FALSE(FlxG::sound->get_muted());
    // A digit at the last place ends the typing; letting it go afterwards is still typing.
    game.click(letterMiddle(5), 50);
    game.press(Key::ZERO);
    game.step();
    EXPECT_EQ(p.hexTypeNum, -1);
    EXPECT_FALSE(FlxG::sound->get_muted());
    // The counter-check: with typing over, the same key mutes, so the earlier results were not due
    // to a dead key.
    game.press(Key::ZERO);
    game.step();
    EXPECT_TRUE(FlxG::sound->get_muted()) << "not typing: the mute key again";
}

TEST_F(NotesPage, CursorBlinksEveryHalfSecondAndShowsAfterAMove) {
    NotesSubState& p = open();
    startTypingAt(1);
    struct Sample {
        double after;
        bool visible;
    };
    // Time adds up over the samples, so they describe one timeline: shown up to 0.5 s, hidden up
    // to 1.0 s, then shown again.
    double clock = 0;
    for (const Sample s :
         {Sample{0.25, true}, Sample{0.55, false}, Sample{0.95, false}, Sample{1.05, true}}) {
        // The small margin absorbs rounding in the repeated 0.05 sums, which could otherwise add a
        // step too many.
        while (clock + 1e-9 < s.after) {
            game.step(0.05);
            clock += 0.05;
        }
        EXPECT_EQ(p.hexTypeLine->visible, s.visible) << s.after;
    }
    // Ten steps of 0.05 s take the clock from 1.05 to 1.55, inside the hidden stretch from 1.5 to
    // 2.0.
    game.frames(10, 0.05); // into a hidden half
    game.press(Key::RIGHT);
    EXPECT_TRUE(p.hexTypeLine->visible) << "a move shows it at once";
}

TEST_F(NotesPage, ZeroAtEveryPlaceGivesBlackWithTheMarkerAtTheCentre) {
    NotesSubState& p = open();
    startTypingAt(0);
    // Alternates the two zero keys and never clicks again, so the cursor must advance by itself;
    // the sixth digit ends typing.
    for (int k = 0; k < 6; ++k)
        game.press(k % 2 ? Key::ZERO : Key::NUMPADZERO);
    EXPECT_EQ(colour(), FlxColor(0xFF000000u));
    EXPECT_EQ(edited(0, 0), std::int32_t(0xFF000000u));
    // Black has no saturation, which puts the wheel marker at distance 0, and no brightness, which
    // puts the bar marker at the very bottom.
    EXPECT_DOUBLE_EQ(p.colorWheelSelector->x, kWheelX);
    EXPECT_DOUBLE_EQ(p.colorWheelSelector->y, kWheelY);
    EXPECT_DOUBLE_EQ(p.colorGradientSelector->y, p.colorGradient->y + p.colorGradient->height);
    EXPECT_EQ(p.hexTypeNum, -1);
}

TEST_F(NotesPage, PasteTakesOnlySixHexDigits) {
    NotesSubState& p = open();
    struct Case {
        const char* text;
        bool taken;
    };
    // Case, surrounding spaces and a leading # or 0x do not matter, but exactly six hex digits
    // must remain. Three or eight digits are refused, and so is ORANGE, which has six characters
    // but not all of them hex.
    const Case cases[] = {
        {"FF00AA", true}, {"ff00aa", true},    {"#FF00AA", true}, {"0xFF00AA", true}, {"  FF00AA  ", true},
        {"F0A", false},   {"FFFF00AA", false}, {"GG00AA", false}, {"", false},        {"ORANGE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh base colour for each case, so a refused paste can be told from one that kept the
        // previous result.
        p.setShaderColor(0xFF123456);
        setClipboard(c.text);
        game.click(p.pasteButton->x + 10, p.pasteButton->y + 10);
        EXPECT_EQ(colour(), FlxColor(c.taken ? 0xFFFF00AAu : 0xFF123456u));
        EXPECT_EQ(startedNow(c.taken ? "scrollMenu" : "cancelMenu"), 1);
        EXPECT_DOUBLE_EQ(latest(c.taken ? "scrollMenu" : "cancelMenu")->get_volume(), 0.6);
        EXPECT_EQ(p._storedColor, c.taken ? FlxColor(0xFFFF00AAu) : p._storedColor);
        // Ages this case's sound so the next count of one is not disturbed.
        game.frames(3);
    }
}

TEST_F(NotesPage, CopyThenPasteGivesTheColourBackOpaque) {
    NotesSubState& p = open();
    // The half-transparent alpha is there to be lost: copying writes only six digits, and pasting
    // them back gives alpha FF.
    p.setShaderColor(0x80ABCDEF);
    core::LogCapture log;
    game.click(p.copyButton->x + 10, p.copyButton->y + 10);
    EXPECT_EQ(clipboard(), "ABCDEF");
    ASSERT_FALSE(log.texts().empty());
    EXPECT_TRUE(log.texts().back().ends_with("copied: ABCDEF")) << log.texts().back();
    EXPECT_DOUBLE_EQ(p.copyButton->get_alpha(), 1) << "lit while hovered";
    // Clears the colour so that the value found after the paste can only have come from the
    // clipboard.
    p.setShaderColor(0);
    game.click(p.pasteButton->x + 10, p.pasteButton->y + 10);
    EXPECT_EQ(colour(), FlxColor(0xFFABCDEFu));
    EXPECT_DOUBLE_EQ(p.copyButton->get_alpha(), 0.6) << "dimmed once the pointer moved off";
}

// Hue runs clockwise from straight up, and saturation is the distance from the centre divided by
// 180 px. So 90 px to the right gives hue 90 and 90/180 = 0.5, 36 px up gives 0.2, and 250 px is
// held at 1.0. Straight down and left are expected as 181 and 271, one above the plain angle.
TEST_F(NotesPage, WheelDragGivesHueFromTheAngleAndSaturationFromTheDistance) {
    NotesSubState& p = open();
    struct Case {
        double dx, dy;
        int hue;
        double saturation;
    };
    const Case cases[] = {
        {0, -90, 0, 0.5},   {90, 0, 90, 0.5}, {0, 90, 181, 0.5},
        {-90, 0, 271, 0.5}, {0, -36, 0, 0.2}, {0, -250, 0, 1.0}, // past the rim: full saturation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        // The wheel sets hue and saturation and keeps the brightness, so starting from white makes
        // the expected brightness 1.
        p.setShaderColor(0xFFFFFFFF); // full brightness
        drag(kWheelX + 1, kWheelY + 1, kWheelX + c.dx, kWheelY + c.dy);
        EXPECT_EQ(p.holdingOnObj, p.colorWheel);
        const FlxColor expected = FlxColor::fromHSB(c.hue, c.saturation, 1);
        EXPECT_EQ(colour(), expected);
        release();
        EXPECT_EQ(p.holdingOnObj, nullptr);
        EXPECT_EQ(startedNow("scrollMenu"), 1) << "the release sounds";
        EXPECT_EQ(p._storedColor, expected);
    }
}

TEST_F(NotesPage, ClickAtTheWheelCentreGivesTheGreyOfTheStoredBrightness) {
    NotesSubState& p = open();
    p.setShaderColor(FlxColor::fromHSB(200, 0.8, 0.5));
    game.click(kWheelX, kWheelY);
    EXPECT_EQ(colour(), FlxColor(0xFF808080u)) << "0.5 x 255 rounded half up";
}

// Black holds no hue or saturation of its own, so the drag has to work from the colour it began
// with. Reading the current colour back at the bottom would turn the rest of the drag grey.
TEST_F(NotesPage, BrightnessBarKeepsTheStartingHueThroughBlack) {
    NotesSubState& p = open();
    const FlxColor start = FlxColor::fromHSB(120, 0.75, 0.8);
    p.setShaderColor(start);
    const double barX = p.colorGradient->x + 30, top = p.colorGradient->y,
                 bottom = p.colorGradient->y + p.colorGradient->height;
    // Ends 50 px below the bar, where the brightness is held at 0.
    drag(barX, top + 100, barX, bottom + 50);
    EXPECT_EQ(colour().brightness(), 0) << "the bottom is black";
    // The offset is sin(120°) x 180 x 0.75, about 116.9 px to the right of the centre.
    EXPECT_DOUBLE_EQ(p.colorWheelSelector->x, kWheelX + std::sin(120 * M_PI / 180) * 180 * 0.75)
        << "the wheel marker stays on the starting hue";
    // The button is still down, so this continues the same drag, now past the upper end, where
    // brightness is held at 1.
    game.moveMouse(barX, top - 20);
    game.step();
    EXPECT_EQ(colour(), FlxColor::fromHSB(start.hue(), start.saturation(), 1))
        << "the top is full brightness";
    release();

    // A new drag that starts on black has no hue to keep. At 90 px below the top the result is
    // 0.75, which fits a bar 360 px high: 1 - 90/360.
    p.setShaderColor(0xFF000000);
    drag(barX, bottom - 10, barX, top + 90);
    EXPECT_EQ(colour(), FlxColor::fromRGBFloat(0.75, 0.75, 0.75)) << "from black a grey";
    release();
}

TEST_F(NotesPage, PaletteClickTakesThePixelUnderThePointer) {
    NotesSubState& p = open();
    const auto pixels = p.colorPalette->get_pixels();
    ASSERT_TRUE(pixels);
    // A marker value that none of the clicks would produce, to show that picking from the palette
    // leaves the stored colour alone.
    p._storedColor = 0xFF010203;
    struct Cell {
        int column, row;
    };
    for (const Cell c : {Cell{0, 0}, Cell{3, 2}, Cell{pixels->width() - 1, pixels->height() - 1}}) {
        // One bitmap pixel covers 20 by 20 px on screen. Cell 3,2 is clicked at 65,55 from the
        // corner, and dividing by 20 and dropping the rest gives 3 and 2 again.
        game.click(p.colorPalette->x + c.column * 20 + 5, p.colorPalette->y + c.row * 20 + 15);
        EXPECT_EQ(colour().argb(), pixels->getPixel32(c.column, c.row)) << c.column << "," << c.row;
        EXPECT_EQ(startedNow("scrollMenu"), 1);
        game.frames(3);
    }
    EXPECT_EQ(p._storedColor, FlxColor(0xFF010203u)) << "left as it was";
}

TEST_F(NotesPage, PointerPastThePaletteEdgeReadsNothing) {
    NotesSubState& p = open([this] { controls().controllerMode = true; });
    p.setShaderColor(0xFF123456);
    // The pointer's hit box reaches 40 px right of its position: left of the palette it still overlaps.
    p.controllerPointer->setPosition(p.colorPalette->x - 30, p.colorPalette->y + 5);
    game.padPress(Pad::A);
    // The overlap lets the click through, but the pointer's own position is 30 px left of the
    // bitmap. The read gives 0, fully transparent, and that replaces the colour set before.
    EXPECT_EQ(colour(), FlxColor(0u));
}

TEST_F(NotesPage, ResetRestoresThePartOrWithShiftTheWholeLane) {
    NotesSubState& p = open();
    auto& table = ClientPrefs::data->arrowRGB;
    const auto& defaults = ClientPrefs::defaultData->arrowRGB;
    // Writes to the table directly, past the page, giving lane 1 three distinct values so it is
    // clear which parts a reset touched.
    auto scramble = [&] {
        for (int part = 0; part < 3; ++part)
            table[1][part] = 0xFF101010 + part;
    };
    p.changeSelectionNote(1);
    p.changeSelectionMode(1);
    scramble();
    game.press(Key::R);
    EXPECT_EQ(table[1][1], defaults[1][1]);
    EXPECT_EQ(table[1][0], 0xFF101010);
    EXPECT_EQ(table[1][2], 0xFF101012);
    EXPECT_EQ(startedNow("cancelMenu"), 1);

    struct Way {
        const char* name;
        std::function<void()> press;
    };
    const Way ways[] = {
        {"shift",
         [&] {
             game.hold(Key::SHIFT);
             game.press(Key::R);
             game.release(Key::SHIFT);
             game.step();
         }},
        {"pad",
         [&] {
             // Both buttons go down before a single step, so the page sees them pressed in the
             // same frame. That is what makes this a whole-lane reset; compare the last block of
             // this test.
             game.padDown(Pad::LEFT_SHOULDER);
             game.padDown(Pad::BACK);
             game.step();
             game.padUp(Pad::LEFT_SHOULDER);
             game.padUp(Pad::BACK);
             game.step();
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        scramble();
        w.press();
        for (int part = 0; part < 3; ++part)
            EXPECT_EQ(table[1][part], defaults[1][part]) << part;
        // A reset has to reach three places: the table, the lane note's own palette and the shared
        // palette of that lane.
        const auto& note = *p.myNotes->members[1];
        EXPECT_EQ(note.rgbShader->get_r(), FlxColor(defaults[1][0]));
        EXPECT_EQ(note.rgbShader->get_b(), FlxColor(defaults[1][2]));
        EXPECT_EQ(Note::globalRgbShaders[1]->get_r(), FlxColor(defaults[1][0]));
        EXPECT_EQ(Note::globalRgbShaders[1]->get_b(), FlxColor(defaults[1][2]));
    }

    // The shoulder held from an earlier frame is not a whole-lane reset.
    scramble();
    // The step puts the shoulder press one frame ahead of BACK, so only the selected part, 1, is
    // restored.
    game.padDown(Pad::LEFT_SHOULDER);
    game.step();
    game.padPress(Pad::BACK);
    game.padUp(Pad::LEFT_SHOULDER);
    EXPECT_EQ(table[1][0], 0xFF101010);
    EXPECT_EQ(table[1][1], defaults[1][1]);
}

// R is the reset key but not a hex digit, so while typing it must neither reset the colour nor
// enter anything.
TEST_F(NotesPage, NoResetWhileTyping) {
    NotesSubState& p = open();
    p.setShaderColor(0xFF123456);
    startTypingAt(2);
    game.press(Key::R);
    EXPECT_EQ(colour(), FlxColor(0xFF123456u));
}

TEST_F(NotesPage, SkinSwitchEditsThePixelTableAndComesBackToTheLastEdits) {
    NotesSubState& p = open();
    p.setShaderColor(0xFF111111);
    struct Way {
        const char* name;
        std::function<void()> press;
    };
    const Way ways[] = {
        {"ctrl",
         [&] {
             game.press(Key::CONTROL);
             game.frames(3);
         }},
        {"click",
         [&] {
             game.click(p.skinNote->x + 10, p.skinNote->y + 10);
             game.frames(3);
         }},
    };
    // Each way presses four times, going to pixel, normal, pixel and normal again, so the next way
    // starts from the normal skin. The colours set on each skin must survive the trips.
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        w.press();
        ASSERT_TRUE(p.onPixel);
        EXPECT_EQ(p.dataArray, &ClientPrefs::data->arrowRGBPixel);
        EXPECT_EQ(states::PlayState::stageUI, "normal");
        EXPECT_EQ(Note::globalRgbShaders[0]->get_r(), FlxColor(ClientPrefs::data->arrowRGBPixel[0][0]))
            << "new palettes from the pixel table";
        EXPECT_EQ(latest("scrollMenu")->get_volume(), 0.6);
        p.setShaderColor(0xFF222222);
        w.press();
        ASSERT_FALSE(p.onPixel);
        EXPECT_EQ(colour(), FlxColor(0xFF111111u)) << "the normal edits, read back";
        EXPECT_EQ(Note::globalRgbShaders[0]->get_r(), FlxColor(0xFF111111u));
        w.press();
        EXPECT_EQ(colour(), FlxColor(0xFF222222u));
        w.press();
    }
    EXPECT_EQ(p.members.back(), p.skinNote) << "drawn above everything after a switch";
}

TEST_F(NotesPage, StickMovesThePointerWithinTheScreen) {
    NotesSubState& p = open();
    game.moveMouse(300, 400);
    game.step();
    game.padPress(Pad::X);
    ASSERT_TRUE(controls().controllerMode);
    EXPECT_TRUE(p.controllerPointer->visible);
    EXPECT_FALSE(FlxG::mouse->visible());
    EXPECT_DOUBLE_EQ(p.controllerPointer->x, 300) << "jumps to the mouse";
    EXPECT_DOUBLE_EQ(p.controllerPointer->y, 400);

    auto& stick = pad();
    stick.setAxis(platform::GamepadAxis::LeftX, 1);
    // 30 frames make half a second at 60 a second, so 500 px are added to 300.
    game.frames(30);
    EXPECT_NEAR(p.controllerPointer->x, 800, 1e-3) << "1000 px a second";
    EXPECT_EQ(p.curSelectedMode, 0) << "the stick is no left or right step";
    // Two more seconds would carry the pointer to 2800; it stops at the screen's right edge.
    game.frames(120);
    EXPECT_DOUBLE_EQ(p.controllerPointer->x, 1280);
    stick.setAxis(platform::GamepadAxis::LeftX, -1);
    stick.setAxis(platform::GamepadAxis::LeftY, -1);
    game.frames(150);
    EXPECT_DOUBLE_EQ(p.controllerPointer->x, 0);
    EXPECT_DOUBLE_EQ(p.controllerPointer->y, 0);
    // Centres the stick first, so that the mouse move is the only input left to decide the mode.
    stick.setAxis(platform::GamepadAxis::LeftX, 0);
    stick.setAxis(platform::GamepadAxis::LeftY, 0);
    game.step();

    game.moveMouse(310, 400);
    game.step();
    EXPECT_FALSE(controls().controllerMode);
    EXPECT_TRUE(FlxG::mouse->visible());
    EXPECT_FALSE(p.controllerPointer->visible);
    EXPECT_EQ(p.tipTxt->get_text(), "Hold Shift + Press RESET key to fully reset the selected Note.");

    game.padPress(Pad::X);
    ASSERT_TRUE(controls().controllerMode);
    game.mouseDown(); // a click without a move
    game.step();
    game.mouseUp();
    game.step();
    EXPECT_FALSE(controls().controllerMode);
    EXPECT_FALSE(p.controllerPointer->visible);
}

TEST_F(NotesPage, PadButtonsDragWithThePointer) {
    NotesSubState& p = open([this] { controls().controllerMode = true; });
    p.setShaderColor(0xFFFFFFFF);
    // 90 px right of the centre, the same spot as the mouse case with hue 90 and saturation 0.5.
    p.controllerPointer->setPosition(kWheelX + 90, kWheelY);
    game.padDown(Pad::A);
    game.step();
    EXPECT_EQ(p.holdingOnObj, p.colorWheel);
    EXPECT_EQ(colour(), FlxColor::fromHSB(90, 0.5, 1));
    game.padUp(Pad::A);
    game.step();
    EXPECT_EQ(p.holdingOnObj, nullptr) << "releasing accept ends the drag";
    EXPECT_EQ(startedNow("scrollMenu"), 1);
}

TEST_F(NotesPage, UpDownSwitchRowsSilentlyLeftRightStepWithASound) {
    NotesSubState& p = open();
    game.frames(3);
    game.press(Key::RIGHT);
    EXPECT_EQ(p.curSelectedMode, 1);
    EXPECT_TRUE(p.modeBG->visible);
    EXPECT_DOUBLE_EQ(latest("scrollMenu")->get_volume(), 1);
    // From part 1, two steps left go to 0 and then round to 2.
    game.press(Key::LEFT);
    game.press(Key::LEFT);
    EXPECT_EQ(p.curSelectedMode, 2) << "wraps";
    game.frames(3);
    game.press(Key::DOWN);
    EXPECT_FALSE(p.onModeColumn);
    EXPECT_TRUE(p.notesBG->visible);
    EXPECT_FALSE(p.modeBG->visible);
    EXPECT_EQ(startedNow("scrollMenu"), 0) << "no sound for the row";
    game.press(Key::LEFT);
    EXPECT_EQ(p.curSelectedNote, 3) << "wraps to the last lane";
    EXPECT_EQ(p.bigNote->rgbShader->parent, Note::globalRgbShaders[3]);
    EXPECT_EQ(p.bigNote->animation()->curAnim->name, "note3");
    // The page is still in mouse mode here, so this press only switches the mode. The same button
    // moves from lane 3 round to 0 once the mode is on.
    game.padPress(Pad::DPAD_RIGHT);
    EXPECT_EQ(p.curSelectedNote, 3) << "the press that turns the pointer on moves nothing";
    game.frames(3);
    game.padPress(Pad::DPAD_RIGHT);
    EXPECT_EQ(p.curSelectedNote, 0);
    EXPECT_DOUBLE_EQ(latest("scrollMenu")->get_volume(), 1);
}

TEST_F(NotesPage, ClickOnANoteSelectsIt) {
    NotesSubState& p = open();
    pages.bundled.click(*p.myNotes->members[2]);
    EXPECT_EQ(p.curSelectedNote, 2);
    EXPECT_FALSE(p.onModeColumn);
    // Selecting with a click sounds at 0.6, while a step by key or pad sounds at 1.
    EXPECT_DOUBLE_EQ(latest("scrollMenu")->get_volume(), 0.6);
    pages.bundled.click(*p.modeNotes->members[1]);
    EXPECT_EQ(p.curSelectedMode, 1);
    EXPECT_TRUE(p.onModeColumn);
    EXPECT_EQ(p.alphabetHex->get_text(), "FFFFFF");
}

TEST_F(NotesPage, AnEditReachesTheLanesPaletteAndItsNoteOnly) {
    NotesSubState& p = open();
    p.changeSelectionNote(2);
    p.changeSelectionMode(1);
    // Holds lanes 0, 1 and 3, leaving out the edited lane 2, so before[2] belongs to lane 3.
    const FlxColor before[] = {Note::globalRgbShaders[0]->get_g(), Note::globalRgbShaders[1]->get_g(),
                               Note::globalRgbShaders[3]->get_g()};
    setClipboard("336699");
    game.click(p.pasteButton->x + 10, p.pasteButton->y + 10);
    EXPECT_EQ(edited(2, 1), std::int32_t(0xFF336699));
    EXPECT_EQ(Note::globalRgbShaders[2]->get_g(), FlxColor(0xFF336699u));
    EXPECT_EQ(p.myNotes->members[2]->rgbShader->get_g(), FlxColor(0xFF336699u));
    EXPECT_EQ(Note::globalRgbShaders[0]->get_g(), before[0]);
    EXPECT_EQ(Note::globalRgbShaders[1]->get_g(), before[1]);
    EXPECT_EQ(Note::globalRgbShaders[3]->get_g(), before[2]);
}

TEST_F(NotesPage, ALaneWithoutAPaletteIsSkipped) {
    NotesSubState& p = open();
    // Takes away the shared palettes while the page is open. Pasting and resetting must then skip
    // the palette but still write to the table.
    Note::globalRgbShaders.clear();
    EXPECT_EQ(p.getShader(), nullptr);
    setClipboard("336699");
    game.click(p.pasteButton->x + 10, p.pasteButton->y + 10);
    EXPECT_EQ(edited(0, 0), std::int32_t(0xFF336699));
    game.hold(Key::SHIFT);
    game.press(Key::R);
    EXPECT_EQ(edited(0, 0), ClientPrefs::defaultData->arrowRGB[0][0]);
}

TEST_F(NotesPage, BackClosesWithTheCursorHidden) {
    open();
    game.press(Key::ESCAPE);
    game.step(); // the hub closes it on its next update
    EXPECT_FALSE(pages.pageOpen());
    EXPECT_FALSE(FlxG::mouse->visible());
    EXPECT_DOUBLE_EQ(latest("cancelMenu")->get_volume(), 1);
}

TEST_F(NotesPage, ClosingOnThePixelSkinLeavesNoPixelPalettesBehind) {
    open();
    game.press(Key::CONTROL);
    game.frames(3);
    ASSERT_TRUE(page->onPixel);
    game.press(Key::ESCAPE);
    game.step();
    ASSERT_FALSE(pages.pageOpen());
    // Asks for lane 0's palette as a later note would. If the page had left its pixel palettes in
    // the shared list, the red slot would come from the pixel table.
    EXPECT_EQ(Note::initializeGlobalRGBShader(0)->get_r(), FlxColor(ClientPrefs::data->arrowRGB[0][0]))
        << "the next normal notes get the normal colours";
}

TEST(NotesPageFlow, AnEditSurvivesARestart) {
    menutest::BundledGame bundled;
    test::Game& game = bundled.game;
    // Bound before the menu starts, so the page's edit is saved under the same name that is bound
    // again after the restart.
    flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath());
    game.boot<options::OptionsState>();
    game.run(0.8);
    // ENTER picks the entry selected at the start, which must open the colour page; the cast below
    // yields null if it opens something else.
    game.press(Key::ENTER);
    game.step();
    auto* page = dynamic_cast<NotesSubState*>(FlxG::state()->subState());
    ASSERT_NE(page, nullptr);
    game.step();
    platform::App::current()->clipboard().setText("13579B");
    game.click(page->pasteButton->x + 10, page->pasteButton->y + 10);
    game.press(Key::ESCAPE);
    game.step();
    ASSERT_EQ(FlxG::state()->subState(), nullptr);

    game.restart([] { return core::Ref<flixel::FlxState>(core::make<flixel::FlxState>()); });
    game.step();
    // The save has to be bound again before loadPrefs(), which reads the colours back from it.
    flixel::util::FlxSave::mainSave()->bind("marvik", backend::CoolUtil::getSavePath());
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::data->arrowRGB[0][0], std::int32_t(0xFF13579B));
    // The neighbouring part still has its default, so the saved edit changed just the one value.
    EXPECT_EQ(ClientPrefs::data->arrowRGB[0][1], ClientPrefs::defaultData->arrowRGB[0][1]);
}

} // namespace
