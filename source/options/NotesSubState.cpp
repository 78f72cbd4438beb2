/*
 * Runs the page that edits the three colours of each note lane, for the normal or the pixel skin.
 * Lane, part and skin together pick one entry of the table `dataArray` points at, inside the live
 * settings, so an edit takes effect there at once. Keys, typed hex, the clipboard, the palette and
 * drags all end the same way: setShaderColor writes the entry, then updateColors redraws the
 * controls and the shaders. spawnNotes must run before anything reads the table, and again after a
 * skin change. Each frame, update settles the input device first, then typing or arrow keys, then
 * presses, then drags or a reset.
 */
#include "options/NotesSubState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Controls.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "shaders/RGBPalette.hpp"
#include "shaders/RGBShaderReference.hpp"
#include "states/PlayState.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/display/FlxBackdrop.hpp"
#include "flixel/addons/display/FlxGridOverlay.hpp"
#include "flixel/addons/display/shapes/FlxShapeCircle.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxMath.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxGradient.hpp"

#include "platform/App.hpp"

#include "core/Reflect.hpp"
#include "core/Trace.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace options {

using backend::ClientPrefs;
using flixel::FlxG;
using flixel::addons::display::shapes::FlxShapeCircle;
using flixel::input::FlxInputState;
using objects::Alphabet;
using objects::Note;
using objects::StrumNote;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

namespace {

// Does nothing when there is no sound front end, so callers need no check of their own.
void playSound(const std::string& key, double volume) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key), volume);
}

// Counts as on while no settings are loaded.
bool antialiasingPref() {
    return !ClientPrefs::data || ClientPrefs::data->antialiasing;
}

// True only in the frame the key goes down; without a keyboard it is false.
bool keyJustPressed(int code) {
    return FlxG::keys && FlxG::keys->checkStatus(code, FlxInputState::JUST_PRESSED);
}

// Six upper-case hex digits, red first, no alpha.
std::string hexDigits(flixel::util::FlxColor color) {
    return color.toHexString(false, false);
}

// The opaque grey as bright as `brightness` (0-1), channels rounded halves up.
flixel::util::FlxColor greyOf(double brightness) {
    return flixel::util::FlxColor::fromRGBFloat(brightness, brightness, brightness);
}

// The graphic is opaque black and the sprite's alpha makes it see-through. The box is not on the
// page yet: the caller adds it, which fixes its layer.
core::Ref<flixel::FlxSprite> blackBox(double x, double y, int w, int h, double alpha) {
    auto box = core::make<flixel::FlxSprite>(x, y);
    box->makeGraphic(w, h, flixel::util::FlxColor::BLACK);
    box->set_alpha(alpha);
    return box;
}

// A sheet of square frames, `cell` pixels each, playing frame `frame` as "anim".
void showSheetFrame(flixel::FlxSprite& sprite, const std::string& key, int cell, int frame, double width) {
    if (auto graphic = backend::Paths::image(key)) sprite.loadGraphic(graphic, true, cell, cell);
    sprite.antialiasing = antialiasingPref();
    // Scales to `width` with the proportions kept: a 17-pixel cell shown 85 wide is drawn at 5
    // times its size. The hitbox must be updated after this, or pointer tests would still use the
    // unscaled frame.
    sprite.setGraphicSize(width);
    sprite.updateHitbox();
    // A loop of a single frame, so the picture stands still.
    sprite.animation()->add("anim", {frame}, 24, true);
    sprite.animation()->play("anim", true);
}

} // namespace

// The order of the add calls is the drawing order, back to front. The note groups and all the
// colour controls must exist before spawnNotes and updateNotes run, since those fill the groups
// and write to the controls without null checks.
NotesSubState::NotesSubState() {
    for (int k = 0; k <= 9; ++k) {
        // The digit row and the number pad give the same character. This relies on the key codes
        // of 0 to 9 being consecutive in both blocks, as `Key::ZERO + 7` must be the 7 key.
        allowedTypeKeys[Key::ZERO + k] = std::to_string(k);
        allowedTypeKeys[Key::NUMPADZERO + k] = std::to_string(k);
    }
    // A to F, in upper case to match the digits hexDigits writes.
    for (int k = 0; k < 6; ++k)
        allowedTypeKeys[Key::A + k] = std::string(1, char('A' + k));

    auto bg = core::make<FlxSprite>();
    if (auto graphic = backend::Paths::image("menuDesat")) bg->loadGraphic(graphic);
    bg->set_color(FlxColor(0xFFEA71FDu));
    bg->screenCenter();
    bg->antialiasing = antialiasingPref();
    add(bg);

    // One tile holds two by two cells of 80 pixels, so it repeats without a seam. The light cells
    // are white at alpha 0x33, one fifth opaque; the others are fully transparent.
    auto tile =
        flixel::graphics::FlxGraphic::fromBitmapData(flixel::addons::display::FlxGridOverlay::createGrid(
            80, 80, 160, 160, true, FlxColor(0x33FFFFFFu), FlxColor(0x0u)));
    auto grid = core::make<flixel::addons::display::FlxBackdrop>(tile);
    // Drifts 40 pixels a second right and down. It starts invisible and the tween fades it in over
    // half a second.
    grid->velocity->set(40, 40);
    grid->set_alpha(0);
    flixel::tweens::TweenOptions fade;
    fade.ease = flixel::tweens::FlxEase::quadOut;
    flixel::tweens::FlxTween::tween(core::Value(grid), core::Value::object({{"alpha", 1}}), 0.5, fade);
    add(grid);

    // This box and `notesBG` mark which row the arrow keys act on. Both stay hidden until an arrow
    // key is used, and a click on a note hides them again.
    modeBG = blackBox(215, 85, 315, 115, 0.4);
    modeBG->visible = false;
    add(modeBG);
    notesBG = blackBox(140, 190, 480, 125, 0.4);
    notesBG->visible = false;
    add(notesBG);

    modeNotes = core::make<flixel::group::FlxTypedGroup<FlxSprite>>();
    add(modeNotes);
    myNotes = core::make<flixel::group::FlxTypedGroup<StrumNote>>();
    add(myNotes);

    // Darkens everything right of x 720. The second box lies on top and stops 30 pixels short of
    // the right edge, since it starts at 750 and is `width - 780` wide.
    add(blackBox(720, 0, FlxG::width - 720, FlxG::height, 0.25));
    add(blackBox(750, 160, FlxG::width - 780, 540, 0.25));

    auto skinKey = core::make<Alphabet>(50, 86, "CTRL", false);
    skinKey->set_alignment(objects::Alignment::CENTERED);
    skinKey->setScale(0.4);
    add(skinKey);

    copyButton = core::make<FlxSprite>(760, 50);
    if (auto graphic = backend::Paths::image("noteColorMenu/copy")) copyButton->loadGraphic(graphic);
    // 0.6 is the idle look of both buttons; handlePointer raises the one under the pointer to 1.
    copyButton->set_alpha(0.6);
    add(copyButton);
    pasteButton = core::make<FlxSprite>(1180, 50);
    if (auto graphic = backend::Paths::image("noteColorMenu/paste")) pasteButton->loadGraphic(graphic);
    pasteButton->set_alpha(0.6);
    add(pasteButton);

    // White at the top and black at the bottom, which is why dragColor and updateColors count
    // brightness downwards from 1.
    colorGradient =
        flixel::util::FlxGradient::createGradientFlxSprite(60, 360, {FlxColor::WHITE, FlxColor::BLACK});
    colorGradient->setPosition(780, 200);
    add(colorGradient);
    // 80 wide against the gradient's 60 and placed 10 further left, so it sticks out evenly on
    // both sides. The offset of 5, half its height, puts its middle on its y.
    colorGradientSelector = core::make<FlxSprite>(770, 200);
    colorGradientSelector->makeGraphic(80, 10, FlxColor::WHITE);
    colorGradientSelector->offset->y = 5;
    add(colorGradientSelector);

    colorPalette = core::make<FlxSprite>(820, 580);
    // Kept in main memory: a click reads the preset under the pointer from its pixels.
    if (auto graphic = backend::Paths::image("noteColorMenu/palette", "", false))
        colorPalette->loadGraphic(graphic);
    // Each image pixel becomes a swatch of 20 by 20, and smoothing is off to keep the edges hard.
    // handlePointer divides by this scale to find the pixel again, which needs the hitbox updated
    // so that x and y are the corner of the enlarged picture.
    colorPalette->scale->set(20, 20);
    colorPalette->updateHitbox();
    colorPalette->antialiasing = false;
    add(colorPalette);

    colorWheel = core::make<FlxSprite>(860, 200);
    if (auto graphic = backend::Paths::image("noteColorMenu/colorWheel")) colorWheel->loadGraphic(graphic);
    // Must stay square: dragColor measures the saturation by the width alone.
    colorWheel->setGraphicSize(360, 360);
    colorWheel->updateHitbox();
    add(colorWheel);

    colorWheelSelector =
        core::make<FlxShapeCircle>(0, 0, 8, flixel::addons::display::shapes::LineStyle{0}, FlxColor::WHITE);
    // Shifted by its radius, so that its position is its centre and updateColors can put it
    // straight on a point of the wheel.
    colorWheelSelector->offset->set(8, 8);
    colorWheelSelector->set_alpha(0.6);
    add(colorWheelSelector);

    // Red, green and blue as decimal numbers, with the hex code above them. They are empty until
    // updateColors fills them.
    alphabetR = makeColorAlphabet(880, 90);
    alphabetG = makeColorAlphabet(980, 90);
    alphabetB = makeColorAlphabet(1080, 90);
    alphabetHex = makeColorAlphabet(980, 35);

    // The typing cursor. Its y and height also bound the band where a click starts typing: from 20
    // up to, but not including, 82.
    hexTypeLine = core::make<FlxSprite>(0, 20);
    hexTypeLine->makeGraphic(5, 62, FlxColor::WHITE);
    hexTypeLine->visible = false;
    add(hexTypeLine);

    // The instant update ends the notes' animations at once, so the page opens with them at rest.
    spawnNotes();
    updateNotes(true);
    playSound("scrollMenu", 0.6);

    const std::string font = backend::Paths::font("vcr.ttf");
    auto tip =
        core::make<flixel::text::FlxText>(20, 660, 0, "Press RELOAD to Reset the selected Note Part.", 16);
    tip->setFormat(font, 16, FlxColor::WHITE, flixel::text::FlxTextAlign::LEFT,
                   flixel::text::FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
    tip->set_borderSize(2);
    add(tip);
    tipTxt = core::make<flixel::text::FlxText>(20, 684, 0, "", 16);
    tipTxt->setFormat(font, 16, FlxColor::WHITE, flixel::text::FlxTextAlign::LEFT,
                      flixel::text::FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
    tipTxt->set_borderSize(2);
    add(tipTxt);
    updateTip();

    controllerPointer =
        core::make<FlxShapeCircle>(0, 0, 20, flixel::addons::display::shapes::LineStyle{0}, FlxColor::WHITE);
    controllerPointer->offset->set(20, 20);
    // Its position is its centre, so the middle of the screen is the middle of the pointer.
    controllerPointer->setPosition(FlxG::width * 0.5, FlxG::height * 0.5);
    controllerPointer->set_alpha(0.6);
    add(controllerPointer);

    // Takes over the device in use when the page opens. Storing it in `_lastControllerMode` keeps
    // the first update from treating it as a switch and moving the pointer to the mouse.
    const backend::Controls* controls = get_controls();
    const bool controller = controls && controls->controllerMode;
    if (FlxG::mouse) FlxG::mouse->setVisible(!controller);
    controllerPointer->visible = controller;
    _lastControllerMode = controller;
}

NotesSubState::~NotesSubState() = default;

// ---------------------------------------------------------------------------------------------
// Data and small accessors

NotesSubState::FlxColor NotesSubState::colorAt(const ColorLanes& table, int lane, int part) {
    // A lane or part outside the table reads as 0, transparent black, so callers can pass a
    // selection unchecked.
    if (lane < 0 || lane >= int(table.size())) return 0;
    const auto& parts = table[std::size_t(lane)];
    if (part < 0 || part >= int(parts.size())) return 0;
    return parts[std::size_t(part)];
}

// The stock colour of `part` on the selected lane, from the table of the skin being edited; 0 when
// no defaults are loaded.
NotesSubState::FlxColor NotesSubState::defaultColor(int part) const {
    if (!ClientPrefs::defaultData) return 0;
    const ColorLanes& table =
        onPixel ? ClientPrefs::defaultData->arrowRGBPixel : ClientPrefs::defaultData->arrowRGB;
    return colorAt(table, curSelectedNote, part);
}

// The palette shared by the notes of the selected lane, or null when that lane has none. Callers
// must check.
core::Ref<shaders::RGBPalette> NotesSubState::getShader() const {
    if (curSelectedNote < 0 || curSelectedNote >= int(Note::globalRgbShaders.size())) return nullptr;
    return Note::globalRgbShaders[std::size_t(curSelectedNote)];
}

NotesSubState::FlxColor NotesSubState::getShaderColor() const {
    return dataArray ? colorAt(*dataArray, curSelectedNote, curSelectedMode) : FlxColor(0);
}

// Writes into the settings table itself and drops the value silently when lane or part is out of
// range. Nothing on screen changes until updateColors runs, so call that afterwards.
void NotesSubState::setShaderColor(FlxColor value) {
    if (!dataArray || curSelectedNote < 0 || curSelectedNote >= int(dataArray->size())) return;
    auto& parts = (*dataArray)[std::size_t(curSelectedNote)];
    if (curSelectedMode < 0 || curSelectedMode >= int(parts.size())) return;
    parts[std::size_t(curSelectedMode)] = value.value;
}

// Names the key of the device in use, so it has to run again each time controller mode changes.
void NotesSubState::updateTip() {
    const backend::Controls* controls = get_controls();
    const bool controller = controls && controls->controllerMode;
    tipTxt->set_text(std::string("Hold ") + (controller ? "Left Shoulder Button" : "Shift") +
                     " + Press RESET key to fully reset the selected Note.");
}

// Also adds the text to the page, so the caller only keeps the reference.
core::Ref<Alphabet> NotesSubState::makeColorAlphabet(double x, double y) {
    auto text = core::make<Alphabet>(x, y, "", true);
    text->set_alignment(objects::Alignment::CENTERED);
    text->setScale(0.6);
    add(text);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Pointer

bool NotesSubState::pointerOverlaps(flixel::FlxBasic* target) {
    // The mouse is tested as a point, the pad's circle by its hitbox. With a pad a target can
    // therefore count as touched while the centre of the circle is still beside it. Null is never
    // touched.
    if (!target) return false;
    const backend::Controls* controls = get_controls();
    if (!controls || !controls->controllerMode) return FlxG::mouse && FlxG::mouse->overlaps(target);
    return FlxG::overlap(controllerPointer.get(), target);
}

double NotesSubState::pointerX() const {
    const backend::Controls* controls = get_controls();
    if (!controls || !controls->controllerMode) return FlxG::mouse ? FlxG::mouse->x : 0;
    return controllerPointer->x;
}

double NotesSubState::pointerY() const {
    const backend::Controls* controls = get_controls();
    if (!controls || !controls->controllerMode) return FlxG::mouse ? FlxG::mouse->y : 0;
    return controllerPointer->y;
}

// Gives a point in each case, the origin when there is no mouse, because dragColor uses the result
// without a check.
core::Ref<flixel::math::FlxPoint> NotesSubState::pointerFlxPoint() const {
    const backend::Controls* controls = get_controls();
    if (!controls || !controls->controllerMode) {
        if (FlxG::mouse) return FlxG::mouse->getScreenPosition();
        return core::make<flixel::math::FlxPoint>();
    }
    return controllerPointer->getScreenPosition();
}

// ---------------------------------------------------------------------------------------------
// Selection

void NotesSubState::changeSelectionMode(int change) {
    // Wraps over the three parts: 0 with -1 gives 2, and 2 with 1 gives 0. It is no modulo: a
    // larger step past the end lands on 0. A change of 0 just refreshes the display and plays the
    // sound.
    curSelectedMode += change;
    if (curSelectedMode < 0) curSelectedMode = 2;
    if (curSelectedMode > 2) curSelectedMode = 0;
    modeBG->visible = true;
    notesBG->visible = false;
    updateNotes();
    playSound("scrollMenu", 1);
}

// Ties the big preview note to the palette of `lane`. Because it shares that palette, later colour
// edits made there show on it without another call.
void NotesSubState::pointBigNoteAtLane(int lane) {
    if (!bigNote || !bigNote->rgbShader || lane < 0 || lane >= int(Note::globalRgbShaders.size())) return;
    const auto& palette = Note::globalRgbShaders[std::size_t(lane)];
    // Parent and shader must change together: the sprite draws with the shader, while the
    // reference has to belong to the same palette.
    bigNote->rgbShader->parent = palette;
    bigNote->shader = palette ? palette->shader : nullptr;
}

void NotesSubState::changeSelectionNote(int change) {
    // The lane count comes from the table, so the wrap follows it: with four lanes, 0 with -1
    // gives 3.
    const int lanes = dataArray ? int(dataArray->size()) : 0;
    curSelectedNote += change;
    if (curSelectedNote < 0) curSelectedNote = lanes - 1;
    if (curSelectedNote >= lanes) curSelectedNote = 0;
    modeBG->visible = false;
    notesBG->visible = true;
    pointBigNoteAtLane(curSelectedNote);
    updateNotes();
    playSound("scrollMenu", 1);
}

// `hexTypeNum` is the number of digits left of the cursor. At 0 the cursor goes to the left edge
// of the first letter, at 2 to the right edge of the second. Taking off the offset gives the edge
// as drawn rather than the letter's own x.
void NotesSubState::centerHexTypeLine() {
    const auto& letters = alphabetHex->letters;
    if (!letters.empty()) {
        if (hexTypeNum > 0) {
            const auto& letter = letters[std::size_t(std::min<int>(hexTypeNum, int(letters.size())) - 1)];
            hexTypeLine->x = letter->x - letter->offset->x + letter->width;
        } else {
            const auto& letter = letters.front();
            hexTypeLine->x = letter->x - letter->offset->x;
        }
    }
    hexTypeLine->x += hexTypeLine->width;
    // Restarts the blink in its visible half, so the cursor can be seen right after each move.
    hexTypeVisibleTimer = 0;
}

// ---------------------------------------------------------------------------------------------
// Frame update

void NotesSubState::update(float elapsed) {
    // Leaving comes before anything else and skips the rest of the frame. Typing focus is given
    // back here, since the line that normally does so at the end of update is not reached.
    backend::Controls* controls = get_controls();
    if (controls && controls->BACK()) {
        if (FlxG::mouse) FlxG::mouse->setVisible(false);
        playSound("cancelMenu", 1);
        if (FlxG::keys) FlxG::keys->releaseTypingFocus(this);
        close();
        // The palettes were made for this page's skin; the next notes make their own.
        Note::globalRgbShaders.clear();
        return;
    }

    MusicBeatSubstate::update(elapsed);
    if (!controls) return;

    // Which device drives the page: a pad button turns the pointer on, the mouse turns it off.
    if (FlxG::gamepads && FlxG::gamepads->anyJustPressed(Pad::ANY))
        controls->controllerMode = true;
    else if (FlxG::mouse &&
             (FlxG::mouse->justPressed() || FlxG::mouse->deltaScreenX != 0 || FlxG::mouse->deltaScreenY != 0))
        controls->controllerMode = false;

    // Set in the one frame in which the pad takes over. The circle then starts where the mouse
    // was, and the arrow steps below are skipped, so that the button that woke the pad does not
    // also move the selection.
    bool switched = false;
    if (controls->controllerMode != _lastControllerMode) {
        if (FlxG::mouse) FlxG::mouse->setVisible(!controls->controllerMode);
        controllerPointer->visible = controls->controllerMode;
        if (controls->controllerMode) {
            if (FlxG::mouse) controllerPointer->setPosition(FlxG::mouse->x, FlxG::mouse->y);
            switched = true;
        }
        _lastControllerMode = controls->controllerMode;
        updateTip();
    }

    double analogX = 0, analogY = 0;
    bool moved = false;
    if (controls->controllerMode && FlxG::gamepads && (switched || FlxG::gamepads->anyInput())) {
        // The first pad whose stick is off centre moves the pointer and the others are ignored. If
        // none is, both axes end at 0.
        for (const auto& pad : FlxG::gamepads->getActiveGamepads()) {
            if (!pad) continue;
            analogX = pad->getXAxis(Pad::LEFT_ANALOG_STICK);
            analogY = pad->getYAxis(Pad::LEFT_ANALOG_STICK);
            if (analogX != 0 || analogY != 0) {
                moved = true;
                break;
            }
        }
        // At full tilt the pointer covers 1000 pixels a second, about 17 in a frame of 1/60 s. The
        // clamp keeps its centre on the screen.
        controllerPointer->x =
            std::max(0.0, std::min(double(FlxG::width), controllerPointer->x + analogX * 1000 * elapsed));
        controllerPointer->y =
            std::max(0.0, std::min(double(FlxG::height), controllerPointer->y + analogY * 1000 * elapsed));
    }

    const bool controllerAccept = controls->controllerMode && controls->ACCEPT();

    // Tested before the typing branch, so CTRL changes the skin while a hex code is being typed
    // too.
    if (keyJustPressed(Key::CONTROL)) switchSkin();

    bool typingEnded = false;
    if (hexTypeNum > -1) {
        typeHex(elapsed, typingEnded);
    } else {
        // A stick that moves the pointer may also count as a direction key; testing the axis keeps
        // one push from doing both. Left wins if both directions are pressed.
        int step = 0;
        if (analogX == 0 && !switched) {
            if (controls->UI_LEFT_P())
                step = -1;
            else if (controls->UI_RIGHT_P())
                step = 1;
        }
        if (analogY == 0 && !switched && (controls->UI_UP_P() || controls->UI_DOWN_P())) {
            // There are just two rows, so up and down both mean the other one.
            onModeColumn = !onModeColumn;
            modeBG->visible = onModeColumn;
            notesBG->visible = !onModeColumn;
        }
        if (step != 0) {
            if (onModeColumn)
                changeSelectionMode(step);
            else
                changeSelectionNote(step);
        }
        // Hides the cursor whenever typing is off. This catches the ways of ending it that leave
        // the cursor alone, such as ENTER or a click elsewhere.
        hexTypeLine->visible = false;
    }

    if (FlxG::mouse && FlxG::mouse->justMoved()) moved = true;
    const bool pressed = (FlxG::mouse && FlxG::mouse->justPressed()) || controllerAccept;

    // Both buttons are dimmed before handlePointer lights the one under the pointer. In the other
    // order the hover would be lost in each frame with movement.
    if (moved) {
        copyButton->set_alpha(0.6);
        pasteButton->set_alpha(0.6);
    }

    // Comes before the drag code, so a press that grabs the wheel or the gradient sets a colour in
    // the same frame, even without movement.
    handlePointer(pressed);

    if (holdingOnObj) {
        const bool released = (FlxG::mouse && FlxG::mouse->justReleased()) ||
                              (controls->controllerMode && controls->justReleased("accept"));
        if (released) {
            // The entry already holds the last dragged colour. It becomes the new starting colour,
            // and the plain redraw moves the wheel marker, which a gradient drag held at the old
            // colour, to match it.
            holdingOnObj = nullptr;
            _storedColor = getShaderColor();
            updateColors();
            playSound("scrollMenu", 0.6);
        } else if (moved || pressed) {
            dragColor();
        }
    } else if (controls->RESET() && hexTypeNum < 0) {
        resetColors();
    }
    // Hex digits are typed, not volume keys.
    if (FlxG::keys) {
        // Settled at the end of the frame, when typing may have been started or stopped by a key
        // or a press, so the focus matches the final state.
        if (hexTypeNum > -1)
            FlxG::keys->takeTypingFocus(this);
        else
            FlxG::keys->releaseTypingFocus(this);
    }
}

// Handles one key per frame while `hexTypeNum` is 0 to 5, the index of the digit to be replaced
// next.
void NotesSubState::typeHex(float elapsed, bool& endedThisFrame) {
    const int key = FlxG::keys ? FlxG::keys->firstJustPressed() : -1;
    hexTypeVisibleTimer += elapsed;

    bool changed = true;
    if (keyJustPressed(Key::LEFT)) {
        // Going left from 0 gives -1, which is put back to 0 below. Going right from 5 gives 6 and
        // ends typing.
        hexTypeNum--;
    } else if (keyJustPressed(Key::RIGHT)) {
        hexTypeNum++;
    } else if (auto typed = allowedTypeKeys.find(key); typed != allowedTypeKeys.end()) {
        // Overwrites instead of inserting, so the code keeps its six digits: typing A at index 1
        // turns FF8000 into FA8000 and moves on to index 2. The colour changes after every digit,
        // not at the end.
        std::string text = alphabetHex->get_text();
        if (hexTypeNum < int(text.size())) text[std::size_t(hexTypeNum)] = typed->second[0];
        if (auto color = FlxColor::fromString("#" + text)) setShaderColor(*color);
        _storedColor = getShaderColor();
        updateColors();
        hexTypeNum++;
    } else {
        // ENTER ends typing without a sound; any other key does nothing.
        if (keyJustPressed(Key::ENTER)) hexTypeNum = -1;
        changed = false;
    }

    if (changed) {
        // Past the last digit typing is over. The cursor is hidden and the early return keeps the
        // blink line from showing it again.
        if (hexTypeNum > 5) {
            hexTypeNum = -1;
            hexTypeLine->visible = false;
            endedThisFrame = true;
        } else {
            if (hexTypeNum < 0) hexTypeNum = 0;
            // Must follow updateColors, which sets the text anew: the cursor is placed by the
            // letters as they stand now.
            centerHexTypeLine();
            hexTypeLine->visible = true;
        }
        playSound("scrollMenu", 0.6);
        if (endedThisFrame) return;
    }

    // Half a second on, half a second off: at 0.3 s the floor is 0 and it shows, at 0.7 s it is 1
    // and it hides, at 1.2 s it is 2 and it shows again.
    hexTypeLine->visible = int(std::floor(hexTypeVisibleTimer * 2)) % 2 == 0;
}

// Reads the clipboard back for the log line, which therefore shows what was really stored. Without
// a running app nothing is copied and the log has the code itself.
void NotesSubState::copy() {
    const std::string text = hexDigits(getShaderColor());
    std::string stored = text;
    if (platform::App* app = platform::App::current()) {
        app->clipboard().setText(text);
        stored = app->clipboard().text();
    }
    playSound("scrollMenu", 0.6);
    core::trace("copied: " + stored);
}

// Accepts a code with blanks around it, a # or a 0x: both " #ff8000 " and "0xff8000" become
// FF8000. Without an app the text stays empty and is refused.
void NotesSubState::paste() {
    std::string text;
    if (platform::App* app = platform::App::current()) text = app->clipboard().text();

    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front()))
        text.erase(text.begin());
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::erase(text, '#');
    // The search goes on from the same index, since the erase moved the rest of the text there.
    for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at))
        text.erase(at, 2);
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));

    const auto color = FlxColor::fromString("#" + text);
    // The text must parse and be exactly six digits long; other lengths are refused even if the
    // parser takes them. A refusal leaves the colour alone and plays the cancel sound.
    if (color && text.size() == 6) {
        setShaderColor(*color);
        playSound("scrollMenu", 0.6);
        _storedColor = getShaderColor();
        updateColors();
    } else {
        playSound("cancelMenu", 0.6);
    }
}

// The first target that is hit wins, in the order of the tests. Copy and paste are tested in every
// frame to light them up, and merely resting on one ends hex typing. Everything after them needs a
// press.
void NotesSubState::handlePointer(bool pressed) {
    if (pointerOverlaps(copyButton.get())) {
        copyButton->set_alpha(1);
        if (pressed) copy();
        hexTypeNum = -1;
        return;
    }
    if (pointerOverlaps(pasteButton.get())) {
        pasteButton->set_alpha(1);
        if (pressed) paste();
        hexTypeNum = -1;
        return;
    }
    if (!pressed) return;

    // Any press ends typing; the hex branch below starts it again if the press was on the code.
    hexTypeNum = -1;
    if (pointerOverlaps(modeNotes.get())) {
        // The note already selected is skipped, so clicking it again neither redraws nor plays a
        // sound.
        for (const auto& note : modeNotes->members) {
            if (!note || !note->alive || note->ID == curSelectedMode || !pointerOverlaps(note.get()))
                continue;
            modeBG->visible = false;
            notesBG->visible = false;
            curSelectedMode = note->ID;
            // Moves the arrow keys to the row that was clicked, though its box stays hidden until
            // one is used.
            onModeColumn = true;
            updateNotes();
            playSound("scrollMenu", 0.6);
        }
    } else if (pointerOverlaps(myNotes.get())) {
        for (const auto& note : myNotes->members) {
            if (!note || !note->alive || note->ID == curSelectedNote || !pointerOverlaps(note.get()))
                continue;
            modeBG->visible = false;
            notesBG->visible = false;
            curSelectedNote = note->ID;
            onModeColumn = false;
            // The big note must take the new lane's palette, as in changeSelectionNote; otherwise
            // it would keep the colours of the old one.
            pointBigNoteAtLane(note->ID);
            updateNotes();
            playSound("scrollMenu", 0.6);
        }
    } else if (pointerOverlaps(colorWheel.get())) {
        // The colour at the start of the drag. dragColor takes from it the parts that the held
        // control does not set.
        _storedColor = getShaderColor();
        holdingOnObj = colorWheel;
    } else if (pointerOverlaps(colorGradient.get())) {
        _storedColor = getShaderColor();
        holdingOnObj = colorGradient;
    } else if (pointerOverlaps(colorPalette.get())) {
        // Turns the pointer into an image pixel: at x 865 the distance is 45, divided by 20 is
        // 2.25, so column 2. The cast cuts towards zero, so a pointer less than one swatch left of
        // the picture still counts as column 0.
        const int column = int((pointerX() - colorPalette->x) / colorPalette->scale->x);
        const int row = int((pointerY() - colorPalette->y) / colorPalette->scale->y);
        // Outside the image (the pointer's hitbox reaching past its edge) the pixels read 0.
        const auto pixels = colorPalette->get_pixels();
        setShaderColor(pixels ? FlxColor(pixels->getPixel32(column, row)) : FlxColor(0));
        playSound("scrollMenu", 0.6);
        updateColors();
    } else if (skinNote && pointerOverlaps(skinNote.get())) {
        switchSkin();
    } else if (pointerY() >= hexTypeLine->y && pointerY() < hexTypeLine->y + hexTypeLine->height &&
               std::abs(pointerX() - 1000) <= 84) {
        // Counts the letters that end left of the pointer, so a click on the third one gives 2. A
        // click behind the last would give 6, which the limit makes 5, the last digit that can be
        // replaced.
        hexTypeNum = 0;
        for (const auto& letter : alphabetHex->letters) {
            if (letter->x - letter->offset->x + letter->width > pointerX()) break;
            hexTypeNum++;
        }
        hexTypeNum = std::min(hexTypeNum, 5);
        hexTypeLine->visible = true;
        centerHexTypeLine();
    } else {
        // A press on empty space lets go of whatever was held.
        holdingOnObj = nullptr;
    }
}

// Works from `_storedColor`, which stays fixed during the drag, rather than from the entry it
// overwrites. Otherwise hue and saturation would be lost once the colour passed through black or
// grey.
void NotesSubState::dragColor() {
    if (holdingOnObj == colorGradient) {
        // 0 at the top and 1 at the bottom, held there when the pointer leaves the gradient. At y
        // 290 it is 90 / 360 = 0.25, so the brightness is 0.75.
        const double along = std::clamp((pointerY() - colorGradient->y) / colorGradient->height, 0.0, 1.0);
        const double brightness = 1 - along;
        // Black has no hue to keep, so a drag that starts from it gives greys.
        if (_storedColor.brightness() == 0)
            setShaderColor(greyOf(brightness));
        else
            setShaderColor(FlxColor::fromHSB(_storedColor.hue(), _storedColor.saturation(), brightness));
        // The wheel keeps showing the hue and saturation the drag started with, even through black.
        updateColors(_storedColor);
    } else if (holdingOnObj == colorWheel) {
        const double cx = colorWheel->x + colorWheel->width * 0.5;
        const double cy = colorWheel->y + colorWheel->height * 0.5;
        const auto point = pointerFlxPoint();
        // Measured from the pointer to the centre, not outwards. A pointer straight above gives 90
        // and, less 90 below, hue 0; one to the right gives 180 and hue 90. This is the
        // clockwise-from-the-top layout updateColors draws. Straight below gives -90, which wraps
        // to 271 and ends as 181.
        const double degrees = std::atan2(cy - point->y, cx - point->x) * 180 / std::numbers::pi;
        const auto angle = static_cast<std::int64_t>(degrees); // towards zero
        // Both wraps count 360 as a value of its own, so a negative angle gains 361.
        const int hue = flixel::math::FlxMath::wrap(flixel::math::FlxMath::wrap(angle, 0, 360) - 90, 0, 360);
        const double distance = std::hypot(point->x - cx, point->y - cy);
        // The distance as a share of the radius: 90 pixels from the centre of the 360-wide wheel
        // is 0.5. Past the rim it stays 1, so a drag may leave the wheel.
        const double saturation = std::clamp(distance / colorWheel->width * 2, 0.0, 1.0);
        // The exact centre has no hue; it becomes a grey of the brightness the drag started with.
        if (saturation != 0)
            setShaderColor(FlxColor::fromHSB(hue, saturation, _storedColor.brightness()));
        else
            setShaderColor(greyOf(_storedColor.brightness()));
        updateColors();
    }
}

// Restores the selected part to its default, or all three parts of the lane in the whole-lane
// case. The lane and part selection stays as it is.
void NotesSubState::resetColors() {
    const bool wholeLane = (FlxG::keys && FlxG::keys->checkStatus(Key::SHIFT, FlxInputState::PRESSED)) ||
                           (FlxG::gamepads && FlxG::gamepads->anyJustPressed(Pad::LEFT_SHOULDER));
    if (wholeLane) {
        for (int part = 0; part < 3; ++part) {
            const FlxColor color = defaultColor(part);
            // Each part is shown here because updateColors at the end sends only the selected one
            // to the shaders.
            showOnLane(part, color);
            if (dataArray && curSelectedNote >= 0 && curSelectedNote < int(dataArray->size())) {
                auto& parts = (*dataArray)[std::size_t(curSelectedNote)];
                if (part < int(parts.size())) parts[std::size_t(part)] = color.value;
            }
        }
    }
    setShaderColor(defaultColor(curSelectedMode));
    playSound("cancelMenu", 0.6);
    updateColors();
}

// Lane and part stay selected; the notes are rebuilt and `dataArray` moves to the other skin's
// table.
void NotesSubState::switchSkin() {
    onPixel = !onPixel;
    spawnNotes();
    updateNotes(true);
    playSound("scrollMenu", 0.6);
}

// ---------------------------------------------------------------------------------------------
// Notes and colour display

void NotesSubState::spawnNotes() {
    // Points into the settings object, which must exist here and has to outlive the pointer. It is
    // set first because the lane count and the stored colour below come from it.
    dataArray = onPixel ? &ClientPrefs::data->arrowRGBPixel : &ClientPrefs::data->arrowRGB;
    // Built for the skin being edited, whatever stage the page was opened over.
    states::PlayState::stageUI = onPixel ? "pixel" : "normal";

    // Clearing a group just drops its members, so they are destroyed beforehand.
    for (const auto& note : modeNotes->members)
        if (note && note->alive) {
            note->kill();
            note->destroy();
        }
    for (const auto& note : myNotes->members)
        if (note && note->alive) {
            note->kill();
            note->destroy();
        }
    modeNotes->clear();
    myNotes->clear();

    // Null on the first call, from the constructor. Later the old sprite is taken out of the page
    // without leaving a gap, and then destroyed.
    if (skinNote) {
        remove(skinNote.get(), true);
        skinNote->destroy();
    }
    if (bigNote) {
        remove(bigNote.get(), true);
        bigNote->destroy();
    }

    // The toggle shows the other skin.
    skinNote = core::make<FlxSprite>(48, 24);
    showSheetFrame(*skinNote, onPixel ? "noteColorMenu/note" : "noteColorMenu/notePixel", onPixel ? 160 : 17,
                   0, 68);
    if (!onPixel) skinNote->antialiasing = false;
    add(skinNote);

    for (int i = 0; i < 3; ++i) {
        auto part = core::make<FlxSprite>(230 + 100 * i, 100);
        showSheetFrame(*part, onPixel ? "noteColorMenu/notePixel" : "noteColorMenu/note", onPixel ? 17 : 160,
                       i, 85);
        // The ID is the part number, which updateNotes and handlePointer compare with
        // `curSelectedMode`.
        part->ID = i;
        // showSheetFrame has just applied the smoothing setting, so this has to come after it to
        // keep pixel art sharp.
        if (onPixel) part->antialiasing = false;
        modeNotes->add(part);
    }

    // Emptied so that the palettes are set up anew for this skin, each one before the note of its
    // lane is built.
    Note::globalRgbShaders.clear();
    const int lanes = int(dataArray->size());
    for (int i = 0; i < lanes; ++i) {
        Note::initializeGlobalRGBShader(i);
        // Spreads the lanes over 480 pixels from x 150: with four, they stand at 150, 270, 390 and
        // 510.
        auto note = core::make<StrumNote>(150 + (480.0 / lanes) * i, 200, i, 0);
        note->useRGBShader = true;
        note->setGraphicSize(102);
        note->updateHitbox();
        note->ID = i;
        myNotes->add(note);
    }

    bigNote = core::make<Note>(0, 0, nullptr, false, true);
    bigNote->setPosition(250, 325);
    bigNote->setGraphicSize(250);
    bigNote->updateHitbox();
    pointBigNoteAtLane(curSelectedNote);
    // One animation per lane, named "note0", "note1" and so on, which updateNotes plays by lane
    // number. The pixel sheet uses frame `i + 4`, so lane 0 shows frame 4. Otherwise the added "0"
    // matches names where the colour is followed directly by a frame number that starts with 0.
    for (std::size_t i = 0; i < Note::colArray.size(); ++i) {
        const std::string name = "note" + std::to_string(i);
        if (onPixel)
            bigNote->animation()->add(name, {int(i) + 4}, 24, true);
        else
            bigNote->animation()->addByPrefix(name, Note::colArray[i] + "0", 24, true);
    }
    // Put straight above the lane notes, so a rebuild returns it to the same layer instead of
    // covering the colour controls.
    insert(indexOf(myNotes.get()) + 1, bigNote);

    _storedColor = getShaderColor();
    // Ends as "normal" for either skin, so code that runs later does not see this page's pixel
    // setting.
    states::PlayState::stageUI = "normal";
}

// Shows the current selection on the notes, then their colours through updateColors. Call it after
// changing the lane or the part.
void NotesSubState::updateNotes(bool instant) {
    for (const auto& note : modeNotes->members)
        if (note) note->set_alpha(note->ID == curSelectedMode ? 1 : 0.6);

    for (const auto& note : myNotes->members) {
        if (!note) continue;
        const bool selected = note->ID == curSelectedNote;
        const char* wanted = selected ? "confirm" : "pressed";
        note->set_alpha(selected ? 1 : 0.6);
        const auto& current = note->animation()->curAnim;
        // Starts an animation only when it differs from the current one, so the notes whose state
        // is unchanged do not jump back to their first frame.
        if (!current || current->name != wanted) note->playAnim(wanted, true);
        // Jumps to the last frame, for notes that have just been built.
        if (instant && note->animation()->curAnim) note->animation()->curAnim->finish();
    }
    if (bigNote) bigNote->animation()->play("note" + std::to_string(curSelectedNote), true);
    updateColors();
}

// `specific` moves just the wheel marker; the texts, the tint, the gradient bar and the notes show
// the stored entry regardless.
void NotesSubState::updateColors(std::optional<FlxColor> specific) {
    const FlxColor color = getShaderColor();
    const FlxColor wheelColor = specific ? *specific : color;

    alphabetR->set_text(std::to_string(color.red()));
    alphabetG->set_text(std::to_string(color.green()));
    alphabetB->set_text(std::to_string(color.blue()));
    alphabetHex->set_text(hexDigits(color));
    // After the text is set, since the tint goes on the letters that spell the new code.
    for (const auto& letter : alphabetHex->letters)
        letter->set_color(color);

    // Tinting with a grey darkens the wheel to the brightness of the colour, so it shows the
    // shades that can be picked.
    colorWheel->set_color(FlxColor::fromHSB(0, 0, color.brightness()));
    // The marker starts at the centre and stays there for black, which has no hue or saturation to
    // place it by.
    colorWheelSelector->setPosition(colorWheel->x + colorWheel->width * 0.5,
                                    colorWheel->y + colorWheel->height * 0.5);
    if (wheelColor.brightness() != 0) {
        // Hue runs clockwise from the top and saturation outwards, the reverse of dragColor. Hue
        // 90 at saturation 0.5 lands 90 pixels right of the centre of the 360-wide wheel.
        const double h = wheelColor.hue() * std::numbers::pi / 180;
        const double s = wheelColor.saturation();
        colorWheelSelector->x += std::sin(h) * colorWheel->width * 0.5 * s;
        colorWheelSelector->y -= std::cos(h) * colorWheel->height * 0.5 * s;
    }
    // The reverse of the gradient drag: brightness 0.75 puts the bar a quarter of the way down, at
    // y 290.
    colorGradientSelector->y = colorGradient->y + colorGradient->height * (1 - color.brightness());

    showOnLane(curSelectedMode, color);
}

// Parts 0, 1 and 2 go to the shader's r, g and b; any other number does nothing. The lane's note
// has its own reference, while the shared palette is what the big note draws from, so both are
// set. Either may be missing without stopping the other.
void NotesSubState::showOnLane(int part, FlxColor color) {
    StrumNote* note = curSelectedNote >= 0 && curSelectedNote < int(myNotes->members.size())
                          ? myNotes->members[std::size_t(curSelectedNote)].get()
                          : nullptr;
    shaders::RGBShaderReference* reference = note ? note->rgbShader.get() : nullptr;
    // A lane may have no shared palette; then only the note's own reference changes.
    const auto palette = getShader();
    switch (part) {
    case 0:
        if (reference) reference->set_r(color);
        if (palette) palette->set_r(color);
        break;
    case 1:
        if (reference) reference->set_g(color);
        if (palette) palette->set_g(color);
        break;
    case 2:
        if (reference) reference->set_b(color);
        if (palette) palette->set_b(color);
        break;
    default:
        break;
    }
}

} // namespace options

namespace {
using options::NotesSubState;
} // namespace

// Makes the page reachable by name at run time. The small wrappers stand in where a method has
// arguments that may be left out or needs a raw pointer, as a plain method pointer carries no
// defaults.
REFLECT(NotesSubState, "options.NotesSubState", backend::MusicBeatSubstate)
    .ctor<>()
    .field("onModeColumn", &NotesSubState::onModeColumn)
    .field("curSelectedMode", &NotesSubState::curSelectedMode)
    .field("curSelectedNote", &NotesSubState::curSelectedNote)
    .field("onPixel", &NotesSubState::onPixel)
    .property("dataArray",
              [](NotesSubState& s) {
                  // A view of the table as it stands; edits go through setShaderColor.
                  core::Value lanes = core::Value::array();
                  // Built anew at each read, one row per lane, so changing the returned array
                  // leaves the settings alone. Without a table it is empty.
                  if (s.dataArray)
                      for (const auto& parts : *s.dataArray) {
                          core::Value row = core::Value::array();
                          // Colours come out as signed numbers, so opaque ones are negative:
                          // 0xFFFFFFFF reads as -1.
                          for (std::int32_t c : parts)
                              row.push(core::Value(c));
                          lanes.push(row);
                      }
                  return lanes;
              })
    .field("hexTypeLine", &NotesSubState::hexTypeLine)
    .field("hexTypeNum", &NotesSubState::hexTypeNum)
    .field("hexTypeVisibleTimer", &NotesSubState::hexTypeVisibleTimer)
    .field("copyButton", &NotesSubState::copyButton)
    .field("pasteButton", &NotesSubState::pasteButton)
    .field("colorGradient", &NotesSubState::colorGradient)
    .field("colorGradientSelector", &NotesSubState::colorGradientSelector)
    .field("colorPalette", &NotesSubState::colorPalette)
    .field("colorWheel", &NotesSubState::colorWheel)
    .field("colorWheelSelector", &NotesSubState::colorWheelSelector)
    .field("alphabetR", &NotesSubState::alphabetR)
    .field("alphabetG", &NotesSubState::alphabetG)
    .field("alphabetB", &NotesSubState::alphabetB)
    .field("alphabetHex", &NotesSubState::alphabetHex)
    .field("modeBG", &NotesSubState::modeBG)
    .field("notesBG", &NotesSubState::notesBG)
    .field("controllerPointer", &NotesSubState::controllerPointer)
    .field("_lastControllerMode", &NotesSubState::_lastControllerMode)
    .field("tipTxt", &NotesSubState::tipTxt)
    .field("_storedColor", &NotesSubState::_storedColor)
    .field("holdingOnObj", &NotesSubState::holdingOnObj)
    .field("skinNote", &NotesSubState::skinNote)
    .field("modeNotes", &NotesSubState::modeNotes)
    .field("myNotes", &NotesSubState::myNotes)
    .field("bigNote", &NotesSubState::bigNote)
    .method("getShader", &NotesSubState::getShader)
    .method("getShaderColor", &NotesSubState::getShaderColor)
    .method("setShaderColor", &NotesSubState::setShaderColor)
    .method("updateTip", &NotesSubState::updateTip)
    .method("makeColorAlphabet",
            [](NotesSubState& s, core::Args a) {
                // Coordinates left out count as 0.
                return s.makeColorAlphabet(a.size() > 0 ? a[0].toFloat() : 0,
                                           a.size() > 1 ? a[1].toFloat() : 0);
            })
    .method("pointerOverlaps",
            [](NotesSubState& s, const core::Ref<flixel::FlxBasic>& target) {
                return s.pointerOverlaps(target.get());
            })
    .method("pointerX", &NotesSubState::pointerX)
    .method("pointerY", &NotesSubState::pointerY)
    .method("pointerFlxPoint", &NotesSubState::pointerFlxPoint)
    .method("changeSelectionMode",
            [](NotesSubState& s, core::Args a) {
                // Without an argument the change is 0, which keeps the part but still redraws and
                // plays the sound.
                s.changeSelectionMode(a.size() > 0 ? int(a[0].toInt()) : 0);
            })
    .method("changeSelectionNote",
            [](NotesSubState& s, core::Args a) {
                s.changeSelectionNote(a.size() > 0 ? int(a[0].toInt()) : 0);
            })
    .method("centerHexTypeLine", &NotesSubState::centerHexTypeLine)
    .method("spawnNotes", &NotesSubState::spawnNotes)
    .method("updateNotes",
            [](NotesSubState& s, core::Args a) { s.updateNotes(a.size() > 0 && a[0].truthy()); })
    .method("updateColors", [](NotesSubState& s, core::Args a) {
        // A missing or null colour means no override, so the wheel marker follows the stored
        // entry.
        if (a.size() > 0 && !a[0].isNull())
            s.updateColors(core::Convert<flixel::util::FlxColor>::from(a[0]));
        else
            s.updateColors();
    });
