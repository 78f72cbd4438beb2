// The Ghost, Settings and Character tabs, saving the character file, and the widget events that
// apply the Character tab's edits to the preview at once.
#include "states/editors/CharacterEditorState.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/CoolUtil.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "states/editors/EditorFiles.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIDropDownMenu.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUISlider.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/events/Event.hpp"
#include "flixel/openfl/geom/ColorTransform.hpp"
#include "flixel/sound/FlxSound.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "flixel/system/frontEnds/LogFrontEnd.hpp"
#include "flixel/system/frontEnds/SoundFrontEnd.hpp"
#include "flixel/text/FlxText.hpp"
#include "flxanimate/FlxAnimate.hpp"

#include "core/FileSystem.hpp"
#include "core/Std.hpp"
#include "core/Trace.hpp"

#include <cmath>

namespace states::editors {

using core::Value;
using flixel::FlxG;
using flixel::FlxSprite;
using flixel::text::FlxText;
using flixel::util::FlxColor;
namespace ui = flixel::addons::ui;

namespace {

// Element `i` of a list, growing the list with zeros up to it.
void setEntry(Value& list, int i, const Value& v) {
    // Anything that is not a list is replaced by an empty one, so a file lacking the field can
    // still be edited.
    if (!list.isArray()) list = Value::array();
    auto& items = list.asArray().items;
    // Setting entry 1 of an empty list gives [0, v]. Entries already there stay, and `i` must not
    // be negative.
    if (static_cast<int>(items.size()) <= i) items.resize(static_cast<std::size_t>(i) + 1, Value(0));
    items[static_cast<std::size_t>(i)] = v;
}

// Halves go upward for both signs: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

// The name must equal that of a tab in the menu, because `addGroup` uses it to tie the group to
// its tab.
core::Ref<ui::FlxUI> newTab(ui::FlxUITabMenu& menu, const std::string& name) {
    auto tab = core::make<ui::FlxUI>(&menu);
    tab->name = name;
    return tab;
}

// A field width of 0 lets the text size itself, so labels are not wrapped.
void label(ui::FlxUI& tab, double x, double y, const std::string& text) {
    tab.add(core::make<FlxText>(x, y, 0, text));
}

} // namespace

// ---- Ghost ---------------------------------------------------------------------------------

void CharacterEditorState::addGhostUI() {
    auto tab = newTab(*UI_box, "Ghost");
    auto makeGhostButton = core::make<ui::FlxUIButton>(25, 15, "Make Ghost", [this] { makeGhost(); });
    // Placed from the button's real width, 20 pixels to its right, so it moves along if the button
    // changes.
    check_highlight = core::make<ui::FlxUICheckBox>(makeGhostButton->x + 20 + makeGhostButton->width,
                                                    makeGhostButton->y, "Highlight Ghost", 100);
    check_highlight->callback = [this] { highlightGhost(check_highlight->get_checked()); };
    // The slider reads and writes `ghostAlpha` through the two lambdas, within 0 to 1. Storing the
    // value changes no sprite; the callback set below passes it on to the ghosts.
    ghostAlphaSlider = core::make<ui::FlxUISlider>(
        [this] { return ghostAlpha; }, [this](double v) { ghostAlpha = v; }, 10, makeGhostButton->y + 25, 0,
        1, 210, 15, 5, FlxColor(0xFFFFFFFFu), FlxColor(0xFF000000u));
    ghostAlphaSlider->nameLabel->set_text("Opacity:");
    ghostAlphaSlider->decimals = 2;
    ghostAlphaSlider->callback = [this](double) { ghostAlphaChanged(); };
    tab->add(makeGhostButton);
    tab->add(check_highlight);
    tab->add(ghostAlphaSlider);
    UI_box->addGroup(tab);
}

// Freezes the character's present pose into a backdrop for comparison. Sheet characters use
// `ghost` and atlas characters use `animateGhost`; the chosen one takes over the character's
// placement and the other is hidden.
void CharacterEditorState::makeGhost() {
    if (character->isAnimationNull()) return;
    const int count = anims.isArray() ? static_cast<int>(anims.asArray().items.size()) : 0;
    // The record stays null when `curAnim` is out of range. Only the atlas branch needs it, since
    // a sheet can copy its animations straight from the character.
    const Value record = curAnim >= 0 && curAnim < count ? anims.at(curAnim) : Value();

    if (!character->isAnimateAtlas) {
        ghost->loadGraphic(character->get_graphic());
        // Frames come before the animations: assigning frames to a Flixel sprite clears its
        // animations, so the other order would lose the copies.
        ghost->set_frames(character->get_frames());
        ghost->animation()->copyFrom(*character->animation());
        const auto& current = character->animation()->curAnim;
        // Starts at the frame the character is showing now, and the pause below holds the ghost
        // there.
        ghost->animation()->play(current->name, true, false, current->get_curFrame());
        if (ghost->animation()->curAnim) ghost->animation()->curAnim->pause();
    } else if (!record.isNull()) {
        // Made on first use, so every other method has to allow for a null `animateGhost`.
        if (!animateGhost) {
            animateGhost = core::make<flxanimate::FlxAnimate>(ghost->x, ghost->y);
            animateGhost->showPivot = false;
            // Inserting at the plain ghost's index puts it just behind that ghost, on the same
            // side of the character.
            insert(indexOf(ghost.get()), animateGhost);
            // An inactive sprite gets no updates from its group, so its frame cannot run on.
            animateGhost->active = false;
        }
        bool loaded = true;
        // The atlas is loaded again only when the image name differs from the last one that
        // worked.
        if (animateGhostImage != character->imageFile) {
            // A typed image key may name no atlas yet; the old ghost then stays as it was.
            try {
                loadAtlas(*animateGhost, character->imageFile);
            } catch (const std::exception& e) {
                FlxG::log->warn("Could not load atlas " + character->imageFile + ": " + e.what());
                loaded = false;
            }
        }
        // Leaves before any placement or visibility is touched, so the earlier ghost stays on
        // screen unchanged.
        if (!loaded) return;
        std::vector<int> indices;
        if (Value list = record.get("indices"); list.isArray())
            for (const Value& i : list.asArray().items)
                indices.push_back(i.toInt());
        // An index list limits the animation to those frames; without one the whole symbol is
        // used. Rate 0 and no looping are enough because the ghost only shows one frame.
        if (!indices.empty())
            animateGhost->anim->addBySymbolIndices("anim", record.get("name").toString(), indices, 0, false);
        else
            animateGhost->anim->addBySymbol("anim", record.get("name").toString(), 0, false);
        animateGhost->anim->play("anim", true, false, character->atlas->anim->get_curFrame());
        animateGhost->anim->pause();
        // Set only after a successful load, so a name that failed is tried again next time.
        animateGhostImage = character->imageFile;
    }

    // Either pointer can be null here: the atlas ghost may not have been made yet, which is why
    // both are tested before use.
    FlxSprite* shown = character->isAnimateAtlas ? static_cast<FlxSprite*>(animateGhost.get()) : ghost.get();
    FlxSprite* other = character->isAnimateAtlas ? ghost.get() : static_cast<FlxSprite*>(animateGhost.get());
    if (shown) {
        shown->setPosition(character->x, character->y);
        shown->antialiasing = character->antialiasing;
        shown->flipX = character->flipX;
        shown->set_alpha(ghostAlpha);
        // The order matters: `updateHitbox` works from the scale and also sets the offset itself.
        // The scale therefore comes before it and the character's offset after it, or the ghost
        // would not line up.
        shown->scale->set(character->scale->x, character->scale->y);
        shown->updateHitbox();
        shown->offset->set(character->offset->x, character->offset->y);
        shown->visible = true;
    }
    if (other) other->visible = false;
    core::trace("created ghost image");
}

// Adds 125 to each colour channel, so 100 becomes 225 and 200 stops at the limit of 255. Switching
// it off sets the added amount back to 0 and restores the original colours.
void CharacterEditorState::highlightGhost(bool on) {
    const double v = on ? 125 : 0;
    for (FlxSprite* g : {ghost.get(), static_cast<FlxSprite*>(animateGhost.get())}) {
        if (!g) continue;
        g->colorTransform->redOffset = v;
        g->colorTransform->greenOffset = v;
        g->colorTransform->blueOffset = v;
        g->set_alpha(g->get_alpha()); // refreshes whether the transform is drawn
    }
}

// Applies the opacity to both ghosts, also the hidden one, so they agree when the character
// changes from one kind of image to the other.
void CharacterEditorState::ghostAlphaChanged() {
    ghost->set_alpha(ghostAlpha);
    if (animateGhost) animateGhost->set_alpha(ghostAlpha);
}

// ---- Settings ------------------------------------------------------------------------------

void CharacterEditorState::addSettingsUI() {
    // `check_player` and `charDropDown` are members because `addCharacter` and the reload methods
    // refresh them later; the two buttons need only their callbacks.
    auto tab = newTab(*UI_box, "Settings");
    check_player = core::make<ui::FlxUICheckBox>(10, 60, "Playable Character", 100);
    check_player->set_checked(character->isPlayer);
    check_player->callback = [this] { togglePlayer(); };
    auto reloadButton = core::make<ui::FlxUIButton>(140, 20, "Reload Char", [this] { reloadCharacter(); });
    auto templateButton = core::make<ui::FlxUIButton>(140, 50, "Load Template", [this] { loadTemplate(); });
    templateButton->set_color(FlxColor(0xFFFF0000u));
    templateButton->label->set_color(FlxColor(0xFFFFFFFFu));
    // Starts with a single empty entry as a placeholder. The pointer has to be assigned before
    // `reloadCharacterDropDown` runs, since that method fills the menu only when it exists.
    charDropDown =
        core::make<ui::FlxUIDropDownMenu>(10, 30, ui::FlxUIDropDownMenu::makeStrIdLabelArray({""}, true),
                                          [this](const std::string& id) { onCharacterChosen(id); });
    reloadCharacterDropDown();

    label(*tab, charDropDown->x, charDropDown->y - 18, "Character:");
    tab->add(check_player);
    tab->add(reloadButton);
    tab->add(templateButton);
    // Added last so that the opened list is drawn over the checkbox and the buttons.
    tab->add(charDropDown);
    UI_box->addGroup(tab);
}

// Both flags flip together, which keeps the rule that the sprite is mirrored when `originalFlipX`
// and `isPlayer` differ. The file's own flip does not change.
void CharacterEditorState::togglePlayer() {
    character->isPlayer = !character->isPlayer;
    character->flipX = !character->flipX;
    updateCharacterPositions();
    updatePointerPos(false);
}

// Drops the edited object and builds it anew for the same name; of the edits only the player side
// is carried over. The widgets are refreshed last because they copy from the new object.
void CharacterEditorState::reloadCharacter() {
    addCharacter(true);
    updatePointerPos(true);
    reloadCharacterOptions();
    reloadCharacterDropDown();
}

void CharacterEditorState::onCharacterChosen(const std::string& id) {
    // The id is a position in `characterList`. Text that is no number counts as 0, and a position
    // outside the list is ignored.
    const int index = core::Std::parseInt(id).value_or(0);
    if (index < 0 || index >= static_cast<int>(characterList.size())) return;
    const std::string name = characterList[static_cast<std::size_t>(index)];
    if (name.empty()) return;
    const std::string path = backend::Paths::getPath("characters/" + name + ".json", "TEXT", "", true);
    // Both tests come before `_char` changes, so a refused name leaves the current character as it
    // was.
    if (backend::Paths::isSafeName(name) &&
        core::FileSystem::exists(flixel::system::ContentRoot::resolve(path))) {
        // Must be set first: `addCharacter` builds from `_char`, and the drop-down selects its
        // label by it.
        _char = name;
        addCharacter();
        reloadCharacterOptions();
        reloadCharacterDropDown();
        updatePointerPos(true);
    } else {
        // The menu already shows the refused name, so refilling it brings back the label of the
        // character still being edited.
        reloadCharacterDropDown();
        if (FlxG::sound) FlxG::sound->play(backend::Paths::sound("cancelMenu"));
    }
}

// ---- Character -----------------------------------------------------------------------------

void CharacterEditorState::addCharacterUI() {
    // Lays out the tab by deriving most positions from widgets made earlier, so the order of
    // creation matters. The inputs and steppers are members because `getEvent` recognises them by
    // comparing pointers.
    auto tab = newTab(*UI_characterbox, "Character");
    using Stepper = ui::FlxUINumericStepper;

    imageInputText = core::make<ui::FlxUIInputText>(15, 30, 200, character->imageFile, 8);
    auto reloadImageButton = core::make<ui::FlxUIButton>(imageInputText->x + 210, imageInputText->y - 3,
                                                         "Reload Image", [this] { reloadImage(); });
    auto iconColorButton = core::make<ui::FlxUIButton>(reloadImageButton->x, reloadImageButton->y + 30,
                                                       "Get Icon Color", [this] { getIconColor(); });
    healthIconInputText =
        core::make<ui::FlxUIInputText>(15, imageInputText->y + 35, 75, healthIcon->getCharacter(), 8);
    // The numbers after the position are step, starting value, minimum, maximum and decimals. The
    // 4 and the 1 are only starting values here; `reloadCharacterOptions` puts in the character's
    // own.
    singDurationStepper = core::make<Stepper>(15, healthIconInputText->y + 45, 0.1, 4, 0, 999, 1);
    scaleStepper = core::make<Stepper>(15, singDurationStepper->y + 40, 0.1, 1, 0.05, 10, 1);
    flipXCheckBox =
        core::make<ui::FlxUICheckBox>(singDurationStepper->x + 80, singDurationStepper->y, "Flip X", 50);
    // The box shows the file's flip: the sprite of a player character is mirrored the other way.
    flipXCheckBox->set_checked(character->isPlayer ? !character->flipX : character->flipX);
    flipXCheckBox->callback = [this] { toggleFlipX(); };
    noAntialiasingCheckBox =
        core::make<ui::FlxUICheckBox>(flipXCheckBox->x, flipXCheckBox->y + 40, "No Antialiasing", 80);
    noAntialiasingCheckBox->set_checked(character->noAntialiasing);
    noAntialiasingCheckBox->callback = [this] { toggleNoAntialiasing(); };
    // Positions move in steps of 10 within -9000 to 9000 and show no decimals. A missing list
    // entry starts at 0 through `entry`.
    positionXStepper = core::make<Stepper>(flipXCheckBox->x + 110, flipXCheckBox->y, 10,
                                           entry(character->positionArray, 0), -9000, 9000, 0);
    positionYStepper = core::make<Stepper>(positionXStepper->x + 60, positionXStepper->y, 10,
                                           entry(character->positionArray, 1), -9000, 9000, 0);
    positionCameraXStepper = core::make<Stepper>(positionXStepper->x, positionXStepper->y + 40, 10,
                                                 entry(character->cameraPosition, 0), -9000, 9000, 0);
    positionCameraYStepper = core::make<Stepper>(positionYStepper->x, positionYStepper->y + 40, 10,
                                                 entry(character->cameraPosition, 1), -9000, 9000, 0);
    // Created before the colour steppers because they take their row from its `y`.
    auto saveButton = core::make<ui::FlxUIButton>(reloadImageButton->x, noAntialiasingCheckBox->y + 40,
                                                  "Save Character", [this] { saveCharacter(); });
    // The three steppers stand for list entries 0, 1 and 2, in the order red, green, blue, and are
    // limited to 0 to 255.
    healthColorStepperR = core::make<Stepper>(singDurationStepper->x, saveButton->y, 20,
                                              entry(character->healthColorArray, 0), 0, 255, 0);
    healthColorStepperG = core::make<Stepper>(singDurationStepper->x + 65, saveButton->y, 20,
                                              entry(character->healthColorArray, 1), 0, 255, 0);
    healthColorStepperB = core::make<Stepper>(singDurationStepper->x + 130, saveButton->y, 20,
                                              entry(character->healthColorArray, 2), 0, 255, 0);

    // Each label sits 18 pixels above its widget and takes its place from it, so the labels come
    // after all widgets exist.
    label(*tab, 15, imageInputText->y - 18, "Image file name:");
    label(*tab, 15, healthIconInputText->y - 18, "Health icon name:");
    label(*tab, 15, singDurationStepper->y - 18, "Sing Animation length:");
    label(*tab, 15, scaleStepper->y - 18, "Scale:");
    label(*tab, positionXStepper->x, positionXStepper->y - 18, "Character X/Y:");
    label(*tab, positionCameraXStepper->x, positionCameraXStepper->y - 18, "Camera X/Y:");
    label(*tab, healthColorStepperR->x, healthColorStepperR->y - 18, "Health bar R/G/B:");
    for (const core::Ref<FlxSprite>& widget : std::vector<core::Ref<FlxSprite>>{
             imageInputText, reloadImageButton, iconColorButton, healthIconInputText, singDurationStepper,
             scaleStepper, flipXCheckBox, noAntialiasingCheckBox, positionXStepper, positionYStepper,
             positionCameraXStepper, positionCameraYStepper, healthColorStepperR, healthColorStepperG,
             healthColorStepperB, saveButton})
        tab->add(widget);
    UI_characterbox->addGroup(tab);
}

// Applies the typed image name. The animation name is read before the graphics are replaced, and
// played again only if the new image left the character with an animation.
void CharacterEditorState::reloadImage() {
    const std::string lastAnim = character->getAnimationName();
    character->imageFile = imageInputText->get_text();
    reloadCharacterImage();
    if (!character->isAnimationNull()) character->playAnim(lastAnim, true);
}

void CharacterEditorState::getIconColor() {
    // The colour is one packed number with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
    // 7. For example, 0xFF3366CC gives 51, 102 and 204; the top byte is ignored.
    const auto colour = static_cast<std::uint32_t>(backend::CoolUtil::dominantColor(*healthIcon));
    setEntry(character->healthColorArray, 0, static_cast<int>((colour >> 16) & 0xFF));
    setEntry(character->healthColorArray, 1, static_cast<int>((colour >> 8) & 0xFF));
    setEntry(character->healthColorArray, 2, static_cast<int>(colour & 0xFF));
    // The list alone changes nothing on screen, so the bar is refreshed once all three channels
    // are written.
    updateHealthBar();
}

// Changes the file's flip and derives the sprite's from it. For a player character, turning the
// file's flip on gives true != true, so the sprite is no longer mirrored.
void CharacterEditorState::toggleFlipX() {
    character->originalFlipX = !character->originalFlipX;
    character->flipX = character->originalFlipX != character->isPlayer;
}

void CharacterEditorState::toggleNoAntialiasing() {
    // Smoothing is on only if the box is clear, the preferences exist and they allow it. The
    // character stores the box's state by itself, so the user's preference never gets into the
    // saved file.
    character->antialiasing = false;
    if (!noAntialiasingCheckBox->get_checked() && backend::ClientPrefs::data &&
        backend::ClientPrefs::data->antialiasing)
        character->antialiasing = true;
    character->noAntialiasing = noAntialiasingCheckBox->get_checked();
}

// Receives the change events of all text fields and steppers and finds the source by pointer.
// Events of another kind and widgets it does not know are ignored.
void CharacterEditorState::getEvent(const std::string& id, core::Object* sender, const Value&, const Value&) {
    if (id != ui::FlxUIInputText::CHANGE_EVENT && id != ui::FlxUINumericStepper::CHANGE_EVENT) return;
    if (auto* input = dynamic_cast<ui::FlxUIInputText*>(sender)) {
        if (input == healthIconInputText.get()) {
            // The name is compared before and after, so the presence is updated only when the icon
            // really changed and not for every typed letter. The character keeps the typed text in
            // either case.
            const std::string before = healthIcon->getCharacter();
            healthIcon->changeIcon(input->get_text(), false);
            character->healthIcon = input->get_text();
            if (healthIcon->getCharacter() != before) updatePresence();
        } else if (input == imageInputText.get()) {
            // Typing only stores the name. The graphics wait for the Reload Image button, because
            // a half-typed name rarely matches a file.
            character->imageFile = input->get_text();
        }
        return;
    }
    auto* stepper = dynamic_cast<ui::FlxUINumericStepper*>(sender);
    if (!stepper) return;
    const double value = stepper->get_value();
    // The image is reloaded first, then scaled, and the hitbox is computed last, since it depends
    // on both the frame size and the scale.
    if (stepper == scaleStepper.get()) {
        reloadCharacterImage();
        character->jsonScale = value;
        character->scale->set(value, value);
        character->updateHitbox();
        updatePointerPos(false);
    } else if (stepper == positionXStepper.get() || stepper == positionYStepper.get()) {
        // The same branch serves both axes: X writes entry 0 and Y entry 1, and a short list is
        // grown as needed.
        setEntry(character->positionArray, stepper == positionXStepper.get() ? 0 : 1, value);
        updateCharacterPositions();
    } else if (stepper == singDurationStepper.get()) {
        character->singDuration = value;
    } else if (stepper == positionCameraXStepper.get() || stepper == positionCameraYStepper.get()) {
        setEntry(character->cameraPosition, stepper == positionCameraXStepper.get() ? 0 : 1, value);
        updatePointerPos();
    } else if (stepper == healthColorStepperR.get() || stepper == healthColorStepperG.get() ||
               stepper == healthColorStepperB.get()) {
        const int channel = stepper == healthColorStepperR.get()   ? 0
                            : stepper == healthColorStepperG.get() ? 1
                                                                   : 2;
        // Colours are stored as whole numbers, so 127.6 becomes 128. Channels 0, 1 and 2 match the
        // order `getIconColor` writes.
        setEntry(character->healthColorArray, channel, roundHalfUp(value));
        updateHealthBar();
    }
}

// ---- saving ----------------------------------------------------------------------------------

Value CharacterEditorState::characterRecord() const {
    // Collects the values as the file holds them, not as the sprite shows them: `flip_x` is the
    // flip without the player mirroring, and `scale` is the file's scale. The player side is
    // written separately, so the mirroring can be worked out again after loading.
    return Value::object({{"animations", character->animationsArray},
                          {"no_antialiasing", character->noAntialiasing},
                          {"image", character->imageFile},
                          {"position", character->positionArray},
                          {"healthicon", character->healthIcon},
                          {"flip_x", character->originalFlipX},
                          {"healthbar_colors", character->healthColorArray},
                          {"camera_position", character->cameraPosition},
                          {"sing_duration", character->singDuration},
                          {"scale", character->jsonScale},
                          {"_editor_isPlayer", character->isPlayer}});
}

void CharacterEditorState::saveCharacter() {
    // `_file` is shared by the whole save, so a second click while it is in use does nothing.
    if (EditorFiles::taken(_file)) return;
    // The text is built at the click, so edits made while the dialog is open are not in it. The
    // callbacks capture `this`, so the state has to live until one of them has run.
    EditorFiles::save(
        _file, EditorFiles::print(characterRecord()), _char + ".json",
        [this](openfl::events::Event& e) { onSaveComplete(e); },
        [this](openfl::events::Event& e) { onSaveCancel(e); },
        [this](openfl::events::Event& e) { onSaveError(e); }, "select");
}

// The three handlers pass the same `_file` to the shared helpers, one for each way a save can end.
void CharacterEditorState::onSaveComplete(openfl::events::Event&) {
    EditorFiles::saveCompleted(_file);
}

void CharacterEditorState::onSaveCancel(openfl::events::Event&) {
    EditorFiles::saveCancelled(_file);
}

void CharacterEditorState::onSaveError(openfl::events::Event&) {
    EditorFiles::saveFailed(_file);
}

} // namespace states::editors
