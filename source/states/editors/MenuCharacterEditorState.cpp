/*
 * Builds the editor's widgets, gathers what they change in one record, `characterFile`, and
 * redraws the selected slot from it. Input arrives as keys in `update`, as widget events in
 * `getEvent`, and through the callbacks of checkboxes, buttons and file dialogs. Redrawing is a
 * chain, `updateCharTypeBox` to `updateCharacters` to `reloadSelectedCharacter` to `updateOffset`,
 * which callers enter at the step that covers their change. The record and the slots must exist
 * before the widgets, and the widgets before the chain first runs. Loading replaces the whole
 * record and then refreshes the fields; saving prints the record.
 */
#include "states/editors/MenuCharacterEditorState.hpp"

#include "backend/DiscordClient.hpp"
#include "backend/Paths.hpp"
#include "states/editors/EditorFiles.hpp"
#include "states/editors/EditorSteps.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/addons/ui/FlxUI.hpp"
#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUICheckBox.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/addons/ui/FlxUINumericStepper.hpp"
#include "flixel/addons/ui/FlxUITabMenu.hpp"
#include "flixel/animation/FlxAnimation.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/input/keyboard/FlxKey.hpp"
#include "flixel/input/keyboard/FlxKeyList.hpp"
#include "flixel/input/keyboard/FlxKeyboard.hpp"
#include "flixel/input/mouse/FlxMouse.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/events/Event.hpp"
#include "flixel/openfl/net/FileReference.hpp"
#include "flixel/text/FlxText.hpp"

#include "core/Reflect.hpp"
#include "core/StringTools.hpp"

#include <cmath>

namespace states::editors {

using core::Value;
using flixel::FlxG;
using flixel::addons::ui::FlxUIButton;
using flixel::addons::ui::FlxUICheckBox;
using flixel::addons::ui::FlxUIInputText;
using flixel::addons::ui::FlxUINumericStepper;
using flixel::text::FlxText;
using flixel::util::FlxColor;
using Event = openfl::events::Event;
namespace Key = flixel::input::keyboard::FlxKey;

namespace {

// Anything but a string reads as empty text, so a record with a value of the wrong type can still
// be shown.
std::string textOf(const Value& v) {
    return v.isString() ? v.asString() : std::string();
}

bool justPressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed->check(key);
}

// A position that is not a list of numbers counts as [0, 0].
double coordinate(const Value& position, int i) {
    // Each element is judged by itself: ["a", 5] gives 0 for index 0 and 5 for index 1.
    return position.at(i).isNumber() ? position.at(i).asFloat() : 0.0;
}

} // namespace

MenuCharacterEditorState::MenuCharacterEditorState() = default;
MenuCharacterEditorState::~MenuCharacterEditorState() = default;

// Also shows the shape of the file: these are the six keys the editor reads and writes. Each call
// builds a new record, so edits in one editor do not reach the next.
Value MenuCharacterEditorState::defaultRecord() {
    return Value::object({
        {"idle_anim", "M Dad Idle"},
        {"image", "Menu_Dad"},
        {"position", Value::array({0, 0})},
        {"flipX", false},
        {"scale", 1.0},
        {"confirm_anim", "M Dad Idle"},
    });
}

std::string MenuCharacterEditorState::defaultFileName(const std::string& imageText) {
    // " Menu_My Char " is trimmed and split into "Menu" and "My Char", and ends as "mychar.json".
    // A name without "_" is used whole, and an empty one gives just ".json".
    const auto pieces = core::StringTools::split(core::StringTools::trim(imageText), "_");
    std::string name = core::StringTools::toLowerCase(pieces.empty() ? std::string() : pieces.back());
    std::erase(name, ' ');
    return name + ".json";
}

void MenuCharacterEditorState::setPresence() {
    backend::DiscordClient::changePresence("Menu Character Editor",
                                           "Editting: " + textOf(characterFile.get("image")));
}

void MenuCharacterEditorState::create() {
    // Comes first because the presence text, the input fields and the first redraw all read the
    // record.
    characterFile = defaultRecord();
    setPresence();

    grpWeekCharacters = core::make<flixel::group::FlxTypedGroup<objects::MenuCharacter>>();
    for (int i = 0; i < 3; ++i) {
        // At a width of 1280 the three slots stand at x 170, 490 and 810.
        auto character = core::make<objects::MenuCharacter>(FlxG::width * 0.25 * (i + 1) - 150,
                                                            defaultCharacters[static_cast<std::size_t>(i)]);
        character->y += 70;
        character->set_alpha(0.2);
        grpWeekCharacters->add(character);
    }

    // Added before the characters, though made after them, so that it lies behind them.
    auto band = core::make<flixel::FlxSprite>(0, 56);
    band->makeGraphic(FlxG::width, 386, FlxColor(0xFFF9CF51u));
    add(band);
    add(grpWeekCharacters);

    txtOffsets = core::make<FlxText>(20, 10, 0, "[0, 0]", 32);
    txtOffsets->setFormat("VCR OSD Mono", 32, FlxColor::WHITE, flixel::text::FlxTextAlign::CENTER);
    txtOffsets->set_alpha(0.7);
    add(txtOffsets);

    auto tipText = core::make<FlxText>(0, 540, FlxG::width,
                                       "Arrow Keys - Change Offset (Hold shift for 10x speed)\n\t\t\t\n"
                                       "Space - Play \"Start Press\" animation (Boyfriend Character Type)",
                                       16);
    tipText->setFormat(backend::Paths::font("vcr.ttf"), 16, FlxColor::WHITE,
                       flixel::text::FlxTextAlign::CENTER);
    tipText->scrollFactor->set(0, 0);
    add(tipText);

    addEditorBox();
    if (FlxG::mouse) FlxG::mouse->show();
    // Needs the checkboxes, the slots and the offset text made above. It runs the whole redraw
    // chain, so the first picture already shows the record in the selected slot.
    updateCharTypeBox();
    backend::MusicBeatState::create();
}

void MenuCharacterEditorState::addEditorBox() {
    using flixel::addons::ui::FlxUITabMenu;
    UI_typebox = core::make<FlxUITabMenu>(
        nullptr, std::vector<FlxUITabMenu::Tab>{{"Character Type", "Character Type"}}, true);
    UI_typebox->resize(120, 180);
    UI_typebox->set_x(100);
    // Placed after the resize, since the place depends on the height: a box 180 high on a screen
    // of 720 gets y 490, which leaves 50 free below it.
    UI_typebox->set_y(FlxG::height - UI_typebox->get_height() - 50);
    UI_typebox->scrollFactor->set(0, 0);
    addTypeUI();
    add(UI_typebox);

    UI_mainbox =
        core::make<FlxUITabMenu>(nullptr, std::vector<FlxUITabMenu::Tab>{{"Character", "Character"}}, true);
    UI_mainbox->resize(240, 180);
    UI_mainbox->set_x(FlxG::width - UI_mainbox->get_width() - 100);
    UI_mainbox->set_y(FlxG::height - UI_mainbox->get_height() - 50);
    UI_mainbox->scrollFactor->set(0, 0);
    addCharacterUI();
    add(UI_mainbox);

    // The editor holds the buttons and the buttons hold their callbacks, so a strong reference
    // here would close a ring and keep the editor alive. When the editor is gone, `lock` gives
    // null and the click does nothing.
    core::WeakRef<MenuCharacterEditorState> self(this);
    auto loadButton = core::make<FlxUIButton>(0, 480, "Load Character", [self] {
        if (auto editor = self.lock()) editor->loadCharacter();
    });
    // Made at x 0 and moved afterwards, because centring needs the finished button's width. At a
    // screen width of 1280 and a button width of 80, the pair lands at 540 and 660.
    loadButton->x = (FlxG::width - loadButton->width) * 0.5 - 60;
    add(loadButton);

    auto saveButton = core::make<FlxUIButton>(0, 480, "Save Character", [self] {
        if (auto editor = self.lock()) editor->saveCharacter();
    });
    saveButton->x = (FlxG::width - saveButton->width) * 0.5 + 60;
    add(saveButton);
}

void MenuCharacterEditorState::addTypeUI() {
    auto tab_group = core::make<flixel::addons::ui::FlxUI>(UI_typebox.get());
    // Must equal the tab's name given in `addEditorBox`, since the tab menu pairs a group with its
    // tab by name.
    tab_group->name = "Character Type";

    core::WeakRef<MenuCharacterEditorState> self(this);
    // The slot number is at once the value of `curTypeSelected` and the index into the slots, the
    // default characters and the list of boxes. The click ends in `updateCharTypeBox`, so clicking
    // the box that is already on leaves it on.
    auto slotBox = [self](double x, double y, const std::string& text, int slot) {
        return core::make<FlxUICheckBox>(x, y, text, 100, [self, slot] {
            if (auto editor = self.lock()) {
                editor->curTypeSelected = slot;
                editor->updateCharTypeBox();
            }
        });
    };
    opponentCheckbox = slotBox(10, 20, "Opponent", 0);
    boyfriendCheckbox = slotBox(opponentCheckbox->x, opponentCheckbox->y + 40, "Boyfriend", 1);
    girlfriendCheckbox = slotBox(boyfriendCheckbox->x, boyfriendCheckbox->y + 40, "Girlfriend", 2);

    tab_group->add(opponentCheckbox);
    tab_group->add(boyfriendCheckbox);
    tab_group->add(girlfriendCheckbox);
    UI_typebox->addGroup(tab_group);
}

void MenuCharacterEditorState::addCharacterUI() {
    auto tab_group = core::make<flixel::addons::ui::FlxUI>(UI_mainbox.get());
    tab_group->name = "Character";

    // Each field starts with its record value and joins the list that `update` hands to the typing
    // guard. The plain `this` is enough here, because the lambda is used only inside this method.
    auto input = [this](double y, double width, const char* key) {
        auto field = core::make<FlxUIInputText>(10, y, width, textOf(characterFile.get(key)), 8);
        blockPressWhileTypingOn.push_back(field);
        return field;
    };
    imageInputText = input(20, 80, "image");
    idleInputText = input(imageInputText->y + 35, 100, "idle_anim");
    confirmInputText = input(idleInputText->y + 35, 100, "confirm_anim");

    core::WeakRef<MenuCharacterEditorState> self(this);
    flipXCheckbox = core::make<FlxUICheckBox>(10, confirmInputText->y + 30, "Flip X", 100, [self] {
        if (auto editor = self.lock()) {
            // Written to the sprite for an immediate change without a reload, and to the record so
            // that the next reload and the saved file agree with it.
            const bool flip = editor->flipXCheckbox->get_checked();
            editor->selected().flipX = flip;
            editor->characterFile.set("flipX", flip);
        }
    });

    // Typed names go to the record only. The sprite keeps its old look until this button, a scale
    // change, a slot change or a loaded file redraws it.
    auto reloadImageButton = core::make<FlxUIButton>(140, confirmInputText->y + 30, "Reload Char", [self] {
        if (auto editor = self.lock()) editor->reloadSelectedCharacter();
    });

    // Steps of 0.05 from a start of 1, held between 0.1 and 30, with two decimals.
    scaleStepper = core::make<FlxUINumericStepper>(140, imageInputText->y, 0.05, 1, 0.1, 30, 2);

    auto label = [](double x, double y, const std::string& text) {
        return core::make<FlxText>(x, y, 0, text);
    };
    tab_group->add(label(10, imageInputText->y - 18, "Image file name:"));
    tab_group->add(label(10, idleInputText->y - 18, "Idle animation on the .XML:"));
    tab_group->add(label(scaleStepper->x, scaleStepper->y - 18, "Scale:"));
    tab_group->add(flipXCheckbox);
    tab_group->add(reloadImageButton);
    tab_group->add(label(10, confirmInputText->y - 18, "Start Press animation on the .XML:"));
    tab_group->add(imageInputText);
    tab_group->add(idleInputText);
    tab_group->add(confirmInputText);
    tab_group->add(scaleStepper);
    UI_mainbox->addGroup(tab_group);
}

// Does no checks of its own: the group must be filled and `curTypeSelected` must be 0, 1 or 2.
objects::MenuCharacter& MenuCharacterEditorState::selected() const {
    return *grpWeekCharacters->members[static_cast<std::size_t>(curTypeSelected)];
}

void MenuCharacterEditorState::updateCharTypeBox() {
    // The order must follow the slot numbers, as `curTypeSelected` indexes this array. Clearing
    // all three before setting one makes the checkboxes act as a single choice.
    const CheckBox boxes[] = {opponentCheckbox, boyfriendCheckbox, girlfriendCheckbox};
    for (const CheckBox& box : boxes)
        box->set_checked(false);
    boxes[curTypeSelected]->set_checked(true);
    updateCharacters();
}

void MenuCharacterEditorState::updateCharacters() {
    for (std::size_t i = 0; i < 3; ++i) {
        objects::MenuCharacter& slot = *grpWeekCharacters->members[i];
        slot.set_alpha(0.2);
        // The slot may have been showing the edited record under its default name. With the name
        // blanked, `changeCharacter` does not find that default already in place.
        slot.character = "";
        slot.changeCharacter(defaultCharacters[i]);
    }
    // Has to follow the loop, which dims all three slots and gives them their defaults; run
    // earlier, the record's look would be overwritten.
    reloadSelectedCharacter();
}

void MenuCharacterEditorState::reloadSelectedCharacter() {
    objects::MenuCharacter& sprite = selected();
    sprite.set_alpha(1);
    // Frames come before animations: `addByPrefix` searches the frames the sprite has at that
    // moment, and setting new frames drops the animations built on the old ones.
    sprite.set_frames(
        backend::Paths::getSparrowAtlas("menucharacters/" + textOf(characterFile.get("image"))));
    sprite.animation()->addByPrefix("idle", textOf(characterFile.get("idle_anim")), 24);
    // Only the boyfriend slot gets this animation. It does not loop, so it can finish, and
    // `update` waits for that to return to idle.
    if (curTypeSelected == 1)
        sprite.animation()->addByPrefix("confirm", textOf(characterFile.get("confirm_anim")), 24, false);
    // Only a real true flips the sprite; a missing value or one of another type counts as false.
    sprite.flipX = characterFile.get("flipX") == Value(true);

    const Value scale = characterFile.get("scale");
    const double s = scale.isNumber() ? scale.asFloat() : 1.0;
    sprite.scale->set(s, s);
    // Fits the hitbox to the new scale and overwrites the sprite's offset while doing so. That is
    // why `updateOffset` has to run after it.
    sprite.updateHitbox();
    sprite.animation()->play("idle");
    updateOffset();
    setPresence();
}

void MenuCharacterEditorState::updateOffset() {
    const Value position = characterFile.get("position");
    // Flixel subtracts the offset when it draws, so a larger x moves the character left and a
    // larger y moves it up.
    selected().offset->set(coordinate(position, 0), coordinate(position, 1));
    // The text shows the record's list as it stands, for example "[10,-5]". A value that is no
    // list, or a list with one element that is not a number, shows "[0,0]"; an empty list shows
    // "[]".
    bool numbers = position.isArray();
    for (int i = 0; numbers && i < position.length(); ++i)
        numbers = position.at(i).isNumber();
    std::string text = "[";
    if (numbers) {
        for (int i = 0; i < position.length(); ++i)
            text += (i > 0 ? "," : "") + position.at(i).toString();
    } else {
        text += "0,0";
    }
    txtOffsets->set_text(text + "]");
}

void MenuCharacterEditorState::movePosition(int dx, int dy) {
    const Value position = characterFile.get("position");
    // Cut towards zero before the step is added: 10.7 moved by 1 becomes 11, and -3.5 moved by 1
    // becomes -2.
    const int x = static_cast<int>(std::trunc(coordinate(position, 0))) + dx;
    const int y = static_cast<int>(std::trunc(coordinate(position, 1))) + dy;
    characterFile.set("position", Value::array({x, y}));
    updateOffset();
}

void MenuCharacterEditorState::getEvent(const std::string& id, core::Object* sender, const Value& data,
                                        const Value& params) {
    backend::MusicBeatState::getEvent(id, sender, data, params);
    if (id == FlxUIInputText::CHANGE_EVENT) {
        auto* field = dynamic_cast<FlxUIInputText*>(sender);
        if (!field) return;
        // One event id serves all text fields, so the sender's address tells which key to write.
        // Other fields fall through and change nothing.
        if (field == imageInputText.get())
            characterFile.set("image", field->get_text());
        else if (field == idleInputText.get())
            characterFile.set("idle_anim", field->get_text());
        else if (field == confirmInputText.get())
            characterFile.set("confirm_anim", field->get_text());
    } else if (id == FlxUINumericStepper::CHANGE_EVENT && sender == scaleStepper.get()) {
        // Takes the full reload because the hitbox, and with it the offset, depends on the scale.
        characterFile.set("scale", scaleStepper->get_value());
        reloadSelectedCharacter();
    }
}

void MenuCharacterEditorState::update(float elapsed) {
    // While a field has the focus, the keys below belong to the text: arrows must not move the
    // character, nor SPACE play its animation.
    if (!EditorSteps::typingBlocksKeys(blockPressWhileTypingOn)) {
        if (justPressed(Key::ESCAPE)) EditorSteps::leaveToEditorsMenu();

        const int step = FlxG::keys && FlxG::keys->pressed->check(Key::SHIFT) ? 10 : 1;
        // The signs look reversed because the offset is subtracted when drawing: LEFT adds to x
        // and so shifts the picture left. With SHIFT held, one press changes the position by 10.
        if (justPressed(Key::LEFT)) movePosition(step, 0);
        if (justPressed(Key::RIGHT)) movePosition(-step, 0);
        if (justPressed(Key::UP)) movePosition(0, step);
        if (justPressed(Key::DOWN)) movePosition(0, -step);

        // Limited to slot 1, the one for which the reload builds "confirm" from the record. The
        // true restarts the animation if it is already running.
        if (justPressed(Key::SPACE) && curTypeSelected == 1) selected().animation()->play("confirm", true);
    }

    // Stands outside the typing guard and looks at slot 1 whichever slot is selected, so a started
    // "confirm" goes back to idle even while a field has the focus.
    objects::MenuCharacter& boyfriend = *grpWeekCharacters->members[1];
    auto* anim = boyfriend.animation();
    if (anim && anim->get_name() == "confirm" && anim->get_finished()) anim->play("idle", true);

    backend::MusicBeatState::update(elapsed);
}

// ---- files

void MenuCharacterEditorState::loadCharacter() {
    // The answer of the file dialog comes later, when the editor may be gone; each callback then
    // finds nothing to lock and does nothing.
    core::WeakRef<MenuCharacterEditorState> self(this);
    EditorFiles::browse(
        _file,
        [self](Event& e) {
            if (auto editor = self.lock()) editor->onLoadComplete(e);
        },
        [self](Event& e) {
            if (auto editor = self.lock()) editor->onLoadCancel(e);
        },
        [self](Event& e) {
            if (auto editor = self.lock()) editor->onLoadError(e);
        });
}

void MenuCharacterEditorState::onLoadComplete(Event&) {
    // A record is accepted only if it has both animation keys. Without an accepted record the
    // method returns early, and the current record, sprite and fields stay as they were.
    auto loaded = EditorFiles::takeLoaded(_file, [](const Value& record) {
        return EditorFiles::hasKeys(record, {"idle_anim", "confirm_anim"});
    });
    if (!loaded) return;
    // Replaced before the redraw, which reads the member. The other keys were not asked for, so
    // the lines below fall back to empty text and a scale of 1.
    characterFile = loaded->record;
    reloadSelectedCharacter();
    imageInputText->set_text(textOf(characterFile.get("image")));
    idleInputText->set_text(textOf(characterFile.get("idle_anim")));
    confirmInputText->set_text(textOf(characterFile.get("confirm_anim")));
    const Value scale = characterFile.get("scale");
    // The same fallback as in `reloadSelectedCharacter`, so a record without a numeric scale shows
    // 1 in the stepper and on the sprite.
    scaleStepper->set_value(scale.isNumber() ? scale.asFloat() : 1.0);
    updateOffset();
}

// Cancelling or failing to load touches only `_file`; the record being edited stays.
void MenuCharacterEditorState::onLoadCancel(Event&) {
    EditorFiles::loadCancelled(_file);
}

void MenuCharacterEditorState::onLoadError(Event&) {
    EditorFiles::loadFailed(_file);
}

void MenuCharacterEditorState::saveCharacter() {
    core::WeakRef<MenuCharacterEditorState> self(this);
    // The contents come from the record, while the suggested file name comes from the image field.
    // `_file` is the same member that loading uses.
    EditorFiles::save(
        _file, EditorFiles::print(characterFile), defaultFileName(imageInputText->get_text()),
        [self](Event& e) {
            if (auto editor = self.lock()) editor->onSaveComplete(e);
        },
        [self](Event& e) {
            if (auto editor = self.lock()) editor->onSaveCancel(e);
        },
        [self](Event& e) {
            if (auto editor = self.lock()) editor->onSaveError(e);
        });
}

// Each of the three endings of a save only passes `_file` on, so the record stays open for more
// editing whether or not it was written.
void MenuCharacterEditorState::onSaveComplete(Event&) {
    EditorFiles::saveCompleted(_file);
}

void MenuCharacterEditorState::onSaveCancel(Event&) {
    EditorFiles::saveCancelled(_file);
}

void MenuCharacterEditorState::onSaveError(Event&) {
    EditorFiles::saveFailed(_file);
}

} // namespace states::editors

using states::editors::MenuCharacterEditorState;

// The fields are bound as plain members, so setting one redraws nothing. After changing
// `characterFile` a script has to call `reloadSelectedCharacter` or `updateOffset`, and after
// changing `curTypeSelected`, `updateCharTypeBox`.
REFLECT(MenuCharacterEditorState, "states.editors.MenuCharacterEditorState", backend::MusicBeatState)
    .ctor<>()
    .field("grpWeekCharacters", &MenuCharacterEditorState::grpWeekCharacters)
    .field("characterFile", &MenuCharacterEditorState::characterFile)
    .field("txtOffsets", &MenuCharacterEditorState::txtOffsets)
    .field("defaultCharacters", &MenuCharacterEditorState::defaultCharacters)
    .field("UI_typebox", &MenuCharacterEditorState::UI_typebox)
    .field("UI_mainbox", &MenuCharacterEditorState::UI_mainbox)
    .field("opponentCheckbox", &MenuCharacterEditorState::opponentCheckbox)
    .field("boyfriendCheckbox", &MenuCharacterEditorState::boyfriendCheckbox)
    .field("girlfriendCheckbox", &MenuCharacterEditorState::girlfriendCheckbox)
    .field("curTypeSelected", &MenuCharacterEditorState::curTypeSelected)
    .field("imageInputText", &MenuCharacterEditorState::imageInputText)
    .field("idleInputText", &MenuCharacterEditorState::idleInputText)
    .field("confirmInputText", &MenuCharacterEditorState::confirmInputText)
    .field("scaleStepper", &MenuCharacterEditorState::scaleStepper)
    .field("flipXCheckbox", &MenuCharacterEditorState::flipXCheckbox)
    .method("addEditorBox", &MenuCharacterEditorState::addEditorBox)
    .method("addTypeUI", &MenuCharacterEditorState::addTypeUI)
    .method("addCharacterUI", &MenuCharacterEditorState::addCharacterUI)
    .method("updateCharTypeBox", &MenuCharacterEditorState::updateCharTypeBox)
    .method("updateCharacters", &MenuCharacterEditorState::updateCharacters)
    .method("reloadSelectedCharacter", &MenuCharacterEditorState::reloadSelectedCharacter)
    .method("updateOffset", &MenuCharacterEditorState::updateOffset)
    .method("loadCharacter", &MenuCharacterEditorState::loadCharacter)
    .method("saveCharacter", &MenuCharacterEditorState::saveCharacter);
