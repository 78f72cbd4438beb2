/*
 * Runs the screen where the player tunes where the rating and combo digits sit, and how far notes
 * are delayed against the music. Each frame update() picks mouse and keyboard or gamepad, hands
 * input to the handler of the current mode, and only then looks at switching modes or leaving.
 * Both handlers write straight into the live preferences and then refresh what is drawn, through
 * repositionCombo() or updateNoteDelay(). A looping song drives beatHit(), whose dances, camera
 * bump and flying text let the player judge the delay by eye.
 */
#include "options/NoteOffsetState.hpp"

#include "backend/BaseStage.hpp"
#include "backend/ClientPrefs.hpp"
#include "backend/Conductor.hpp"
#include "backend/Controls.hpp"
#include "backend/CustomFadeTransition.hpp"
#include "backend/Paths.hpp"
#include "backend/QuarvCamera.hpp"
#include "objects/Alphabet.hpp"
#include "objects/Bar.hpp"
#include "objects/Character.hpp"
#include "options/OptionsState.hpp"
#include "states/stages/StageWeek1.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/display/shapes/FlxShapeCircle.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/gamepad/FlxGamepad.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxMath.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/math/FlxRandom.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxColor.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace options {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::math::FlxMath;
using flixel::text::FlxText;
using flixel::util::FlxColor;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

namespace {

// The eight combo inputs in the order they apply: which offset each moves and which way.
struct ComboInput {
    // Read while the keyboard and mouse are in use; `button` replaces it in controller mode, so
    // the two are not mixed in one frame.
    int key;
    int button;
    // Slot in comboOffset: 0 and 1 are the rating's x and y, 2 and 3 the digits' x and y.
    int index;
    // Up is +1 because repositionCombo() subtracts the vertical offsets: a larger value lifts the
    // object on screen.
    int sign;
};
constexpr ComboInput kComboInputs[] = {
    {Key::LEFT, Pad::DPAD_LEFT, 0, -1},
    {Key::RIGHT, Pad::DPAD_RIGHT, 0, 1},
    {Key::UP, Pad::DPAD_UP, 1, 1},
    {Key::DOWN, Pad::DPAD_DOWN, 1, -1},
    {Key::A, Pad::RIGHT_STICK_DIGITAL_LEFT, 2, -1},
    {Key::D, Pad::RIGHT_STICK_DIGITAL_RIGHT, 2, 1},
    {Key::W, Pad::RIGHT_STICK_DIGITAL_UP, 3, 1},
    {Key::S, Pad::RIGHT_STICK_DIGITAL_DOWN, 3, -1},
};

// Dereferences the preferences unchecked, so they must be loaded before this state is created. The
// reference is to the live data: a write through it takes effect at once.
backend::SaveVariables& prefs() {
    return *backend::ClientPrefs::data;
}

// A saved or scripted list may be short; the missing offsets read as 0 and are made on write.
int comboOffsetAt(std::size_t i) {
    const std::vector<int>& offsets = prefs().comboOffset;
    return i < offsets.size() ? offsets[i] : 0;
}
// Grows the stored list itself to four entries, keeping those it has: {5} becomes {5, 0, 0, 0}.
// Use it only when about to write; comboOffsetAt() reads without changing the list.
std::vector<int>& writableComboOffset() {
    std::vector<int>& offsets = prefs().comboOffset;
    if (offsets.size() < 4) offsets.resize(4, 0);
    return offsets;
}

// Halves go towards positive infinity, for negative values too: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

// This and the two helpers below answer false when there is no gamepad manager, so callers need no
// check of their own.
bool anyPadJustPressed(int button) {
    return FlxG::gamepads && FlxG::gamepads->anyJustPressed(button);
}
bool anyPadJustReleased(int button) {
    return FlxG::gamepads && FlxG::gamepads->anyJustReleased(button);
}
bool anyPadPressed(int button) {
    return FlxG::gamepads && FlxG::gamepads->anyPressed(button);
}

void showMouse(bool visible) {
    if (FlxG::mouse) FlxG::mouse->setVisible(visible);
}

// Scroll factor 0 pins the text to the screen whatever the camera's scroll. A field width of 0
// lets the text size itself; a full-width field is what makes centred alignment centre on the
// screen.
core::Ref<FlxText> hudText(double x, double y, double fieldWidth, int size) {
    auto text = core::make<FlxText>(x, y, fieldWidth, "", size);
    text->scrollFactor->set(0, 0);
    return text;
}

} // namespace

// The two points are made once here and overwritten at each grab, so a drag allocates nothing for
// them.
NoteOffsetState::NoteOffsetState()
    : startMousePos(core::make<flixel::math::FlxPoint>()),
      startComboOffset(core::make<flixel::math::FlxPoint>()) {}

NoteOffsetState::~NoteOffsetState() = default;

// Builds the scene in draw order: stage, characters, then HUD objects. The order also matters for
// the helpers called on the way, since they dereference members that must exist by then.
void NoteOffsetState::create() {
    camGame = core::Ref<flixel::FlxCamera>(initQuarvCamera());
    camHUD = core::make<flixel::FlxCamera>();
    camHUD->bgColor.setAlpha(0);
    // Passing false keeps this camera out of the default draw targets, so only objects given it
    // through setCameras() appear on it. Its clear background lets the game show through.
    FlxG::cameras->add(camHUD, false);
    camOther = core::make<flixel::FlxCamera>();
    camOther->bgColor.setAlpha(0);
    // Added last, so it draws above both the game and the HUD; the transition is given this camera
    // for that reason.
    FlxG::cameras->add(camOther, false);
    backend::CustomFadeTransition::nextCamera = camOther;
    FlxG::camera->scroll->set(120, 130);

    persistentUpdate = true;
    FlxG::sound->pause();

    backend::Paths::setCurrentLevel(stageDirectory);
    backend::BaseStage::add<states::stages::StageWeek1>();

    // Treats x and y as a base point and adds the character's own offset: a base y of 100 with a
    // second entry of 350 puts it at 450.
    auto placed = [](double x, double y, const std::string& name, bool isPlayer) {
        auto character = core::make<objects::Character>(x, y, name, isPlayer);
        character->set_x(character->x + character->positionArray.at(0).toFloat(0));
        character->set_y(character->y + character->positionArray.at(1).toFloat(0));
        return character;
    };
    // Made and added before boyfriend, so she is drawn behind him. The scroll factor just under 1
    // makes her move slightly less than the scene when the camera scrolls.
    gf = placed(400, 130, "gf", false);
    gf->scrollFactor->set(0.95, 0.95);
    boyfriend = placed(770, 100, "bf", true);
    add(gf);
    add(boyfriend);

    // Never added to the state, so it is not drawn. It serves as an anchor: repositionCombo()
    // measures the rating and the digits from its x.
    coolText = core::make<FlxText>(0, 0, 0, "", 32);
    coolText->screenCenter();
    coolText->set_x(FlxG::width * 0.35);

    const bool smooth = prefs().antialiasing;
    const flixel::FlxBasic::CameraList hud{camHUD};
    rating = core::make<FlxSprite>();
    if (auto graphic = backend::Paths::image("sick")) rating->loadGraphic(graphic);
    rating->setCameras(hud);
    rating->antialiasing = smooth;
    rating->setGraphicSize(std::floor(rating->width * 0.7));
    // Brings width and height in line with the scaled picture. Centring and the grab test in
    // updateComboMode() both use that size, so skipping this would misplace the box.
    rating->updateHitbox();
    add(rating);

    comboNums = core::make<flixel::group::FlxSpriteGroup>();
    comboNums->setCameras(hud);
    add(comboNums);
    // Three random digits stand in for a combo count, 43 pixels apart at 0, 43 and 86 inside the
    // group, so moving the group moves them together.
    for (int k = 0; k < 3; ++k) {
        const int digit = FlxG::random->int_(0, 9);
        auto num = core::make<FlxSprite>(43 * k, 0);
        if (auto graphic = backend::Paths::image("num" + std::to_string(digit))) num->loadGraphic(graphic);
        num->setCameras(hud);
        num->antialiasing = smooth;
        num->setGraphicSize(std::floor(num->width * 0.5));
        num->updateHitbox();
        comboNums->add(num);
    }

    dumbTexts = core::make<flixel::group::FlxTypedGroup<FlxText>>();
    dumbTexts->setCameras(hud);
    add(dumbTexts);
    createTexts();
    // Needs coolText, rating, comboNums and dumbTexts in place, and comes after createTexts() so
    // that the new lines get their first text.
    repositionCombo();

    beatText = core::make<objects::Alphabet>(0, 0, "Beat Hit!", true);
    beatText->setScale(0.6, 0.6);
    beatText->set_x(beatText->x + 260);
    beatText->set_alpha(0);
    beatText->acceleration->y = 250;
    beatText->set_visible(false);
    add(beatText);

    const std::string font = backend::Paths::font("vcr.ttf");
    timeTxt = hudText(0, 600, FlxG::width, 32);
    timeTxt->setFormat(font, 32, FlxColor::WHITE, flixel::text::FlxTextAlign::CENTER,
                       flixel::text::FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
    timeTxt->set_borderSize(2);
    timeTxt->set_visible(false);
    timeTxt->setCameras(hud);

    // Load the saved delay before calling updateNoteDelay(): that method writes barPercent back to
    // the preferences, so the other order would overwrite the player's value.
    barPercent = prefs().noteOffset;
    updateNoteDelay();

    // The state owns the bar and the bar keeps this callback. A strong reference here would form a
    // cycle and keep both alive; with the weak one, the callback yields a null value once the
    // state is gone.
    core::WeakRef<NoteOffsetState> self(this);
    timeBar = core::make<objects::Bar>(
        0, timeTxt->y + timeTxt->height / 3, "healthBar",
        [self]() -> core::Value {
            NoteOffsetState* state = self.get();
            return state ? core::Value(state->barPercent) : core::Value();
        },
        delayMin, delayMax);
    timeBar->scrollFactor->set(0, 0);
    timeBar->screenCenter(flixel::util::FlxAxes::X);
    timeBar->set_visible(false);
    timeBar->setCameras(hud);
    timeBar->leftBar->set_color(FlxColor(0xFF00FF00u));
    add(timeBar);
    add(timeTxt);

    auto strip = core::make<FlxSprite>();
    strip->makeGraphic(FlxG::width, 40, FlxColor::BLACK);
    strip->scrollFactor->set(0, 0);
    strip->set_alpha(0.6);
    strip->setCameras(hud);
    add(strip);

    changeModeText = hudText(0, 4, FlxG::width, 32);
    changeModeText->setFormat(font, 32, FlxColor::WHITE, flixel::text::FlxTextAlign::CENTER);
    changeModeText->setCameras(hud);
    add(changeModeText);

    using flixel::addons::display::shapes::FlxShapeCircle;
    // A radius of 20 makes the sprite 40 pixels wide, hence the offset of 20 on both axes below.
    controllerPointer =
        core::make<FlxShapeCircle>(0, 0, 20, flixel::addons::display::shapes::LineStyle{0}, FlxColor::WHITE);
    // The circle's middle is drawn at the sprite's position: that is the point it picks.
    controllerPointer->offset->set(20, 20);
    controllerPointer->screenCenter();
    controllerPointer->set_alpha(0.6);
    controllerPointer->setCameras(hud);
    add(controllerPointer);

    // Sets visibility on objects from all the sections above, so it has to wait until the pointer
    // and the mode text exist.
    updateMode();
    // Laid out for the keyboard on the first frame when that is what the player uses.
    _lastControllerMode = true;

    // Tempo of the song started next. At 128 beats a minute a beat lasts 60 / 128, about 0.47
    // seconds; another song needs its own value here or the beats drift from the music.
    backend::Conductor::bpm = 128;
    FlxG::sound->playMusic(backend::Paths::music("offsetSong"), 1, true);

    backend::MusicBeatState::create();
}

// Makes four empty lines; reloadTexts() fills them. With the gap added, their y positions are 48,
// 78, 132 and 162.
void NoteOffsetState::createTexts() {
    const std::string font = backend::Paths::font("vcr.ttf");
    for (int i = 0; i < 4; ++i) {
        auto text = hudText(10, 48 + i * 30, 0, 24);
        text->setFormat(font, 24, FlxColor::WHITE, flixel::text::FlxTextAlign::LEFT,
                        flixel::text::FlxTextBorderStyle::OUTLINE, FlxColor::BLACK);
        text->set_borderSize(2);
        dumbTexts->add(text);
        text->setCameras({camHUD});
        // A gap between the rating's pair of lines and the digits' pair.
        if (i > 1) text->set_y(text->y + 24);
    }
}

// Rewrites the lines from the saved offsets, for example "[-10, 25]" for the rating's x and y.
void NoteOffsetState::reloadTexts() {
    auto pair = [](std::size_t a, std::size_t b) {
        return "[" + std::to_string(comboOffsetAt(a)) + ", " + std::to_string(comboOffsetAt(b)) + "]";
    };
    const std::string lines[] = {"Rating Offset:", pair(0, 1), "Numbers Offset:", pair(2, 3)};
    // The group is open to scripts, so it may hold fewer or more than four lines, or empty slots.
    // Only lines that exist and have a text are touched.
    const std::size_t count = std::min(dumbTexts->members.size(), std::size(lines));
    for (std::size_t i = 0; i < count; ++i)
        if (const core::Ref<FlxText>& text = dumbTexts->members[i]) text->set_text(lines[i]);
}

// Computes both positions afresh from the anchor and the screen centre, so calling it repeatedly
// does not add up. With the anchor at 448 and an x offset of 10, the rating lands at 448 - 40 + 10
// = 418. Call it after each change to comboOffset.
void NoteOffsetState::repositionCombo() {
    rating->screenCenter();
    rating->set_x(coolText->x - 40 + comboOffsetAt(0));
    rating->set_y(rating->y - 60 - comboOffsetAt(1));

    comboNums->screenCenter();
    comboNums->set_x(coolText->x - 90 + comboOffsetAt(2));
    comboNums->set_y(comboNums->y + 80 - comboOffsetAt(3));
    reloadTexts();
}

// Derives everything visible from onComboMenu and the controller mode without changing either, so
// it must be called after one of them changes.
void NoteOffsetState::updateMode() {
    rating->set_visible(onComboMenu);
    comboNums->set_visible(onComboMenu);
    dumbTexts->visible = onComboMenu;

    timeBar->set_visible(!onComboMenu);
    timeTxt->set_visible(!onComboMenu);
    beatText->set_visible(!onComboMenu);

    backend::Controls* controls = get_controls();
    const bool pad = controls && controls->controllerMode;
    // Both pointers start hidden and only combo mode brings one back, as there is nothing to drag
    // in delay mode.
    controllerPointer->set_visible(false);
    showMouse(false);
    if (onComboMenu) {
        showMouse(!pad);
        controllerPointer->set_visible(pad);
    }

    const std::string mode = onComboMenu ? "Combo Offset" : "Note/Beat Delay";
    const std::string hint = pad ? "(Press Start to Switch)" : "(Press Accept to Switch)";
    // On a gamepad in combo mode this reads "< COMBO OFFSET (PRESS START TO SWITCH) >".
    changeModeText->set_text("< " + core::StringTools::toUpperCase(mode) + " " +
                             core::StringTools::toUpperCase(hint) + " >");
}

// Stores barPercent rounded to a whole number but leaves barPercent itself alone. That kept
// fraction matters while a key is held: at 60 frames a second each frame adds about 1.67, which
// rounding every time would distort.
void NoteOffsetState::updateNoteDelay() {
    prefs().noteOffset = roundHalfUp(barPercent);
    timeTxt->set_text("Current offset: " + std::to_string(static_cast<long long>(std::floor(barPercent))) +
                      " ms");
}

// Gives the active pointer's place in the HUD camera's coordinates, the same space the rating and
// digits are laid out in, so a drag can use either device alike.
void NoteOffsetState::pointerPosition(double& x, double& y) const {
    backend::Controls* controls = get_controls();
    if (controls && controls->controllerMode) {
        auto p = controllerPointer->getScreenPosition(nullptr, camHUD.get());
        x = p->x;
        y = p->y;
        return;
    }
    FlxG::mouse->screenPosition(camHUD.get(), x, y);
}

void NoteOffsetState::update(float elapsed) {
    backend::Controls* controls = get_controls();
    const bool held = FlxG::keys->pressed->check(Key::SHIFT) || anyPadPressed(Pad::LEFT_SHOULDER);
    // In combo mode this is pixels per press, 1 or 10. In delay mode it multiplies the speed of a
    // held key, 1 or 3, and does not affect single presses.
    const int step = held ? (onComboMenu ? 10 : 3) : 1;

    if (controls) {
        // A gamepad press wins over a click in the same frame. A keyboard key alone does not leave
        // controller mode here; a mouse click does.
        if (anyPadJustPressed(Pad::ANY))
            controls->controllerMode = true;
        else if (FlxG::mouse->justPressed())
            controls->controllerMode = false;

        if (controls->controllerMode != _lastControllerMode) {
            showMouse(!controls->controllerMode);
            controllerPointer->set_visible(controls->controllerMode);
            if (controls->controllerMode) {
                double mx = 0, my = 0;
                FlxG::mouse->screenPosition(camHUD.get(), mx, my);
                // The circle takes over where the mouse was, so changing device does not make the
                // pointer jump.
                controllerPointer->setPosition(mx, my);
            }
            // Comes after the two visibility calls because it has the last word: in delay mode it
            // hides both pointers again.
            updateMode();
            _lastControllerMode = controls->controllerMode;
        }

        if (onComboMenu)
            updateComboMode(elapsed, step);
        else
            updateDelayMode(elapsed, step);

        // Checked after the mode's handler, so the press that switches modes is still handled by
        // the old mode and the new one starts next frame. On a gamepad only START switches, since
        // accept is used there to grab objects.
        if ((!controls->controllerMode && controls->ACCEPT()) ||
            (controls->controllerMode && anyPadJustPressed(Pad::START))) {
            onComboMenu = !onComboMenu;
            updateMode();
        }

        if (controls->BACK()) leave();
    }

    // Taken from the music's own clock rather than summed from elapsed, so it cannot drift, and
    // set before the base update so that it works with this frame's time.
    if (FlxG::sound->music) backend::Conductor::songPosition = FlxG::sound->music->get_time();
    backend::MusicBeatState::update(elapsed);
}

// Handles stepping by key, dragging and reset, in that order. It dereferences the controls, so
// call it only when they exist, as update() does.
void NoteOffsetState::updateComboMode(float elapsed, int step) {
    backend::Controls& controls = *get_controls();

    if (FlxG::keys->justPressed->ANY() || anyPadJustPressed(Pad::ANY)) {
        // Presses are collected first and applied together, so several at once cost one
        // repositioning. Left and up with a step of 10 take 10 from slot 0 and add 10 to slot 1.
        bool pressed[std::size(kComboInputs)] = {};
        bool any = false;
        for (std::size_t i = 0; i < std::size(kComboInputs); ++i) {
            const ComboInput& input = kComboInputs[i];
            pressed[i] = controls.controllerMode ? anyPadJustPressed(input.button)
                                                 : FlxG::keys->justPressed->check(input.key);
            any = any || pressed[i];
        }
        if (any) {
            std::vector<int>& offsets = writableComboOffset();
            for (std::size_t i = 0; i < std::size(kComboInputs); ++i)
                if (pressed[i]) offsets[kComboInputs[i].index] += kComboInputs[i].sign * step;
            repositionCombo();
        }
    }

    double stickX = 0, stickY = 0;
    bool stickMoved = false, padGrab = false, padRelease = false;
    if (controls.controllerMode) {
        using flixel::input::gamepad::FlxGamepadInputID::LEFT_ANALOG_STICK;
        // The manager's own list: walking it makes no copy each frame.
        for (const auto& pad : FlxG::gamepads->list) {
            if (!pad) continue;
            // The first gamepad with its stick off centre steers the pointer; the others are
            // ignored for this frame.
            stickX = pad->getXAxis(LEFT_ANALOG_STICK);
            stickY = pad->getYAxis(LEFT_ANALOG_STICK);
            if (stickX != 0 || stickY != 0) {
                stickMoved = true;
                break;
            }
        }
        // Full tilt covers 1000 pixels a second whatever the frame rate, about 16.7 in a frame of
        // 1/60 second. The bounds keep the picking point on screen.
        controllerPointer->set_x(
            FlxMath::bound(controllerPointer->x + stickX * 1000 * elapsed, 0, FlxG::width));
        controllerPointer->set_y(
            FlxMath::bound(controllerPointer->y + stickY * 1000 * elapsed, 0, FlxG::height));
        // START is bound to accept too; on a pad it switches the mode and must not grab.
        padGrab = !anyPadJustPressed(Pad::START) && controls.ACCEPT();
        padRelease = !anyPadJustReleased(Pad::START) && controls.justReleased("accept");
    }

    if (FlxG::mouse->justPressed() || padGrab) {
        // Cleared before the test, so a press outside both boxes holds nothing. Empty means no
        // drag, true the digits, false the rating.
        holdingObjectType.reset();
        double px = 0, py = 0;
        pointerPosition(px, py);
        startMousePos->set(px, py);
        // Sizes through the getters: the digits' group box as the digits stand now.
        auto inside = [&](const FlxSprite& object) {
            const double dx = px - object.x, dy = py - object.y;
            return dx >= 0 && dx <= object.get_width() && dy >= 0 && dy <= object.get_height();
        };
        // The digits first: where the two boxes overlap, the digits are taken.
        if (inside(*comboNums)) {
            holdingObjectType = true;
            // The offset at the moment of the grab. Together with startMousePos it is the fixed
            // base for the whole drag.
            startComboOffset->set(comboOffsetAt(2), comboOffsetAt(3));
        } else if (inside(*rating)) {
            holdingObjectType = false;
            startComboOffset->set(comboOffsetAt(0), comboOffsetAt(1));
        }
    }
    if (FlxG::mouse->justReleased() || padRelease) holdingObjectType.reset();

    if (holdingObjectType && (FlxG::mouse->justMoved() || stickMoved)) {
        double px = 0, py = 0;
        pointerPosition(px, py);
        // First slot of the held pair: 2 for the digits, 0 for the rating.
        const std::size_t k = *holdingObjectType ? 2 : 0;
        std::vector<int>& offsets = writableComboOffset();
        // Measured from the grab rather than from the last frame, so rounding errors do not pile
        // up. Grabbed at x 100 with offset 5 and dragged to 112, it becomes 12 + 5 = 17.
        offsets[k] = roundHalfUp(px - startMousePos->x + startComboOffset->x);
        // Screen y grows downwards while the offset grows upwards, hence the minus signs. Grabbed
        // at y 300 with offset 20 and dragged up to 280: 280 - 300 - 20 = -40, stored as 40.
        offsets[k + 1] = -roundHalfUp(py - startMousePos->y - startComboOffset->y);
        repositionCombo();
    }

    if (controls.RESET()) {
        for (int& offset : writableComboOffset())
            offset = 0;
        repositionCombo();
    }
}

// A tap moves the delay by 1 ms; holding for more than half a second makes it glide. Both paths
// clamp to delayMin and delayMax before storing. Like the combo handler, it needs the controls to
// exist.
void NoteOffsetState::updateDelayMode(float elapsed, int step) {
    backend::Controls& controls = *get_controls();
    // A single press steps from the stored whole number, not from the fraction a hold left.
    if (controls.UI_LEFT_P()) {
        // If a hold ended at 20.4, the stored value is 20 and this tap gives exactly 19.
        barPercent = FlxMath::bound(prefs().noteOffset - 1, delayMin, delayMax);
        updateNoteDelay();
    } else if (controls.UI_RIGHT_P()) {
        barPercent = FlxMath::bound(prefs().noteOffset + 1, delayMin, delayMax);
        updateNoteDelay();
    }

    int direction = 1;
    if (controls.UI_LEFT() || controls.UI_RIGHT()) {
        holdTime += elapsed;
        // With both directions held, left wins.
        if (controls.UI_LEFT()) direction = -1;
    }
    // Letting go of either direction restarts the half-second wait, even if the other is still
    // down.
    if (controls.UI_LEFT_R() || controls.UI_RIGHT_R()) holdTime = 0;

    if (holdTime > 0.5) {
        // Scaled by elapsed, so the speed is 100 ms per second, or 300 with the modifier: 5 ms in
        // a frame of 1/60 second.
        barPercent = FlxMath::bound(barPercent + step * 100 * elapsed * direction, delayMin, delayMax);
        updateNoteDelay();
    }

    if (controls.RESET()) {
        // Without this, a direction still held would pull the value away from 0 in the same way on
        // the next frame; now it has to be held for another half second.
        holdTime = 0;
        barPercent = 0;
        updateNoteDelay();
    }
}

// Stops the running tweens, then names the fade's camera before asking for the switch, so that it
// is in place when the transition begins. The music depends on where the options were opened from.
void NoteOffsetState::leave() {
    if (zoomTween) zoomTween->cancel();
    if (beatTween) beatTween->cancel();
    persistentUpdate = false;
    backend::CustomFadeTransition::nextCamera = camOther;
    backend::MusicBeatState::switchState(core::make<OptionsState>());
    if (OptionsState::onPlayState) {
        const std::string& pauseMusic = prefs().pauseMusic;
        // "None" mutes the current track instead of replacing it, so the music object stays in
        // place at volume 0.
        if (pauseMusic != "None")
            FlxG::sound->playMusic(backend::Paths::music(backend::Paths::formatToSongPath(pauseMusic)), 1,
                                   true);
        else if (FlxG::sound->music)
            FlxG::sound->music->set_volume(0);
    } else {
        FlxG::sound->playMusic(backend::Paths::music("jumblyMenu"), 1, true);
    }
    showMouse(false);
}

void NoteOffsetState::beatHit() {
    backend::MusicBeatState::beatHit();
    // Ignores a repeat of the same beat, which would otherwise restart the dances and the tweens.
    if (lastBeatHit == curBeat) return;

    if (curBeat % 2 == 0) {
        boyfriend->dance();
        gf->dance();
    }

    // True on beats 2, 6, 10 and so on. The dance test above is true on these as well, so the bump
    // always comes with a dance.
    if (curBeat % 4 == 2) {
        using flixel::tweens::FlxEase;
        using flixel::tweens::FlxTween;
        // The state holds the tweens and the tweens hold these callbacks, so a strong reference
        // would tie them in a cycle.
        core::WeakRef<NoteOffsetState> self(this);

        FlxG::camera->setZoom(1.15);
        // A tween still running would fight the new one over the zoom. At the normal tempo the
        // bumps are about 1.9 seconds apart and the one-second tween has already ended and cleared
        // its pointer.
        if (zoomTween) zoomTween->cancel();
        flixel::tweens::TweenOptions zoomOptions;
        zoomOptions.ease = &FlxEase::circOut;
        zoomOptions.onComplete = [self](FlxTween&) {
            if (NoteOffsetState* state = self.get()) state->zoomTween = nullptr;
        };
        zoomTween = FlxTween::tween(core::Value(core::Ref<flixel::FlxCamera>(FlxG::camera)),
                                    core::Value::object({{"zoom", 1}}), 1, zoomOptions);

        beatText->set_alpha(1);
        beatText->set_y(320);
        // Works with the downward acceleration of 250 set in create(): the text rises about 45
        // pixels in 0.6 seconds, then starts to fall while it fades. Speed and height are reset on
        // each bump, as they carry on after the fade.
        beatText->velocity->y = -150;
        if (beatTween) beatTween->cancel();
        flixel::tweens::TweenOptions fadeOptions;
        fadeOptions.ease = &FlxEase::sineIn;
        fadeOptions.onComplete = [self](FlxTween&) {
            if (NoteOffsetState* state = self.get()) state->beatTween = nullptr;
        };
        beatTween =
            FlxTween::tween(core::Value(beatText), core::Value::object({{"alpha", 0}}), 1, fadeOptions);
    }

    lastBeatHit = curBeat;
}

} // namespace options

using options::NoteOffsetState;

// Registers the members under the names by which they are looked up at run time. The strings are
// separate from the C++ names, so renaming a member must leave its string as it is.
REFLECT(NoteOffsetState, "options.NoteOffsetState", backend::MusicBeatState)
    .ctor<>()
    .field("stageDirectory", &NoteOffsetState::stageDirectory)
    .field("boyfriend", &NoteOffsetState::boyfriend)
    .field("gf", &NoteOffsetState::gf)
    .field("camHUD", &NoteOffsetState::camHUD)
    .field("camGame", &NoteOffsetState::camGame)
    .field("camOther", &NoteOffsetState::camOther)
    .field("coolText", &NoteOffsetState::coolText)
    .field("rating", &NoteOffsetState::rating)
    .field("comboNums", &NoteOffsetState::comboNums)
    .field("dumbTexts", &NoteOffsetState::dumbTexts)
    .field("barPercent", &NoteOffsetState::barPercent)
    .field("delayMin", &NoteOffsetState::delayMin)
    .field("delayMax", &NoteOffsetState::delayMax)
    .field("timeBar", &NoteOffsetState::timeBar)
    .field("timeTxt", &NoteOffsetState::timeTxt)
    .field("beatText", &NoteOffsetState::beatText)
    .field("beatTween", &NoteOffsetState::beatTween)
    .field("changeModeText", &NoteOffsetState::changeModeText)
    .field("controllerPointer", &NoteOffsetState::controllerPointer)
    .field("_lastControllerMode", &NoteOffsetState::_lastControllerMode)
    .field("holdTime", &NoteOffsetState::holdTime)
    .field("onComboMenu", &NoteOffsetState::onComboMenu)
    .property(
        "holdingObjectType",
        [](NoteOffsetState& s) {
            // Maps the three states of the optional to null, true and false, which a plain field
            // could not express.
            return s.holdingObjectType ? core::Value(*s.holdingObjectType) : core::Value();
        },
        [](NoteOffsetState& s, const core::Value& v) {
            // Only null releases the held object; any other value is reduced to true or false and
            // so selects the digits or the rating.
            s.holdingObjectType = v.isNull() ? std::nullopt : std::optional<bool>(v.truthy());
        })
    .field("startMousePos", &NoteOffsetState::startMousePos)
    .field("startComboOffset", &NoteOffsetState::startComboOffset)
    .field("zoomTween", &NoteOffsetState::zoomTween)
    .field("lastBeatHit", &NoteOffsetState::lastBeatHit)
    .method("createTexts", &NoteOffsetState::createTexts)
    .method("reloadTexts", &NoteOffsetState::reloadTexts)
    .method("repositionCombo", &NoteOffsetState::repositionCombo)
    .method("updateMode", &NoteOffsetState::updateMode)
    .method("updateNoteDelay", &NoteOffsetState::updateNoteDelay);
