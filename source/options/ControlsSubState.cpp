/*
 * Lists the game's actions with two bindings each and lets the player change them for keyboard or
 * gamepad. createTexts turns the rows in options into sprites for the current device, updateText
 * and updateAlt move the selection, and update() passes input to browse() or, while binding is
 * set, to rebind(). Changes go straight into the ClientPrefs maps, and the shown names are read
 * back from there. The groups are tied together by position: curSelected * 2 + column is the index
 * of a binding in both grpBinds and grpBlacks.
 */
#include "options/ControlsSubState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/InputFormatter.hpp"
#include "backend/Paths.hpp"
#include "objects/Alphabet.hpp"
#include "objects/AttachedSprite.hpp"
#include "options/BindingOverlay.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/display/FlxBackdrop.hpp"
#include "flixel/addons/display/FlxGridOverlay.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/input/gamepad/FlxGamepadInputID.hpp"
#include "flixel/input/gamepad/FlxGamepadManager.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <cmath>

namespace options {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;
using objects::Alphabet;
using objects::AttachedSprite;
namespace Key = flixel::input::keyboard::FlxKey;
namespace Pad = flixel::input::gamepad::FlxGamepadInputID;

// Both the label and the mark of the reset row: createTexts and browse recognise that row by
// comparing its label with this text. The constructor copies it into the row, so a different text
// has to be set before the page is made.
std::string ControlsSubState::defaultKey = "Reset to Default Keys";

namespace {

void playSound(const std::string& key) {
    if (FlxG::sound) FlxG::sound->play(backend::Paths::sound(key));
}

// Smoothing counts as on while no preferences are loaded.
bool antialiasingPref() {
    return !backend::ClientPrefs::data || backend::ClientPrefs::data->antialiasing;
}

bool keyIs(flixel::input::keyboard::FlxKeyList* list, int code) {
    return list && list->check(code);
}
bool justPressed(int key) {
    return FlxG::keys && keyIs(FlxG::keys->justPressed.get(), key);
}
bool held(int key) {
    return FlxG::keys && keyIs(FlxG::keys->pressed.get(), key);
}
bool padJustPressed(int id) {
    return FlxG::gamepads && FlxG::gamepads->anyJustPressed(id);
}
bool padHeld(int id) {
    return FlxG::gamepads && FlxG::gamepads->anyPressed(id);
}
bool padJustReleased(int id) {
    return FlxG::gamepads && FlxG::gamepads->anyJustReleased(id);
}

core::Value row(std::initializer_list<core::Value> items) {
    return core::Value::array(items);
}

// The page's own rows, in screen order; the constructor appends two spacers and the reset row.
core::Value builtInRows() {
    // The length of a row gives its kind: one item is a gap, two a heading, four a binding with
    // its label, action name and the name shown while rebinding. The leading flag says whether the
    // row also appears in gamepad mode; rows with false are for the keyboard only.
    return core::Value::array({
        row({true, "NOTES"}),
        row({true, "Left", "note_left", "Note Left"}),
        row({true, "Down", "note_down", "Note Down"}),
        row({true, "Up", "note_up", "Note Up"}),
        row({true, "Right", "note_right", "Note Right"}),
        row({true}),
        row({true, "UI"}),
        row({true, "Left", "ui_left", "UI Left"}),
        row({true, "Down", "ui_down", "UI Down"}),
        row({true, "Up", "ui_up", "UI Up"}),
        row({true, "Right", "ui_right", "UI Right"}),
        row({true}),
        row({true, "Reset", "reset", "Reset"}),
        row({true, "Accept", "accept", "Accept"}),
        row({true, "Back", "back", "Back"}),
        row({true, "Pause", "pause", "Pause"}),
        row({false, "FreePlay", "freeplay", "Freeplay"}),
        row({false, "Credits", "credits", "Credits"}),
        row({false, "Mod menu", "mods", "Mod menu"}),
        row({false}),
        row({false, "VOLUME"}),
        row({false, "Mute", "volume_mute", "Volume Mute"}),
        row({false, "Up", "volume_up", "Volume Up"}),
        row({false, "Down", "volume_down", "Volume Down"}),
        row({false}),
        row({false, "DEBUG"}),
        row({false, "Key 1", "debug_1", "Debug Key #1"}),
        row({false, "Key 2", "debug_2", "Debug Key #2"}),
    });
}

// A sprite-font text that glides into its row of the list.
void makeListItem(Alphabet& text, int targetY) {
    text.isMenuItem = true;
    // Keeps x fixed, so that labels and both binding columns move only up and down.
    text.changeX = false;
    text.distancePerItem->y = 60;
    text.targetY = targetY;
}

template <class Group> void destroyAndClear(Group& group) {
    // clear() only empties the group, so the members are destroyed first. Emptying it after the
    // loop also keeps the list unchanged while it is walked.
    group.forEachAlive([](auto* member) { member->destroy(); });
    group.clear();
}

// Room for column n of a list: a missing first entry is held by NONE until clearInvalidKeys.
void putAt(core::SharedList<int>& list, int n, int code) {
    // Three cases: an empty list with n = 1 and code 65 becomes [-1, 65], [70] with n = 1 becomes
    // [70, 65], and [70, 71] with n = 0 becomes [65, 71].
    while (static_cast<int>(list.size()) < n)
        list.push_back(-1);
    if (static_cast<int>(list.size()) == n)
        list.push_back(code);
    else
        list.set(n, code);
}

} // namespace

ControlsSubState::ControlsSubState() : options(builtInRows()) {
    // Two gaps set the reset row apart from the bindings. It has to stay the last selectable row,
    // because bindings are paired with labels by counting.
    options.push(row({true}));
    options.push(row({true}));
    options.push(row({true, defaultKey}));

    bg = core::make<FlxSprite>();
    if (auto graphic = backend::Paths::image("menuDesat")) bg->loadGraphic(graphic);
    bg->set_color(keyboardColor);
    bg->antialiasing = antialiasingPref();
    bg->screenCenter();
    add(bg);

    // A 160 px tile of 80 px squares repeated over the screen. At 40 px per second it has moved by
    // a whole tile after 4 seconds.
    auto grid = core::make<flixel::addons::display::FlxBackdrop>(
        flixel::graphics::FlxGraphic::fromBitmapData(flixel::addons::display::FlxGridOverlay::createGrid(
            80, 80, 160, 160, true, FlxColor(0x33FFFFFFu), FlxColor(0x0u))));
    grid->velocity->set(40, 40);
    grid->set_alpha(0);
    flixel::tweens::TweenOptions fadeIn;
    fadeIn.ease = flixel::tweens::FlxEase::quadOut;
    flixel::tweens::FlxTween::tween(core::Value(grid), core::Value::object({{"alpha", 1}}), 0.5, fadeIn);
    add(grid);

    grpDisplay = core::make<flixel::group::FlxTypedGroup<Alphabet>>();
    add(grpDisplay);
    grpOptions = core::make<flixel::group::FlxTypedGroup<Alphabet>>();
    add(grpOptions);
    grpBlacks = core::make<flixel::group::FlxTypedGroup<AttachedSprite>>();
    add(grpBlacks);

    selectSpr = core::make<AttachedSprite>();
    selectSpr->makeGraphic(250, 78, FlxColor::WHITE);
    // The highlight follows a black box but keeps its own 0.75 alpha. It is added after the boxes
    // and before the binding texts, so it covers the box and leaves the name readable.
    selectSpr->copyAlpha = false;
    selectSpr->set_alpha(0.75);
    add(selectSpr);

    grpBinds = core::make<flixel::group::FlxTypedGroup<Alphabet>>();
    add(grpBinds);

    controllerSpr = core::make<FlxSprite>(50, 40);
    // The picture is cut into 82 x 60 frames: frame 0 stands for the keyboard, frame 1 for the
    // gamepad.
    if (auto graphic = backend::Paths::image("controllertype"))
        controllerSpr->loadGraphic(graphic, true, 82, 60);
    controllerSpr->antialiasing = antialiasingPref();
    controllerSpr->animation()->add("keyboard", {0}, 1, false);
    controllerSpr->animation()->add("gamepad", {1}, 1, false);
    add(controllerSpr);

    auto ctrl = core::make<Alphabet>(60, 90, "CTRL", false);
    ctrl->set_alignment(objects::Alignment::CENTERED);
    ctrl->setScale(0.4);
    add(ctrl);

    // Comes last, since it fills the groups and ends in updateAlt, which needs selectSpr.
    createTexts();
}

ControlsSubState::~ControlsSubState() = default;

// ---- rows ------------------------------------------------------------------------------------

void ControlsSubState::createTexts() {
    // Rebuilds the whole list for the current device. curOptions and curOptionsValid run in
    // parallel: for each selectable row one holds its index in options, the other its place on
    // screen. In gamepad mode the twelve keyboard rows drop out, so the reset row has index 30 but
    // place 18; in keyboard mode both are 30.
    curOptions.clear();
    curOptionsValid.clear();
    destroyAndClear(*grpDisplay);
    destroyAndClear(*grpBlacks);
    destroyAndClear(*grpOptions);
    destroyAndClear(*grpBinds);

    objects::AlphaCharacter::AtlasScope sharedAtlas;
    int myID = 0;
    const int count = options.length();
    for (int i = 0; i < count; ++i) {
        const core::Value option = options.at(i);
        // Skipped before myID is raised, so a hidden row leaves no hole, while a gap row below
        // gets no text but still uses up a place.
        if (!option.at(0).truthy() && !onKeyboardMode) continue;
        if (option.length() > 1) {
            // Headings and the reset row are both centred. Only the heading stays out of
            // curOptions, which is what makes the selection pass over it.
            const bool isCentered = option.length() < 3;
            const std::string label = option.at(1).toString();
            const bool isDefaultKey = label == defaultKey;
            const bool isDisplayKey = isCentered && !isDefaultKey;

            auto text = core::make<Alphabet>(200, 300, label, !isDisplayKey);
            makeListItem(*text, myID);
            if (isDisplayKey) {
                grpDisplay->add(text);
            } else {
                grpOptions->add(text);
                curOptions.push_back(i);
                curOptionsValid.push_back(myID);
            }
            text->ID = myID;
            lastID = myID;

            if (isCentered)
                addCenteredText(text, option, myID);
            else
                addKeyText(text, option, myID);

            // Snaps to the row's place first and then drops two screen heights, so the text glides
            // in from below. The other way round the snap would undo the drop.
            text->snapToPosition();
            text->set_y(text->y + FlxG::height * 2);
        }
        myID++;
    }
    // A move of 0 keeps curSelected and sets distances, alphas and the highlight for the new
    // sprites.
    updateText();
}

void ControlsSubState::addCenteredText(const core::Ref<Alphabet>& text, const core::Value&, int) {
    // A 400 px text in a 1280 px game gets x = 440.
    text->set_x((FlxG::width - text->get_width()) * 0.5);
    text->set_y(text->y - 55);
    // The text settles at startPosition, so it is raised together with y; moving y alone would
    // last only until the text glided back.
    text->startPosition->y -= 55;
}

std::string ControlsSubState::bindName(const std::string& action, int n) const {
    const backend::BindMap& binds =
        onKeyboardMode ? backend::ClientPrefs::keyBinds : backend::ClientPrefs::gamepadBinds;
    // An unknown action gives an empty list, and a missing column gives -1, which is shown as the
    // name for no key.
    const core::SharedList<int> list = binds.getOr(action, {});
    const int code = n < static_cast<int>(list.size()) ? list.at(n) : -1;
    return onKeyboardMode ? backend::InputFormatter::getKeyName(code)
                          : backend::InputFormatter::getGamepadName(code);
}

void ControlsSubState::addKeyText(const core::Ref<Alphabet>& text, const core::Value& option, int) {
    const std::string action = option.at(2).toString();
    for (int n = 0; n < 2; ++n) {
        // The columns start at 350 and 650, which puts the binding texts at 560 and 860. The boxes
        // use the column start as a distance from their label, which they follow.
        const int textX = 350 + n * 300;

        auto attach = core::make<Alphabet>(textX + 210, 248, bindName(action, n), false);
        makeListItem(*attach, text->targetY);
        // Read before the add below, so both columns of a row get the same number: lengths 4 and 5
        // both give 2. That number is the label's position in grpOptions, which holds as long as
        // no selectable row without bindings comes before one with them.
        attach->ID = grpBinds->length() / 2;
        attach->snapToPosition();
        attach->set_y(attach->y + FlxG::height * 2);
        grpBinds->add(attach);

        playstationCheck(attach);
        // Keeps a name within 230 px of the 250 px box: a width of 460 gives 0.5, short names stay
        // at 1. An empty text is skipped to avoid dividing by zero. The glyph check runs first
        // because it can change the size.
        if (attach->get_width() > 0) attach->set_scaleX(std::min(1.0, 230 / attach->get_width()));

        auto black = core::make<AttachedSprite>();
        black->makeGraphic(250, 78, FlxColor(0xFF000000u));
        black->alphaMult = 0.4;
        black->sprTracker = text;
        black->yAdd = -6;
        black->xAdd = textX;
        grpBlacks->add(black);
    }
}

void ControlsSubState::playstationCheck(const core::Ref<Alphabet>& alpha) {
    // In keyboard mode a bracket is an ordinary key and keeps its letter.
    if (onKeyboardMode || !alpha) return;
    BindingOverlay::playstationGlyph(*alpha);
}

void ControlsSubState::updateText(int move) {
    const int n = static_cast<int>(curOptions.size());
    // The selection wraps at both ends. A move of 0 only refreshes the list.
    if (move != 0 && n > 0) {
        curSelected += move;
        if (curSelected < 0)
            curSelected = n - 1;
        else if (curSelected >= n)
            curSelected = 0;
    }

    // num is the selected row's place on screen, and addNum stops the list from scrolling past its
    // ends. Up to place 3 the sum num + addNum stays 3, so the list stands still and only the
    // highlight moves. At place 30 with lastID 30, addNum is 26 - 30 = -4, so the list rests as if
    // place 26 were selected and the last row sits 4 below it. In between, addNum is 0 and the
    // list follows the selection.
    const int num = n > 0 ? curOptionsValid[curSelected] : 0;
    int addNum = 0;
    if (num < 3)
        addNum = 3 - num;
    else if (num > lastID - 4)
        addNum = (lastID - 4) - num;

    grpDisplay->forEachAlive([&](Alphabet* item) { item->targetY = item->ID - num - addNum; });
    grpOptions->forEachAlive([&](Alphabet* item) {
        item->targetY = item->ID - num - addNum;
        item->set_alpha(item->ID == num ? 1 : 0.6);
    });
    // Runs after the labels are done, because each binding text copies the distance and alpha of
    // its label. ID is that label's position in grpOptions.
    grpBinds->forEachAlive([&](Alphabet* item) {
        if (item->ID < 0 || item->ID >= grpOptions->length()) return;
        const auto& parent = grpOptions->members[static_cast<std::size_t>(item->ID)];
        if (!parent) return;
        item->targetY = parent->targetY;
        item->set_alpha(parent->get_alpha());
    });

    updateAlt();
    playSound("scrollMenu");
}

void ControlsSubState::updateAlt(bool doSwap) {
    if (doSwap) {
        curAlt = !curAlt;
        playSound("scrollMenu");
    }
    // Row 3 with the second column gives index 7. The reset row has no boxes, so its index lies
    // past the end of grpBlacks and the highlight is hidden.
    const int selected = curSelected * 2 + (curAlt ? 1 : 0);
    selectSpr->sprTracker = selected < grpBlacks->length()
                                ? core::Ref<FlxSprite>(grpBlacks->members[static_cast<std::size_t>(selected)])
                                : nullptr;
    selectSpr->set_visible(selectSpr->sprTracker != nullptr);
}

void ControlsSubState::updateBind(int num, const std::string& text) {
    // An index without a binding text is ignored.
    if (num < 0 || num >= grpBinds->length()) return;
    const core::Ref<Alphabet> bind = grpBinds->members[static_cast<std::size_t>(num)];
    if (!bind) return;
    // Built where the old text rests, so the new one settles in the same row.
    auto attach = core::make<Alphabet>(bind->startPosition->x, bind->startPosition->y, text, false);
    makeListItem(*attach, bind->targetY);
    attach->ID = bind->ID;
    // Takes over the present position as well, so a text changed while still gliding does not
    // jump.
    attach->set_x(bind->x);
    attach->set_y(bind->y);

    playstationCheck(attach);
    if (attach->get_width() > 0) attach->set_scaleX(std::min(1.0, 230 / attach->get_width()));

    bind->kill();
    // Taken out and put back at the same index, since the pairing of rows and columns depends on
    // the order in grpBinds. The local handle keeps the old text alive until destroy() at the end.
    grpBinds->remove(bind, true);
    grpBinds->insert(num, attach);
    bind->destroy();
}

// ---- frame update ----------------------------------------------------------------------------

void ControlsSubState::update(float elapsed) {
    // While this time runs down, sprites still move but no input is read.
    if (timeForMoving > 0) {
        timeForMoving = std::max(0.0, timeForMoving - elapsed);
        MusicBeatSubstate::update(elapsed);
        return;
    }

    // One frame runs either browse() or rebind(), never both. An ENTER that has just been bound
    // therefore does not open the overlay again, and ESCAPE closes the page only when no key is
    // awaited.
    if (!binding) {
        if (justPressed(Key::ESCAPE) || padJustPressed(Pad::B)) {
            close();
            return;
        }
        browse();
    } else {
        rebind(elapsed);
    }
    MusicBeatSubstate::update(elapsed);
}

core::Value ControlsSubState::selectedRow() const {
    // Gives a null value when the selection points at no row, which browse() checks before it
    // reads any item.
    if (curSelected < 0 || curSelected >= static_cast<int>(curOptions.size())) return {};
    return options.at(curOptions[static_cast<std::size_t>(curSelected)]);
}

void ControlsSubState::browse() {
    // The device swap comes first, so further input in the same frame acts on the rebuilt list.
    if (justPressed(Key::CONTROL) || padJustPressed(Pad::LEFT_SHOULDER) ||
        padJustPressed(Pad::RIGHT_SHOULDER))
        swapMode();

    // With two columns, left and right do the same: both switch to the other one.
    if (justPressed(Key::LEFT) || justPressed(Key::RIGHT) || padJustPressed(Pad::DPAD_LEFT) ||
        padJustPressed(Pad::DPAD_RIGHT) || padJustPressed(Pad::LEFT_STICK_DIGITAL_LEFT) ||
        padJustPressed(Pad::LEFT_STICK_DIGITAL_RIGHT))
        updateAlt(true);

    if (justPressed(Key::UP) || padJustPressed(Pad::DPAD_UP) || padJustPressed(Pad::LEFT_STICK_DIGITAL_UP))
        updateText(-1);
    else if (justPressed(Key::DOWN) || padJustPressed(Pad::DPAD_DOWN) ||
             padJustPressed(Pad::LEFT_STICK_DIGITAL_DOWN))
        updateText(1);

    if (justPressed(Key::ENTER) || padJustPressed(Pad::START) || padJustPressed(Pad::A)) {
        const core::Value option = selectedRow();
        if (option.isNull()) return;
        // The reset row has only two items, so it must not reach openBinding, which reads the
        // fourth.
        if (option.at(1).toString() != defaultKey)
            openBinding(option);
        else
            resetBindings();
    }
}

void ControlsSubState::openBinding(const core::Value& option) {
    BindingOverlay::open(*this, option.at(3).toString(), bindingBlack, bindingText, bindingText2);
    binding = true;
    holdingEsc = 0;
    // Volume keys are off while waiting, so pressing one binds it without changing the volume.
    backend::ClientPrefs::toggleVolumeKeys(false);
    playSound("scrollMenu");
}

void ControlsSubState::resetBindings() {
    // The defaults have to be in place before createTexts, which reads each shown name from
    // ClientPrefs.
    backend::ClientPrefs::resetKeys(!onKeyboardMode);
    backend::ClientPrefs::reloadVolumeKeys();
    createTexts();
    updateText();
    playSound("cancelMenu");
}

void ControlsSubState::rebind(float elapsed) {
    const core::Value option = selectedRow();
    const std::string action = option.at(2).toString();
    const int column = curAlt ? 1 : 0;

    // ESCAPE or B held for more than half a second cancels, BACKSPACE or BACK deletes. Let go
    // earlier, the key reaches captureKey on the frame of its release and is bound itself.
    if (held(Key::ESCAPE) || padHeld(Pad::B)) {
        holdingEsc += elapsed;
        if (holdingEsc > 0.5) {
            playSound("cancelMenu");
            closeBinding();
        }
    } else if (held(Key::BACKSPACE) || padHeld(Pad::BACK)) {
        holdingEsc += elapsed;
        if (holdingEsc > 0.5) deleteBinding(action, column);
    } else {
        // Any frame without one of these keys restarts the count, so the hold must be unbroken.
        holdingEsc = 0;
        captureKey(action, column);
    }
}

void ControlsSubState::deleteBinding(const std::string& action, int column) {
    const backend::BindMap& binds =
        onKeyboardMode ? backend::ClientPrefs::keyBinds : backend::ClientPrefs::gamepadBinds;
    // A column that was never filled has nothing to clear: with [65] and column 1 the list stays
    // as it is.
    if (auto list = binds.get(action); list && column < static_cast<int>(list->size())) list->set(column, -1);
    backend::ClientPrefs::clearInvalidKeys(action);
    updateBind(curSelected * 2 + column, onKeyboardMode ? backend::InputFormatter::getKeyName(-1)
                                                        : backend::InputFormatter::getGamepadName(-1));
    playSound("cancelMenu");
    closeBinding();
}

void ControlsSubState::captureKey(const std::string& action, int column) {
    if (onKeyboardMode) {
        if (!FlxG::keys || !(FlxG::keys->justPressed->ANY() || FlxG::keys->justReleased->ANY())) return;
        const int pressed = FlxG::keys->firstJustPressed();
        const int released = FlxG::keys->firstJustReleased();
        // Key codes above -1 are real keys. ESCAPE and BACKSPACE are left out on the press because
        // it may start a hold, and are taken on release instead. Other releases are ignored, such
        // as that of the ENTER that opened the overlay.
        if (pressed > -1 && pressed != Key::ESCAPE && pressed != Key::BACKSPACE)
            commitCapture(action, column, pressed);
        else if (released > -1 && (released == Key::ESCAPE || released == Key::BACKSPACE))
            commitCapture(action, column, released);
        return;
    }

    if (!FlxG::gamepads) return;
    if (!(padJustPressed(Pad::ANY) || padJustPressed(Pad::LEFT_TRIGGER) ||
          padJustPressed(Pad::RIGHT_TRIGGER) || padJustReleased(Pad::ANY)))
        return;
    int pressed = Pad::NONE;
    int released = Pad::NONE;
    // A trigger wins over other buttons pressed in the same frame. Otherwise the first pad found
    // with a press or a release decides.
    if (padJustPressed(Pad::LEFT_TRIGGER)) {
        pressed = Pad::LEFT_TRIGGER;
    } else if (padJustPressed(Pad::RIGHT_TRIGGER)) {
        pressed = Pad::RIGHT_TRIGGER;
    } else {
        for (int id = 0; id < FlxG::gamepads->numActiveGamepads; ++id) {
            const auto pad = FlxG::gamepads->getByID(id);
            if (!pad) continue;
            pressed = pad->firstJustPressedID();
            released = pad->firstJustReleasedID();
            if (pressed != Pad::NONE || released != Pad::NONE) break;
        }
    }
    // BACK and B are bound on release, for the same reason as ESCAPE on the keyboard.
    if (pressed != Pad::NONE && pressed != Pad::BACK && pressed != Pad::B)
        commitCapture(action, column, pressed);
    else if (released != Pad::NONE && (released == Pad::BACK || released == Pad::B))
        commitCapture(action, column, released);
}

void ControlsSubState::commitCapture(const std::string& action, int column, int code) {
    const backend::BindMap& binds =
        onKeyboardMode ? backend::ClientPrefs::keyBinds : backend::ClientPrefs::gamepadBinds;
    if (auto list = binds.get(action)) {
        // With [65, 83], binding 65 to the second column first gives [65, 65] and then [-1, 65],
        // so the newer choice wins.
        putAt(*list, column, code);
        // One action never holds the same key in both columns; other actions may share it.
        const int other = 1 - column;
        if (other < static_cast<int>(list->size()) && list->at(other) == code) list->set(other, -1);
    }
    backend::ClientPrefs::clearInvalidKeys(action);
    // Both columns are redrawn from the stored list, since the other one may have lost its key
    // above.
    for (int n = 0; n < 2; ++n)
        updateBind(curSelected * 2 + n, bindName(action, n));
    playSound("confirmMenu");
    closeBinding();
}

void ControlsSubState::closeBinding() {
    binding = false;
    BindingOverlay::close(*this, bindingBlack, bindingText, bindingText2);
    // The volume actions are among the rows that can be changed here, so their keys are loaded
    // anew after openBinding switched them off.
    backend::ClientPrefs::reloadVolumeKeys();
}

void ControlsSubState::swapMode() {
    // A fade still running is stopped so that two do not drive the background at once. The new one
    // starts from the colour now shown, so a quick second swap does not jump.
    if (colorTween) colorTween->destroy();
    flixel::tweens::TweenOptions linear;
    linear.ease = flixel::tweens::FlxEase::linear;
    colorTween = flixel::tweens::FlxTween::color(core::Value(bg), 0.5, bg->get_color(),
                                                 onKeyboardMode ? gamepadColor : keyboardColor, linear);
    // Flipped after the target colour is chosen from the old mode, and before the icon and
    // createTexts, which need the new one.
    onKeyboardMode = !onKeyboardMode;
    // The lists differ in length: 21 selectable rows for the keyboard, 13 for the gamepad. A kept
    // selection of 20 would lie outside the shorter one when updateText reads it.
    curSelected = 0;
    curAlt = false;
    controllerSpr->animation()->play(onKeyboardMode ? "keyboard" : "gamepad");
    createTexts();
}

} // namespace options

using options::ControlsSubState;

// The strings are the names under which members are looked up at run time, so renaming a C++
// member must leave them unchanged.
REFLECT(ControlsSubState, "options.ControlsSubState", backend::MusicBeatSubstate)
    .ctor<>()
    .staticField("defaultKey", &ControlsSubState::defaultKey)
    .field("curSelected", &ControlsSubState::curSelected)
    .field("curAlt", &ControlsSubState::curAlt)
    .field("options", &ControlsSubState::options)
    .field("curOptions", &ControlsSubState::curOptions)
    .field("curOptionsValid", &ControlsSubState::curOptionsValid)
    .field("bg", &ControlsSubState::bg)
    .field("grpDisplay", &ControlsSubState::grpDisplay)
    .field("grpBlacks", &ControlsSubState::grpBlacks)
    .field("grpOptions", &ControlsSubState::grpOptions)
    .field("grpBinds", &ControlsSubState::grpBinds)
    .field("selectSpr", &ControlsSubState::selectSpr)
    .field("gamepadColor", &ControlsSubState::gamepadColor)
    .field("keyboardColor", &ControlsSubState::keyboardColor)
    .field("onKeyboardMode", &ControlsSubState::onKeyboardMode)
    .field("controllerSpr", &ControlsSubState::controllerSpr)
    .field("lastID", &ControlsSubState::lastID)
    .field("binding", &ControlsSubState::binding)
    .field("holdingEsc", &ControlsSubState::holdingEsc)
    .field("bindingBlack", &ControlsSubState::bindingBlack)
    .field("bindingText", &ControlsSubState::bindingText)
    .field("bindingText2", &ControlsSubState::bindingText2)
    .field("timeForMoving", &ControlsSubState::timeForMoving)
    .field("colorTween", &ControlsSubState::colorTween)
    .method("createTexts", &ControlsSubState::createTexts)
    .method("addCenteredText", &ControlsSubState::addCenteredText)
    .method("addKeyText", &ControlsSubState::addKeyText)
    .method("playstationCheck", &ControlsSubState::playstationCheck)
    .method("updateText", &ControlsSubState::updateText)
    .method("updateAlt", &ControlsSubState::updateAlt)
    .method("updateBind", &ControlsSubState::updateBind)
    .method("swapMode", &ControlsSubState::swapMode)
    .method("closeBinding", &ControlsSubState::closeBinding);
