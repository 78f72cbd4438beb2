/*
 * Edits the record of one dialogue portrait and shows the result at once. The record in
 * `character->jsonFile` is the shared state: widgets, keys and loaded files change it, and
 * reloadCharacter hands it to the portrait and its two ghosts, rebuilds their frames and restarts
 * the first named animation. update polls the selected tab: Character previews the portrait with
 * speech box and typed text, Animations shows the ghosts for lining up loop and idle offsets.
 * create makes the sprites before the widgets, because the widgets take their starting values from
 * the record.
 */
#include "states/editors/DialogueCharacterEditorState.hpp"

#include "backend/DiscordClient.hpp"
#include "backend/QuarvCamera.hpp"
#include "cutscenes/DialogueBoxQuarv.hpp"
#include "objects/TypedAlphabet.hpp"
#include "states/editors/DialogueEditorPreview.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/events/Event.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"

#include "platform/App.hpp"
#include "platform/system/Clipboard.hpp"

#include "core/Json.hpp"
#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace states::editors {

using cutscenes::DialogueCharacter;
using cutscenes::DialoguePortraitAnimRecord;
using flixel::FlxG;
using flixel::util::FlxColor;
using Preview = DialogueEditorPreview;
namespace Key = flixel::input::keyboard::FlxKey;
namespace ui = flixel::addons::ui;

namespace {

// True on the frame a key goes down, for actions that should happen once per press; `held` below
// stays true for as long as the key is down. Both report false while there is no keyboard object.
bool justPressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed->check(key);
}
bool held(int key) {
    return FlxG::keys && FlxG::keys->pressed->check(key);
}

// Anything but a string reads as empty, so an entry without a usable name cannot match a name that
// has been typed in.
std::string trimmed(const core::Value& v) {
    return v.isString() ? core::StringTools::trim(v.asString()) : "";
}

// "[3,-2]": the pair as the offset lines show it.
std::string pairText(const core::Value& pair) {
    std::string out = "[";
    // A missing pair shows as "[]", which tells it apart from a stored "[0,0]".
    if (pair.isArray()) {
        for (int i = 0; i < pair.length(); ++i) {
            if (i > 0) out += ",";
            out += core::Json::stringify(pair.at(i));
        }
    }
    return out + "]";
}

// A number of a record; whole results stay whole so the file keeps its integers.
core::Value number(double v) {
    // The bound keeps the cast within 32 bits. 3.0 is stored as 3, while 0.75 and numbers too
    // large for the cast stay floating point.
    if (std::floor(v) == v && std::abs(v) < 2147483647.0) return core::Value(static_cast<std::int32_t>(v));
    return core::Value(v);
}

// Sets element `index` of a two-number list, making the list (or its missing numbers) first.
void setPairAt(const core::Value& record, const char* key, int index, double v) {
    // The record is changed through the handle passed in, so the caller sees the new pair without
    // a return value.
    core::Value pair = record.get(key);
    if (!pair.isArray()) {
        pair = core::Value::array({0, 0});
        record.set(key, pair);
    }
    // A list that is too short is filled up with zeros first: [5] with index 1 becomes [5,0]
    // before the second number is set.
    while (pair.length() <= index)
        pair.push(0);
    pair.setAt(index, number(v));
}

} // namespace

DialogueCharacterEditorState::DialogueCharacterEditorState() = default;

// ---- the screen ---------------------------------------------------------------------------

void DialogueCharacterEditorState::create() {
    camGame = core::Ref<flixel::FlxCamera>(initQuarvCamera());
    camGame->bgColor = FlxColor(0xFF808080u);
    camHUD = core::make<flixel::FlxCamera>();
    // A transparent background lets the game camera show through below the widgets. The camera is
    // added as no default draw target, so whatever belongs on it has to be assigned to it by
    // setCamera.
    camHUD->bgColor = FlxColor(0x00000000u);
    if (FlxG::cameras) FlxG::cameras->add(camHUD, false);

    mainGroup = core::make<flixel::group::FlxSpriteGroup>();
    mainGroup->setCamera(camGame);
    add(mainGroup);
    hudGroup = core::make<flixel::group::FlxSpriteGroup>();
    // Despite its name this group is drawn by the game camera: the speech box and typed text zoom
    // and move with the portrait, while the widgets and tips on camHUD stay put.
    hudGroup->setCamera(camGame);
    add(hudGroup);

    character = core::make<DialogueCharacter>();
    character->scrollFactor->set(0, 0);
    mainGroup->add(character);

    // Ghosts start fully transparent and appear when the Animations tab is opened. They are added
    // to the state and not to mainGroup, so moving the group does not carry them along; update
    // copies the portrait's position to them.
    auto makeGhost = [&](FlxColor tint) {
        auto ghost = core::make<DialogueCharacter>();
        ghost->set_alpha(0);
        ghost->set_color(tint);
        ghost->isGhost = true;
        ghost->jsonFile = character->jsonFile;
        ghost->setCamera(camGame);
        add(ghost);
        return ghost;
    };
    // Red stands for the loop pose and blue for the idle one, so the two can be told apart where
    // they overlap.
    ghostLoop = makeGhost(FlxColor(0xFFFF0000u));
    ghostIdle = makeGhost(FlxColor(0xFF0000FFu));

    box = Preview::makeSpeechBox(false);
    hudGroup->add(box);

    auto hudText = [&](double x, double y, double fieldWidth, int size, bool right, const std::string& text) {
        auto t = core::make<flixel::text::FlxText>(x, y, fieldWidth, text, size);
        Preview::style(*t, size, right);
        t->setCamera(camHUD);
        add(t);
        return t;
    };
    tipText = hudText(10, 10, FlxG::width - 20, 16, true, TIP_TEXT_MAIN);
    offsetLoopText = hudText(10, 10, 0, 32, false, "");
    offsetLoopText->set_visible(false);
    offsetIdleText = hudText(10, 46, 0, 32, false, "");
    offsetIdleText->set_visible(false);
    animText = hudText(10, 22, FlxG::width - 20, 24, false, "");

    // reloadCharacter writes to the ghosts, the two offset lines and animText, so all of them must
    // exist by now. updateTextBox needs the speech box in the same way.
    reloadCharacter();
    updateTextBox();

    daText = core::make<objects::TypedAlphabet>(cutscenes::DialogueBoxQuarv::DEFAULT_TEXT_X,
                                                cutscenes::DialogueBoxQuarv::DEFAULT_TEXT_Y, "", 0.05, false);
    daText->setScale(0.7);
    daText->set_text(DEFAULT_TEXT);
    hudGroup->add(daText);

    addEditorBox();
    if (FlxG::mouse) FlxG::mouse->show();
    // Comes after addEditorBox because it ticks the side checkboxes made there.
    updateCharTypeBox();
    backend::MusicBeatState::create();
}

// Builds the two tab menus. The type box comes first, as the main box is placed against its right
// edge.
void DialogueCharacterEditorState::addEditorBox() {
    UI_typebox = core::make<ui::FlxUITabMenu>(
        nullptr, std::vector<ui::FlxUITabMenu::Tab>{{"Character Type", "Character Type"}}, true);
    UI_typebox->resize(120, 180);
    UI_typebox->set_x(900);
    // The size must be set before this, since the position is worked out from it. The bottom edge
    // ends up 50 pixels above the screen's: on a screen 720 high, a box of 180 starts at 490.
    UI_typebox->set_y(FlxG::height - UI_typebox->get_height() - 50);
    UI_typebox->scrollFactor->set(0, 0);
    addTypeUI();
    UI_typebox->setCamera(camHUD);
    add(UI_typebox);

    UI_mainbox = core::make<ui::FlxUITabMenu>(
        nullptr, std::vector<ui::FlxUITabMenu::Tab>{{"Animations", "Animations"}, {"Character", "Character"}},
        true);
    UI_mainbox->resize(200, 250);
    UI_mainbox->set_x(UI_typebox->x + UI_typebox->get_width());
    UI_mainbox->set_y(FlxG::height - UI_mainbox->get_height() - 50);
    UI_mainbox->scrollFactor->set(0, 0);
    addAnimationsUI();
    addCharacterUI();
    UI_mainbox->setCamera(camHUD);
    add(UI_mainbox);

    UI_mainbox->set_selected_tab_id("Character");
    // Noting the tab here keeps the first update from taking it for a change and running
    // tabChanged; create has already set up the Character view.
    lastTab = UI_mainbox->get_selected_tab_id();
}

// The three checkboxes act as one choice. A click writes the side to the record and setSide then
// sets all three from the record, so clicking the one already ticked leaves it ticked.
void DialogueCharacterEditorState::addTypeUI() {
    auto tab = core::make<ui::FlxUI>(UI_typebox.get());
    tab->name = "Character Type";
    leftCheckbox = core::make<ui::FlxUICheckBox>(10, 20, "Left", 100, [this] { setSide("left"); });
    centerCheckbox = core::make<ui::FlxUICheckBox>(leftCheckbox->x, leftCheckbox->y + 40, "Center", 100,
                                                   [this] { setSide("center"); });
    rightCheckbox = core::make<ui::FlxUICheckBox>(centerCheckbox->x, centerCheckbox->y + 40, "Right", 100,
                                                  [this] { setSide("right"); });
    tab->add(leftCheckbox);
    tab->add(centerCheckbox);
    tab->add(rightCheckbox);
    UI_typebox->addGroup(tab);
}

// The record is written first, because the checkboxes, portrait and speech box are all refreshed
// from it.
void DialogueCharacterEditorState::setSide(const std::string& side) {
    character->jsonFile.data.set("dialogue_pos", side);
    updateCharTypeBox();
}

void DialogueCharacterEditorState::addAnimationsUI() {
    auto tab = core::make<ui::FlxUI>(UI_mainbox.get());
    tab->name = "Animations";

    // Starts with one blank entry; the real names are filled in by reloadAnimationsDropDown
    // further down, which needs this widget to exist.
    animationDropDown =
        core::make<ui::FlxUIDropDownMenu>(10, 30, ui::FlxUIDropDownMenu::makeStrIdLabelArray({""}, true),
                                          [this](const std::string& id) { chooseAnimation(id); });
    animationInputText = core::make<ui::FlxUIInputText>(15, 85, 80, "", 8);
    loopInputText =
        core::make<ui::FlxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, "", 8);
    idleInputText = core::make<ui::FlxUIInputText>(loopInputText->x, loopInputText->y + 40, 150, "", 8);
    // Fields on this list suspend the editor's shortcuts while they are typed in. A new text field
    // has to be added too, or its letters would also move and switch things.
    for (const auto& input : {animationInputText, loopInputText, idleInputText})
        blockPressWhileTypingOn.push_back(input);

    auto addButton = core::make<ui::FlxUIButton>(10, idleInputText->y + 30, "Add/Update",
                                                 [this] { addOrUpdateAnimation(); });
    auto removeButton =
        core::make<ui::FlxUIButton>(100, addButton->y, "Remove", [this] { removeAnimation(); });

    auto label = [&](double x, double y, const std::string& text) {
        // Captions sit 18 pixels above the widget whose position is passed in.
        tab->add(core::make<flixel::text::FlxText>(x, y - 18, 0, text));
    };
    label(animationDropDown->x, animationDropDown->y, "Animations:");
    label(animationInputText->x, animationInputText->y, "Animation name:");
    label(loopInputText->x, loopInputText->y, "Loop name on .XML file:");
    label(idleInputText->x, idleInputText->y, "Idle/Finished name on .XML file:");
    tab->add(animationInputText);
    tab->add(loopInputText);
    tab->add(idleInputText);
    tab->add(addButton);
    tab->add(removeButton);
    // Added last so that the opened list is drawn over the fields and buttons below it.
    tab->add(animationDropDown);
    reloadAnimationsDropDown();
    UI_mainbox->addGroup(tab);
}

// Widgets take their starting values from the record, with a scale of 1 and an empty image name
// where it has none. Later edits come back by two ways: the checkbox and buttons through their
// callbacks, the text field and steppers through getEvent.
void DialogueCharacterEditorState::addCharacterUI() {
    auto tab = core::make<ui::FlxUI>(UI_mainbox.get());
    tab->name = "Character";
    const cutscenes::DialoguePortraitRecord& record = character->jsonFile;
    auto [px, py] = record.position();

    imageInputText = core::make<ui::FlxUIInputText>(10, 30, 80, record.image().value_or(""), 8);
    blockPressWhileTypingOn.push_back(imageInputText);
    xStepper = core::make<ui::FlxUINumericStepper>(imageInputText->x, imageInputText->y + 50, 10, px, -2000,
                                                   2000, 0);
    yStepper =
        core::make<ui::FlxUINumericStepper>(imageInputText->x + 80, xStepper->y, 10, py, -2000, 2000, 0);
    scaleStepper = core::make<ui::FlxUINumericStepper>(xStepper->x, xStepper->y + 50, 0.05,
                                                       record.scale().value_or(1), 0.1, 10, 2);
    // The callback reads the checkbox through the member, which is assigned by the time a click
    // can happen. The record stores the negative, so a tick turns smoothing off; it is applied to
    // the portrait directly, without a reload.
    noAntialiasingCheckbox =
        core::make<ui::FlxUICheckBox>(scaleStepper->x + 80, scaleStepper->y, "No Antialiasing", 100, [this] {
            const bool off = noAntialiasingCheckbox->get_checked();
            character->jsonFile.data.set("no_antialiasing", off);
            character->antialiasing = !off;
        });
    noAntialiasingCheckbox->set_checked(record.no_antialiasing());

    // Typing an image name just stores it; this button is what loads the frames for it.
    auto reloadButton =
        core::make<ui::FlxUIButton>(10, scaleStepper->y + 60, "Reload Image", [this] { reloadCharacter(); });
    auto loadButton = core::make<ui::FlxUIButton>(reloadButton->x + 100, reloadButton->y, "Load Character",
                                                  [this] { loadCharacter(); });
    auto saveButton = core::make<ui::FlxUIButton>(loadButton->x, loadButton->y - 25, "Save Character",
                                                  [this] { saveCharacter(); });

    tab->add(core::make<flixel::text::FlxText>(10, imageInputText->y - 18, 0, "Image file name:"));
    tab->add(core::make<flixel::text::FlxText>(10, xStepper->y - 18, 0, "Position Offset:"));
    tab->add(core::make<flixel::text::FlxText>(10, scaleStepper->y - 18, 0, "Scale:"));
    tab->add(imageInputText);
    tab->add(xStepper);
    tab->add(yStepper);
    tab->add(scaleStepper);
    tab->add(noAntialiasingCheckbox);
    tab->add(reloadButton);
    tab->add(loadButton);
    tab->add(saveButton);
    UI_mainbox->addGroup(tab);
}

// ---- the preview --------------------------------------------------------------------------

void DialogueCharacterEditorState::reloadCharacter() {
    // All three figures share one record, so a ghost lines up with the portrait it is compared to.
    // The frames are loaded before place below puts the portrait at its spot, offset by how far
    // the group has been moved.
    for (DialogueCharacter* portrait : {character.get(), ghostLoop.get(), ghostIdle.get()}) {
        portrait->jsonFile = character->jsonFile;
        Preview::loadFrames(*portrait);
    }
    Preview::place(*character, mainGroup->x, mainGroup->y);

    const cutscenes::DialoguePortraitRecord& record = character->jsonFile;
    // Entries without a name are passed over, so the one played need not be entry 0. With no named
    // entry, nothing is played and the offset lines keep their text.
    std::optional<std::string> first;
    for (std::int32_t i = 0; i < Preview::animationCount(record) && !first; ++i)
        first = Preview::animationName(record, i);
    if (first) {
        character->playAnim(*first);
        curSelectedAnim = *first;
        showOnGhosts(*first);
        rewriteOffsetTexts(
            DialoguePortraitAnimRecord(character->dialogueAnimations.isMap()
                                           ? character->dialogueAnimations.asMap().get(core::Value(*first))
                                           : core::Value()));
    }
    // An index from the previous record could lie past the end of this one. As a side effect,
    // changing the scale or position also returns the preview to the first entry.
    curAnim = 0;
    rewriteAnimText();
    backend::DiscordClient::changePresence("Dialogue Character Editor",
                                           "Editting: " + record.image().value_or(""));
}

// Brings everything that depends on the side in line with the record: checkboxes, portrait
// position and speech box. It includes a full reloadCharacter, so the animation restarts too.
void DialogueCharacterEditorState::updateCharTypeBox() {
    const std::string side = Preview::side(character->jsonFile);
    leftCheckbox->set_checked(side == "left");
    centerCheckbox->set_checked(side == "center");
    rightCheckbox->set_checked(side == "right");
    reloadCharacter();
    updateTextBox();
}

void DialogueCharacterEditorState::updateTextBox() {
    Preview::showSpeechBox(*box, Preview::side(character->jsonFile), false);
}

void DialogueCharacterEditorState::rewriteAnimText() {
    animText->set_text(Preview::animationLine(character->jsonFile, curAnim));
}

void DialogueCharacterEditorState::rewriteOffsetTexts(const DialoguePortraitAnimRecord& entry) {
    offsetLoopText->set_text("Loop: " + pairText(entry.get("loop_offsets")));
    offsetIdleText->set_text("Idle: " + pairText(entry.get("idle_offsets")));
}

// The flag selects the pose: false gives the red ghost the loop animation, true gives the blue one
// the idle animation of the same entry.
void DialogueCharacterEditorState::showOnGhosts(const std::string& name) {
    ghostLoop->playAnim(name, false);
    ghostIdle->playAnim(name, true);
}

// Drops one trailing v or V from the prefix and appends the clipboard without its line breaks:
// "namev" with "_idle" on the clipboard gives "name_idle". With no game running nothing is
// appended.
std::string DialogueCharacterEditorState::ClipboardAdd(const std::string& prefix) {
    std::string out = prefix;
    if (core::StringTools::toLowerCase(out).ends_with("v")) out.pop_back();
    std::string pasted = FlxG::game ? FlxG::game->app().clipboard().text() : std::string();
    std::erase_if(pasted, [](char c) { return c == '\n' || c == '\r'; });
    return out + pasted;
}

// ---- every frame --------------------------------------------------------------------------

void DialogueCharacterEditorState::update(float elapsed) {
    // Once the editor is being left, keys are ignored, so a second Escape cannot start another
    // switch; the base state keeps running.
    if (transitioning) {
        backend::MusicBeatState::update(elapsed);
        return;
    }

    // While text is being typed a finished animation is started again, so the portrait keeps
    // talking. Once the text is complete, a loop animation is exchanged for the idle one of the
    // same name.
    if (auto current = character->animation()->curAnim) {
        if (daText->finishedText) {
            if (character->animationIsLoop()) character->playAnim(current->name, true);
        } else if (current->finished) {
            current->play(true);
        }
    }

    // The whole block waits while a field is being typed in or the list is open, including the
    // lines at its end that make ghosts and speech box follow the portrait.
    if (!EditorSteps::typingBlocksKeys(blockPressWhileTypingOn, {}, animationDropDown->isOpen())) {
        const std::string tab = UI_mainbox->get_selected_tab_id();
        const bool shift = held(Key::SHIFT);

        if (justPressed(Key::SPACE) && tab == "Character") {
            if (auto name = Preview::animationName(character->jsonFile, curAnim)) character->playAnim(*name);
            daText->resetDialogue();
            updateTextBox();
        }

        // Pixels per second, so movement does not depend on the frame rate: a frame of 1/60 s
        // moves 5 pixels, or 20 with Shift. The offset step below is counted per key press
        // instead.
        const double speed = shift ? 1200 : 300;
        const int offsetStep = shift ? 10 : 1;
        const int moveKeys[4] = {Key::J, Key::I, Key::L, Key::K};
        // Even places act on x, odd ones on y. J adds to x and L takes away, so the picture moves
        // opposite to the key, as if the view itself were being moved.
        const double moveMult[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            if (!held(moveKeys[i])) continue;
            const double d = elapsed * speed * moveMult[i];
            if (i % 2 == 0)
                mainGroup->set_x(mainGroup->x + d);
            else
                mainGroup->set_y(mainGroup->y + d);
        }

        offsetKeys(offsetStep);

        // The step grows with the zoom, which makes the change look even: at zoom 1 a frame of
        // 1/60 s takes off about 0.017, at 0.5 half of that. Limits are 0.1 and 1.
        double zoom = camGame->zoom();
        if (held(Key::Q) && zoom > 0.1) camGame->setZoom(std::max(0.1, zoom - elapsed * zoom));
        // Read again, since Q may just have changed it in this same frame.
        zoom = camGame->zoom();
        if (held(Key::E) && zoom < 1) camGame->setZoom(std::min(1.0, zoom + elapsed * zoom));

        // One key with two meanings: on the Animations tab it steps through the ghost views,
        // elsewhere it hides or shows the speech box and text.
        if (justPressed(Key::H)) {
            if (tab == "Animations")
                nextGhostMode();
            else
                hudGroup->set_visible(!hudGroup->visible);
        }
        if (justPressed(Key::R)) {
            camGame->setZoom(1);
            mainGroup->setPosition(0, 0);
            hudGroup->set_visible(true);
        }

        // The tab change is found by comparing with the last frame. It is handled before
        // scrolling, so W and S act on a view that has already been switched; on the Animations
        // tab offsetKeys uses the same two keys for loop offsets.
        if (tab != lastTab) tabChanged(tab);
        if (tab == "Character") scrollAnimations();

        if (justPressed(Key::ESCAPE)) {
            EditorSteps::leaveToEditorsMenu();
            transitioning = true;
        }

        // Done after the movement keys, so ghosts and speech box are not a frame behind the
        // portrait.
        ghostLoop->setPosition(character->x, character->y);
        ghostIdle->setPosition(character->x, character->y);
        hudGroup->setPosition(mainGroup->x, mainGroup->y);
    }
    backend::MusicBeatState::update(elapsed);
}

// Nudges the offsets of the selected animation: W, A, S, D for the loop pose, arrows for the idle
// pose. It needs the Animations tab and a selected entry that the portrait has in its map, and
// otherwise does nothing.
void DialogueCharacterEditorState::offsetKeys(int step) {
    if (UI_mainbox->get_selected_tab_id() != "Animations" || !curSelectedAnim) return;
    if (!character->dialogueAnimations.isMap()) return;
    core::Value entry = character->dialogueAnimations.asMap().get(core::Value(*curSelectedAnim));
    if (!entry.isObject()) return;

    const int keys[2][4] = {{Key::A, Key::W, Key::D, Key::S}, {Key::LEFT, Key::UP, Key::RIGHT, Key::DOWN}};
    const char* pairs[2] = {"loop_offsets", "idle_offsets"};
    // Flixel subtracts a sprite's offset from its position, so adding to it moves the picture left
    // or up, the way the key points. D with Shift turns [3,-2] into [-7,-2].
    const int mult[4] = {1, 1, -1, -1};
    bool moved = false;
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < 4; ++i) {
            if (!justPressed(keys[set][i])) continue;
            const int index = i % 2;
            core::Value pair = entry.get(pairs[set]);
            // A missing pair counts from 0, and setPairAt then creates it in the entry.
            const double now = pair.isArray() ? pair.at(index).toFloat() : 0;
            setPairAt(entry, pairs[set], index, now + step * mult[i]);
            moved = true;
        }
    }
    if (!moved) return;
    DialoguePortraitAnimRecord record(entry);
    rewriteOffsetTexts(record);
    auto [lx, ly] = record.loop_offsets();
    auto [ix, iy] = record.idle_offsets();
    // Set on the ghosts directly, so the new offset shows without restarting their animations.
    ghostLoop->offset->set(lx, ly);
    ghostIdle->offset->set(ix, iy);
}

// Steps 0, 1, 2 and back to 0: both ghosts at 0.6, the idle one alone at full strength, then the
// loop one alone.
void DialogueCharacterEditorState::nextGhostMode() {
    currentGhosts = currentGhosts + 1 > 2 ? 0 : currentGhosts + 1;
    ghostLoop->set_visible(currentGhosts != 1);
    ghostIdle->set_visible(currentGhosts != 2);
    ghostLoop->set_alpha(currentGhosts == 2 ? 1 : 0.6);
    ghostIdle->set_alpha(currentGhosts == 1 ? 1 : 0.6);
}

// Swaps the two views by transparency: portrait, speech box and text for Character, ghosts and
// offset lines for Animations. update calls it when the selected tab differs from `lastTab`.
void DialogueCharacterEditorState::tabChanged(const std::string& tab) {
    const bool offsets = tab == "Animations";
    hudGroup->set_alpha(offsets ? 0 : 1);
    mainGroup->set_alpha(offsets ? 0 : 1);
    ghostLoop->set_alpha(offsets ? 0.6 : 0);
    ghostIdle->set_alpha(offsets ? 0.6 : 0);
    tipText->set_text(offsets ? TIP_TEXT_OFFSET : TIP_TEXT_MAIN);
    offsetLoopText->set_visible(offsets);
    offsetIdleText->set_visible(offsets);
    animText->set_visible(!offsets);
    if (!offsets) {
        updateTextBox();
        daText->resetDialogue();
        const std::int32_t count = Preview::animationCount(character->jsonFile);
        if (count > 0) {
            // Animations may have been removed on the other tab, so the index is brought back into
            // range before it is used.
            curAnim = Preview::wrap(curAnim, count);
            if (auto name = Preview::animationName(character->jsonFile, curAnim)) character->playAnim(*name);
        }
        rewriteAnimText();
    }
    // Marks the change as handled; otherwise update would run this again on the next frame and
    // restart the text each time.
    lastTab = tab;
    currentGhosts = 0;
}

// W goes to the previous entry and S to the next. The index may step to -1 or to the count, which
// is why it passes through Preview::wrap.
void DialogueCharacterEditorState::scrollAnimations() {
    const bool keys[2] = {justPressed(Key::W), justPressed(Key::S)};
    const std::int32_t mult[2] = {1, -1};
    const std::int32_t count = Preview::animationCount(character->jsonFile);
    for (int i = 0; i < 2; ++i) {
        if (!keys[i] || count <= 0) continue;
        curAnim = Preview::wrap(curAnim - mult[i], count);
        auto name = Preview::animationName(character->jsonFile, curAnim);
        // A name missing from the portrait's map still moves the index and caption but plays
        // nothing. The second argument picks the idle pose once the text is complete, and the loop
        // pose before that.
        if (name && character->dialogueAnimations.isMap() &&
            character->dialogueAnimations.asMap().exists(core::Value(*name)))
            character->playAnim(*name, daText->finishedText);
    }
    if (keys[0] || keys[1]) rewriteAnimText();
}

// ---- animations ---------------------------------------------------------------------------

void DialogueCharacterEditorState::reloadAllAnimations() {
    // All three figures keep animations of their own, so a changed entry has to be rebuilt in
    // each; otherwise a ghost would go on with the old one.
    character->reloadAnimations();
    ghostLoop->reloadAnimations();
    ghostIdle->reloadAnimations();
}

// Positions in `animationArray` are the ids chooseAnimation receives, so list and widget are
// filled together. Unnamed entries are left out, so an id can differ from the entry's position in
// the record.
void DialogueCharacterEditorState::reloadAnimationsDropDown() {
    animationArray.clear();
    const cutscenes::DialoguePortraitRecord& record = character->jsonFile;
    for (std::int32_t i = 0; i < Preview::animationCount(record); ++i)
        if (auto name = Preview::animationName(record, i)) animationArray.push_back(*name);
    // Keeps the widget from being given an empty list when the record has no named animation.
    if (animationArray.empty()) animationArray.push_back("");
    animationDropDown->setData(ui::FlxUIDropDownMenu::makeStrIdLabelArray(animationArray, true));
}

void DialogueCharacterEditorState::chooseAnimation(const std::string& id) {
    // Ids are the entries' positions; anything else names no entry.
    char* end = nullptr;
    const long index = std::strtol(id.c_str(), &end, 10);
    // The end pointer must stand on the final zero: "2" is accepted, "2x" stops at the x and is
    // refused. The empty string needs its own test because it also ends there at once.
    if (id.empty() || *end != '\0' || index < 0 || index >= static_cast<long>(animationArray.size())) return;
    const std::string& name = animationArray[static_cast<std::size_t>(index)];
    if (!character->dialogueAnimations.isMap()) return;
    core::Value entry = character->dialogueAnimations.asMap().get(core::Value(name));
    // Selection, ghosts and fields change together or not at all: an entry the portrait does not
    // have leaves them as they were.
    if (!entry.isObject()) return;
    showOnGhosts(name);
    curSelectedAnim = name;
    DialoguePortraitAnimRecord record(entry);
    rewriteOffsetTexts(record);
    animationInputText->set_text(record.anim().value_or(""));
    loopInputText->set_text(record.loop_name().value_or(""));
    idleInputText->set_text(record.idle_name().value_or(""));
}

// Updates the entry with the typed name if the portrait knows it, or else appends a new one. An
// update replaces the loop and idle names and leaves the offsets alone, so alignment work is kept.
void DialogueCharacterEditorState::addOrUpdateAnimation() {
    const std::string name = core::StringTools::trim(animationInputText->get_text());
    core::Value list = character->jsonFile.animations();
    const bool known = character->dialogueAnimations.isMap() &&
                       character->dialogueAnimations.asMap().exists(core::Value(name));
    if (known && list.isArray()) {
        for (int i = 0; i < list.length(); ++i) {
            core::Value entry = list.at(i);
            // Names are compared trimmed on both sides, and the first match is the one updated.
            if (!entry.isObject() || trimmed(entry.get("anim")) != name) continue;
            entry.set("loop_name", loopInputText->get_text());
            entry.set("idle_name", idleInputText->get_text());
            break;
        }
        reloadAllAnimations();
        // The ghosts replay just when they show this animation, as their rebuilt version must be
        // started again.
        if (curSelectedAnim == name) showOnGhosts(name);
        return;
    }
    if (!list.isArray()) {
        list = core::Value::array();
        // The new list is tied to the record before anything is pushed; the push below then
        // reaches the record as well.
        character->jsonFile.data.set("animations", list);
    }
    list.push(core::Value::object({{"anim", name},
                                   {"loop_name", loopInputText->get_text()},
                                   {"loop_offsets", core::Value::array({0, 0})},
                                   {"idle_name", idleInputText->get_text()},
                                   {"idle_offsets", core::Value::array({0, 0})}}));
    // Read before the list is refilled and put back afterwards, so adding an entry does not change
    // what is selected.
    const std::string remembered = animationDropDown->get_selectedLabel();
    reloadAllAnimations();
    reloadAnimationsDropDown();
    animationDropDown->set_selectedLabel(remembered);
}

// Removes the first entry with the typed name. Without a match the record and the fields stay as
// they are.
void DialogueCharacterEditorState::removeAnimation() {
    const std::string name = core::StringTools::trim(animationInputText->get_text());
    core::Value list = character->jsonFile.animations();
    if (!list.isArray()) return;
    // A reference into the record's own list, so erasing here is seen by `list` and by the reloads
    // that follow.
    auto& items = list.asArray().items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!it->isObject() || trimmed(it->get("anim")) != name) continue;
        const std::string remembered = animationDropDown->get_selectedLabel();
        // Erasing invalidates the iterator, which is why the function returns from inside the loop
        // and does not go on searching.
        items.erase(it);
        reloadAllAnimations();
        reloadAnimationsDropDown();
        // If the removed animation was the selected one, the ghosts move on to the first named
        // entry that remains.
        if (!items.empty() && remembered == name) {
            std::optional<std::string> first;
            for (std::int32_t i = 0; i < list.length() && !first; ++i)
                first = Preview::animationName(character->jsonFile, i);
            if (first) showOnGhosts(*first);
        }
        animationDropDown->set_selectedLabel(remembered);
        animationInputText->set_text("");
        loopInputText->set_text("");
        idleInputText->set_text("");
        return;
    }
}

// ---- widget events ------------------------------------------------------------------------

void DialogueCharacterEditorState::getEvent(const std::string& id, core::Object* sender,
                                            const core::Value& data, const core::Value& params) {
    // Stores the image name without reloading, so an unfinished name is not looked up at each
    // letter.
    if (id == ui::FlxUIInputText::CHANGE_EVENT && sender == imageInputText.get()) {
        character->jsonFile.data.set("image", imageInputText->get_text());
    } else if (id == ui::FlxUINumericStepper::CHANGE_EVENT) {
        const core::Value& record = character->jsonFile.data;
        // Widgets are told apart by address. A stepper that is none of these three causes no
        // reload, and the base class receives the event in either case.
        bool known = true;
        if (sender == scaleStepper.get())
            record.set("scale", number(scaleStepper->get_value()));
        else if (sender == xStepper.get())
            setPairAt(record, "position", 0, xStepper->get_value());
        else if (sender == yStepper.get())
            setPairAt(record, "position", 1, yStepper->get_value());
        else
            known = false;
        if (known) reloadCharacter();
    }
    backend::MusicBeatState::getEvent(id, sender, data, params);
}

// ---- files --------------------------------------------------------------------------------

void DialogueCharacterEditorState::loadCharacter() {
    // `_file` is shared by loading and saving, and the handlers below finish or drop whatever it
    // is doing. They capture `this`, so the state has to be alive when they run.
    EditorFiles::browse(
        _file, [this](auto& e) { onLoadComplete(e); }, [this](auto& e) { onLoadCancel(e); },
        [this](auto& e) { onLoadError(e); });
}

// A file is accepted as a portrait if it has the "dialogue_pos" key; otherwise the current record
// stays in place.
void DialogueCharacterEditorState::onLoadComplete(openfl::events::Event&) {
    auto loaded = EditorFiles::takeLoaded(
        _file, [](const core::Value& record) { return EditorFiles::hasKeys(record, {"dialogue_pos"}); });
    if (!loaded) return;
    character->jsonFile = cutscenes::DialoguePortraitRecord(std::move(loaded->record));
    // The record has been replaced by now, which matters because all the calls from here on read
    // from it.
    reloadCharacter();
    reloadAnimationsDropDown();
    updateCharTypeBox();
    updateTextBox();
    daText->resetDialogue();

    const cutscenes::DialoguePortraitRecord& record = character->jsonFile;
    auto [px, py] = record.position();
    // The fields still show the previous portrait until they are filled in here; a record without
    // a scale shows 1.
    imageInputText->set_text(record.image().value_or(""));
    scaleStepper->set_value(record.scale().value_or(1));
    xStepper->set_value(px);
    yStepper->set_value(py);
}

void DialogueCharacterEditorState::onLoadCancel(openfl::events::Event&) {
    EditorFiles::loadCancelled(_file);
}
void DialogueCharacterEditorState::onLoadError(openfl::events::Event&) {
    EditorFiles::loadFailed(_file);
}

// Keeps what comes before the first underscore, in lower case and without spaces: " My Char_Talk"
// becomes "mychar.json". An empty name gives ".json".
std::string DialogueCharacterEditorState::proposedFileName(const std::string& image) {
    std::string name = core::StringTools::trim(image);
    if (auto cut = name.find('_'); cut != std::string::npos) name.resize(cut);
    name = core::StringTools::toLowerCase(name);
    std::erase(name, ' ');
    return name + ".json";
}

void DialogueCharacterEditorState::saveCharacter() {
    // The contents come from the record, while the proposed name comes from the text field.
    EditorFiles::save(
        _file, EditorFiles::print(character->jsonFile.data), proposedFileName(imageInputText->get_text()),
        [this](auto& e) { onSaveComplete(e); }, [this](auto& e) { onSaveCancel(e); },
        [this](auto& e) { onSaveError(e); });
}

void DialogueCharacterEditorState::onSaveComplete(openfl::events::Event&) {
    EditorFiles::saveCompleted(_file);
}
void DialogueCharacterEditorState::onSaveCancel(openfl::events::Event&) {
    EditorFiles::saveCancelled(_file);
}
void DialogueCharacterEditorState::onSaveError(openfl::events::Event&) {
    EditorFiles::saveFailed(_file);
}

} // namespace states::editors

using states::editors::DialogueCharacterEditorState;

namespace {
// Lets a file handler be called by name without an argument: an event is made on the spot to fill
// the parameter, which the handlers leave unused. The handler is a template argument, so each one
// yields a plain function of its own.
template <void (DialogueCharacterEditorState::*Handler)(openfl::events::Event&)>
void handle(DialogueCharacterEditorState& s) {
    openfl::events::Event event;
    (s.*Handler)(event);
}
} // namespace

// Makes the editor reachable by name at run time. The strings are the names seen from outside, so
// a member renamed in C++ should keep its string. Methods whose parameters need converting go
// through a small wrapper.
REFLECT(DialogueCharacterEditorState, "states.editors.DialogueCharacterEditorState", backend::MusicBeatState)
    .ctor<>()
    .constant("TIP_TEXT_MAIN", core::Value(DialogueCharacterEditorState::TIP_TEXT_MAIN))
    .constant("TIP_TEXT_OFFSET", core::Value(DialogueCharacterEditorState::TIP_TEXT_OFFSET))
    .constant("DEFAULT_TEXT", core::Value(DialogueCharacterEditorState::DEFAULT_TEXT))
    .field("box", &DialogueCharacterEditorState::box)
    .field("daText", &DialogueCharacterEditorState::daText)
    .field("tipText", &DialogueCharacterEditorState::tipText)
    .field("offsetLoopText", &DialogueCharacterEditorState::offsetLoopText)
    .field("offsetIdleText", &DialogueCharacterEditorState::offsetIdleText)
    .field("animText", &DialogueCharacterEditorState::animText)
    .field("camGame", &DialogueCharacterEditorState::camGame)
    .field("camHUD", &DialogueCharacterEditorState::camHUD)
    .field("mainGroup", &DialogueCharacterEditorState::mainGroup)
    .field("hudGroup", &DialogueCharacterEditorState::hudGroup)
    .field("character", &DialogueCharacterEditorState::character)
    .field("ghostLoop", &DialogueCharacterEditorState::ghostLoop)
    .field("ghostIdle", &DialogueCharacterEditorState::ghostIdle)
    .field("curAnim", &DialogueCharacterEditorState::curAnim)
    .field("UI_typebox", &DialogueCharacterEditorState::UI_typebox)
    .field("UI_mainbox", &DialogueCharacterEditorState::UI_mainbox)
    .field("leftCheckbox", &DialogueCharacterEditorState::leftCheckbox)
    .field("centerCheckbox", &DialogueCharacterEditorState::centerCheckbox)
    .field("rightCheckbox", &DialogueCharacterEditorState::rightCheckbox)
    .field("animationArray", &DialogueCharacterEditorState::animationArray)
    .field("animationDropDown", &DialogueCharacterEditorState::animationDropDown)
    .field("animationInputText", &DialogueCharacterEditorState::animationInputText)
    .field("loopInputText", &DialogueCharacterEditorState::loopInputText)
    .field("idleInputText", &DialogueCharacterEditorState::idleInputText)
    .field("imageInputText", &DialogueCharacterEditorState::imageInputText)
    .field("scaleStepper", &DialogueCharacterEditorState::scaleStepper)
    .field("xStepper", &DialogueCharacterEditorState::xStepper)
    .field("yStepper", &DialogueCharacterEditorState::yStepper)
    .field("currentGhosts", &DialogueCharacterEditorState::currentGhosts)
    .field("lastTab", &DialogueCharacterEditorState::lastTab)
    .field("transitioning", &DialogueCharacterEditorState::transitioning)
    .method("addEditorBox", &DialogueCharacterEditorState::addEditorBox)
    .method("addTypeUI", &DialogueCharacterEditorState::addTypeUI)
    .method("addAnimationsUI", &DialogueCharacterEditorState::addAnimationsUI)
    .method("addCharacterUI", &DialogueCharacterEditorState::addCharacterUI)
    .method("reloadCharacter", &DialogueCharacterEditorState::reloadCharacter)
    .method("updateCharTypeBox", &DialogueCharacterEditorState::updateCharTypeBox)
    .method("updateTextBox", &DialogueCharacterEditorState::updateTextBox)
    .method("reloadAnimationsDropDown", &DialogueCharacterEditorState::reloadAnimationsDropDown)
    .staticMethod("ClipboardAdd",
                  [](core::Args args) {
                      // A prefix that is not a string counts as empty, which leaves just the
                      // clipboard text.
                      const core::Value& prefix = core::detail::argAt(args, 0);
                      return core::Value(DialogueCharacterEditorState::ClipboardAdd(
                          prefix.isString() ? prefix.asString() : ""));
                  })
    .method("getEvent",
            [](DialogueCharacterEditorState& s, const std::string& id, const core::Value& sender,
               const core::Value& data,
               const core::Value& params) { s.getEvent(id, sender.instanceRef().get(), data, params); })
    .method("loadCharacter", &DialogueCharacterEditorState::loadCharacter)
    .method("saveCharacter", &DialogueCharacterEditorState::saveCharacter)
    .method("onLoadComplete", &handle<&DialogueCharacterEditorState::onLoadComplete>)
    .method("onLoadCancel", &handle<&DialogueCharacterEditorState::onLoadCancel>)
    .method("onLoadError", &handle<&DialogueCharacterEditorState::onLoadError>)
    .method("onSaveComplete", &handle<&DialogueCharacterEditorState::onSaveComplete>)
    .method("onSaveCancel", &handle<&DialogueCharacterEditorState::onSaveCancel>)
    .method("onSaveError", &handle<&DialogueCharacterEditorState::onSaveError>);
