/*
 * Edits a dialogue one line at a time beside a live preview of its portrait, bubble and text.
 * dialogueFile holds the data, curSelected picks the line and curAnim the entry in the portrait's
 * expression list. changeText carries a line from the data into the widgets and then refreshes the
 * preview from them; getEvent and the checkbox callback carry widget changes back through
 * currentLine. Saving prints dialogueFile, so an edit that is not written there is lost. create
 * has to build the preview objects and widgets before its first changeText, which touches them.
 */
#include "states/editors/DialogueEditorState.hpp"

#include "backend/DiscordClient.hpp"
#include "objects/TypedAlphabet.hpp"
#include "states/editors/DialogueEditorPreview.hpp"

#include "flixel/FlxCamera.hpp"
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

#include <algorithm>
#include <cmath>

namespace states::editors {

using cutscenes::DialogueBoxQuarv;
using cutscenes::DialogueLineRecord;
using flixel::FlxG;
using Preview = DialogueEditorPreview;
namespace Key = flixel::input::keyboard::FlxKey;

namespace {

bool justPressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed->check(key);
}

// Characters, not bytes: a short line of accented letters is still short.
std::size_t codePoints(const std::string& s) {
    // UTF-8 continuation bytes have the bit form 10xxxxxx, so the mask leaves 0x80 for them and
    // they are not counted. An "é" stored as C3 A9 counts once, for C3.
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A loaded dialogue is one only when every entry of its list is a line record.
bool isDialogue(const core::Value& record) {
    if (!record.isObject()) return false;
    core::Value lines = record.get("dialogue");
    // An empty list is refused too, so a loaded dialogue has at least one line to select.
    if (!lines.isArray() || lines.length() == 0) return false;
    for (int i = 0; i < lines.length(); ++i)
        if (!lines.at(i).isObject()) return false;
    return true;
}

} // namespace

DialogueEditorState::DialogueEditorState() = default;

// ---- the screen ---------------------------------------------------------------------------

void DialogueEditorState::create() {
    // Keeps this state updating and drawing while a substate is open above it.
    persistentUpdate = true;
    persistentDraw = true;
    if (FlxG::camera) FlxG::camera->bgColor = flixel::util::FlxColor(0xFF808080u);

    // The template for new lines. It must be set before copyDefaultLine is called just below.
    defaultLine =
        DialogueLineRecord(core::Value::object({{"portrait", cutscenes::DialogueCharacter::DEFAULT_CHARACTER},
                                                {"expression", "talk"},
                                                {"text", DEFAULT_TEXT},
                                                {"boxState", DEFAULT_BUBBLETYPE},
                                                {"speed", DEFAULT_SPEED},
                                                {"sound", ""}}));
    dialogueFile = cutscenes::DialogueRecord(
        core::Value::object({{"dialogue", core::Value::array({copyDefaultLine().data})}}));

    // Flixel draws in the order of add(), so the portrait lies behind the speech box, and both lie
    // behind the editor panel and the texts.
    character = core::make<cutscenes::DialogueCharacter>();
    character->scrollFactor->set(0, 0);
    add(character);

    box = Preview::makeSpeechBox(true);
    add(box);

    addEditorBox();
    if (FlxG::mouse) FlxG::mouse->show();

    auto help = core::make<flixel::text::FlxText>(
        10, 10, FlxG::width - 20,
        "Press O to remove the current dialogue line, Press P to add another line after the current one.",
        16);
    Preview::style(*help, 16);
    add(help);

    selectedText = core::make<flixel::text::FlxText>(10, 32, FlxG::width - 20, "", 24);
    Preview::style(*selectedText, 24);
    add(selectedText);

    animText = core::make<flixel::text::FlxText>(10, 62, FlxG::width - 20, "", 24);
    Preview::style(*animText, 24);
    add(animText);

    daText = core::make<objects::TypedAlphabet>(DialogueBoxQuarv::DEFAULT_TEXT_X,
                                                DialogueBoxQuarv::DEFAULT_TEXT_Y, DEFAULT_TEXT);
    daText->setScale(0.7);
    add(daText);

    // Moves by no lines: it selects the first line and fills widgets, portrait, bubble and labels
    // from it. It reads or writes nearly everything built above, so it has to come after them.
    changeText(0);
    backend::MusicBeatState::create();
}

void DialogueEditorState::addEditorBox() {
    UI_box = core::make<flixel::addons::ui::FlxUITabMenu>(
        nullptr, std::vector<flixel::addons::ui::FlxUITabMenu::Tab>{{"Dialogue Line", "Dialogue Line"}},
        true);
    // The size is set before the position because x is worked out from the width: 1280 - 250 - 10
    // puts the panel at 1020.
    UI_box->resize(250, 210);
    UI_box->set_x(FlxG::width - UI_box->get_width() - 10);
    UI_box->set_y(10);
    UI_box->scrollFactor->set(0, 0);
    UI_box->set_alpha(0.8);
    addDialogueLineUI();
    add(UI_box);
}

void DialogueEditorState::addDialogueLineUI() {
    using namespace flixel::addons::ui;
    auto tab = core::make<FlxUI>(UI_box.get());
    // The tab menu finds a group by name, so this has to match the tab's name given in
    // addEditorBox.
    tab->name = "Dialogue Line";

    // The fields are stacked from one another: the name at y 20, the speed at 60, the sound at
    // 100, the text at 135 and the buttons at 160. Moving one field moves those below it.
    characterInputText =
        core::make<FlxUIInputText>(10, 20, 80, cutscenes::DialogueCharacter::DEFAULT_CHARACTER, 8);
    // Text fields listed here are the ones update checks before it acts on shortcut keys. A new
    // text field has to be added too, or typing in it would also trigger the shortcuts.
    blockPressWhileTypingOn.push_back(characterInputText);

    // Steps of 0.005 from 0 to 0.5, shown with three decimals.
    speedStepper =
        core::make<FlxUINumericStepper>(10, characterInputText->y + 40, 0.005, DEFAULT_SPEED, 0, 0.5, 3);

    angryCheckbox =
        core::make<FlxUICheckBox>(speedStepper->x + 120, speedStepper->y, "Angry Textbox", 200, [this] {
            // updateTextBox reads the checkbox itself, so it needs no argument. The line is looked
            // up at click time, so the change goes to the line selected then, not the one selected
            // when the panel was built.
            updateTextBox();
            currentLine().data.set("boxState", angryCheckbox->get_checked() ? "angry" : DEFAULT_BUBBLETYPE);
        });

    soundInputText = core::make<FlxUIInputText>(10, speedStepper->y + 40, 150, "", 8);
    blockPressWhileTypingOn.push_back(soundInputText);

    lineInputText = core::make<FlxUIInputText>(10, soundInputText->y + 35, 200, DEFAULT_TEXT, 8);
    blockPressWhileTypingOn.push_back(lineInputText);

    auto loadButton =
        core::make<FlxUIButton>(20, lineInputText->y + 25, "Load Dialogue", [this] { loadDialogue(); });
    auto saveButton = core::make<FlxUIButton>(loadButton->x + 120, loadButton->y, "Save Dialogue",
                                              [this] { saveDialogue(); });

    auto label = [&](const core::Ref<flixel::FlxSprite>& above, const std::string& text) {
        tab->add(core::make<flixel::text::FlxText>(10, above->y - 18, 0, text));
    };
    // The labels take their y from the fields before those join the tab, because adding a sprite
    // to a group shifts it by the group's own position.
    label(speedStepper, "Interval/Speed (ms):");
    label(characterInputText, "Character:");
    label(soundInputText, "Sound file name:");
    label(lineInputText, "Text:");
    tab->add(characterInputText);
    tab->add(angryCheckbox);
    tab->add(speedStepper);
    tab->add(soundInputText);
    tab->add(lineInputText);
    tab->add(loadButton);
    tab->add(saveButton);
    UI_box->addGroup(tab);
}

// ---- the preview --------------------------------------------------------------------------

void DialogueEditorState::reloadCharacter() {
    // Loads frames and size first, since place below works from the new width. The record in
    // `character` must already be the wanted one, so callers run reloadCharacterJson beforehand.
    // curAnim only feeds the label here; a caller that wants a certain expression plays it
    // afterwards.
    Preview::loadFrames(*character);
    Preview::place(*character);
    character->playAnim();
    characterAnimSpeed();
    animText->set_text(character->animation()->curAnim ? Preview::animationLine(character->jsonFile, curAnim)
                                                       : "ERROR! NO ANIMATIONS FOUND");
}

void DialogueEditorState::updateTextBox() {
    // The side comes from the portrait's record and the mood from the checkbox, so this has to run
    // again after either changes.
    Preview::showSpeechBox(*box, Preview::side(character->jsonFile), angryCheckbox->get_checked());
}

void DialogueEditorState::reloadText(bool skip) {
    const std::string typed = lineInputText->get_text();
    // An empty field still gives the preview one blank character to show.
    daText->set_text(typed.empty() ? " " : typed);
    // With `skip` the whole text appears at once; otherwise it types out again and the portrait
    // talks along. A delay of 0 leaves no typing to talk over, so the portrait is not restarted.
    if (skip) {
        daText->finishText();
    } else if (daText->delay > 0) {
        if (std::optional<std::string> name = Preview::animationName(character->jsonFile, curAnim))
            character->playAnim(*name, false);
        characterAnimSpeed();
    }
    // Text of three or more rows is raised by LONG_TEXT_ADD. The rows are known only once the new
    // text is set.
    daText->set_y(DialogueBoxQuarv::DEFAULT_TEXT_Y -
                  (daText->rows > 2 ? DialogueBoxQuarv::LONG_TEXT_ADD : 0));

    std::string state = typed;
    if (typed.empty())
        state = "(Empty)";
    else if (codePoints(typed) < 3)
        state += "   ";
    // Sends the padded copy, so the spaces added to a short text reach neither the field nor the
    // saved line.
    backend::DiscordClient::changePresence("Dialogue Editor", state);
}

void DialogueEditorState::characterAnimSpeed() {
    auto& current = character->animation()->curAnim;
    if (!current) return;
    // A slower text gives a slower mouth. A speed of 0.05 gives 24 frames per second and 0 gives
    // 28.8. At 0.175 the rate reaches 12, and the clamp holds it there: 0.5 would otherwise give
    // -19.2. This changes only the animation now playing, so another one needs its own call.
    double rate = 24 - ((speedStepper->get_value() - 0.05) / 5) * 480;
    current->set_frameRate(std::clamp(rate, 12.0, 48.0));
}

// ---- every frame --------------------------------------------------------------------------

void DialogueEditorState::update(float elapsed) {
    // Once the editor is being left, only the base update runs, so keys can no longer change lines
    // or leave a second time.
    if (transitioning) {
        backend::MusicBeatState::update(elapsed);
        return;
    }

    if (auto current = character->animation()->curAnim) {
        // After the text has finished, only an animation marked as a loop is started again,
        // through playAnim with its finished flag set. While text is still typing, a finished
        // animation is replayed directly so that the portrait goes on talking.
        if (daText->finishedText) {
            if (current->finished && character->animationIsLoop()) character->playAnim(current->name, true);
        } else if (current->finished) {
            current->play(true);
        }
    }

    const bool typing = EditorSteps::typingBlocksKeys(blockPressWhileTypingOn, [this](auto& input) {
        if (&input == lineInputText.get()) {
            const int caret = lineInputText->get_caretIndex();
            // Adds a backslash and an "n" as two characters, not a line break, which is why the
            // caret moves by 2. Other fields just lose the focus.
            lineInputText->set_text(lineInputText->get_text() + "\\n");
            lineInputText->set_caretIndex(caret + 2);
        } else {
            input.set_hasFocus(false);
        }
    });
    // Without this guard, typing an "o" into a text field would also delete the current line.
    if (!typing) {
        if (justPressed(Key::SPACE)) reloadText(false);
        if (justPressed(Key::ESCAPE)) {
            EditorSteps::leaveToEditorsMenu();
            transitioning = true;
        }

        // The arrays are read in pairs: slot 0 holds D and W with step 1, slot 1 holds A and S
        // with step -1. expressionKey subtracts its step, so W goes to the previous expression
        // while D goes to the next line.
        const bool lineKeys[2] = {justPressed(Key::D), justPressed(Key::A)};
        const bool animKeys[2] = {justPressed(Key::W), justPressed(Key::S)};
        const std::int32_t steps[2] = {1, -1};
        for (int i = 0; i < 2; ++i) {
            if (animKeys[i]) expressionKey(steps[i]);
            if (lineKeys[i]) changeText(steps[i]);
        }

        // If both keys go down in the same frame, only the removal happens.
        if (justPressed(Key::O))
            removeCurrentLine();
        else if (justPressed(Key::P))
            addLineAfterCurrent();
    }
    backend::MusicBeatState::update(elapsed);
}

void DialogueEditorState::expressionKey(std::int32_t step) {
    const std::int32_t count = Preview::animationCount(character->jsonFile);
    if (count <= 0) return;
    // With 3 expressions, W at index 0 gives 0 - 1 = -1, which wraps to 2.
    curAnim = Preview::wrap(curAnim - step, count);
    if (std::optional<std::string> name = Preview::animationName(character->jsonFile, curAnim)) {
        // Only a name the portrait has loaded as an animation is played and stored. For other
        // entries the index and the label still move, but the line keeps its former expression.
        if (character->dialogueAnimations.isMap() &&
            character->dialogueAnimations.asMap().exists(core::Value(*name))) {
            character->playAnim(*name, daText->finishedText);
            currentLine().data.set("expression", *name);
        }
    }
    animText->set_text(character->animation()->curAnim ? Preview::animationLine(character->jsonFile, curAnim)
                                                       : "ERROR! NO ANIMATIONS FOUND");
}

// ---- lines --------------------------------------------------------------------------------

DialogueLineRecord DialogueEditorState::copyDefaultLine() const {
    // Builds a new object on every call, so that editing one added line does not change the
    // template or other lines. The sound starts empty whatever the template holds.
    return DialogueLineRecord(core::Value::object({{"sound", ""},
                                                   {"speed", defaultLine.get("speed")},
                                                   {"portrait", defaultLine.get("portrait")},
                                                   {"boxState", defaultLine.get("boxState")},
                                                   {"expression", defaultLine.get("expression")},
                                                   {"text", defaultLine.get("text")}}));
}

int DialogueEditorState::lineCount() const {
    core::Value lines = dialogueFile.dialogue();
    return lines.isArray() ? lines.length() : 0;
}

// The result wraps the stored entry itself, so setting a value on its `data` edits dialogueFile
// directly. An index outside the list or an entry that is no object gives an empty record.
DialogueLineRecord DialogueEditorState::currentLine() const {
    core::Value lines = dialogueFile.dialogue();
    if (!lines.isArray() || curSelected < 0 || curSelected >= lines.length()) return {};
    core::Value line = lines.at(curSelected);
    return line.isObject() ? DialogueLineRecord(line) : DialogueLineRecord();
}

void DialogueEditorState::changeText(std::int32_t step) {
    // A step of 0 reloads the current line, and also brings the index back into range after the
    // list has shrunk or been replaced.
    curSelected = Preview::wrap(curSelected + step, lineCount());
    DialogueLineRecord line = currentLine();

    // The widgets are filled first because the preview steps below read the name, text, mood and
    // speed from them, not from the line.
    characterInputText->set_text(line.portrait().value_or(""));
    lineInputText->set_text(line.text("text").value_or(""));
    angryCheckbox->set_checked(line.boxState() == "angry");
    speedStepper->set_value(line.speed().value_or(DEFAULT_SPEED));

    // A missing sound is written back as "", so the saved line has the field even if the user
    // never touches it.
    if (line && line.get("sound").isNull()) line.data.set("sound", "");
    soundInputText->set_text(line.sound().value_or(""));

    daText->delay = speedStepper->get_value();
    const std::string sound = soundInputText->get_text();
    // A blank or all-space name falls back to "dialogue". Trimming serves only the test; a real
    // name is used as typed.
    daText->sound = core::StringTools::trim(sound).empty() ? std::string("dialogue") : sound;

    // Reset before the portrait is loaded, since the old index may lie past the end of the new
    // portrait's list.
    curAnim = 0;
    character->reloadCharacterJson(characterInputText->get_text());
    reloadCharacter();
    reloadText(false);
    updateTextBox();

    const std::int32_t count = Preview::animationCount(character->jsonFile);
    if (count > 0) {
        const std::optional<std::string> expression = line.expression();
        // Looks for the line's stored expression and takes the first match. If it is missing or
        // unknown to this portrait, curAnim stays 0 and the first entry is played.
        for (std::int32_t i = 0; i < count && expression; ++i) {
            if (Preview::animationName(character->jsonFile, i) == expression) {
                curAnim = i;
                break;
            }
        }
        std::optional<std::string> name = Preview::animationName(character->jsonFile, curAnim);
        if (name) character->playAnim(*name, daText->finishedText);
        animText->set_text(Preview::animationLine(character->jsonFile, curAnim));
    } else {
        animText->set_text("ERROR! NO ANIMATIONS FOUND");
    }
    // Runs again because playAnim may have switched to another animation since the last call.
    characterAnimSpeed();

    selectedText->set_text("Line: (" + std::to_string(curSelected + 1) + " / " + std::to_string(lineCount()) +
                           ") - Press A or D to scroll");
}

void DialogueEditorState::removeCurrentLine() {
    core::Value lines = dialogueFile.dialogue();
    if (!lines.isArray()) return;
    DialogueLineRecord line = currentLine();
    // A reference to the list inside dialogueFile, so erasing here changes the dialogue itself.
    auto& items = lines.asArray().items;
    auto found = std::find(items.begin(), items.end(), line.data); // the entry itself, not an equal one
    if (found != items.end()) items.erase(found);
    // The list is never left empty: removing the sole line puts a fresh default line in its place.
    if (lines.length() == 0) lines.push(copyDefaultLine().data);
    // The index stays, so the following line moves into view. Removing the last of 3 lines leaves
    // index 2 with a count of 2, which wraps to the first line.
    changeText(0);
}

void DialogueEditorState::addLineAfterCurrent() {
    core::Value lines = dialogueFile.dialogue();
    if (!lines.isArray()) return;
    auto& items = lines.asArray().items;
    // With index 1 of 3 lines the new one goes in at 2. On the last line the position equals the
    // count, which inserts at the end.
    const auto at = static_cast<std::size_t>(std::clamp<std::int32_t>(curSelected + 1, 0, lineCount()));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), copyDefaultLine().data);
    // Steps onto the line just inserted, so it can be edited at once.
    changeText(1);
}

// ---- widget events ------------------------------------------------------------------------

void DialogueEditorState::getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                                   const core::Value& params) {
    using flixel::addons::ui::FlxUIInputText;
    using flixel::addons::ui::FlxUINumericStepper;
    // Widgets report through one event, told apart by id and by the sender's address. Each branch
    // writes the new value to the current line and refreshes the parts of the preview it affects.
    if (id == FlxUIInputText::CHANGE_EVENT) {
        if (sender == characterInputText.get()) {
            // The record has to be read before reloadCharacter, which takes image, size and side
            // from it.
            character->reloadCharacterJson(characterInputText->get_text());
            reloadCharacter();
            if (Preview::animationCount(character->jsonFile) > 0) {
                // The old index belonged to the former portrait, so the first expression is taken
                // and played.
                curAnim = 0;
                if (std::optional<std::string> name = Preview::animationName(character->jsonFile, 0))
                    character->playAnim(*name, daText->finishedText);
                animText->set_text(Preview::animationLine(character->jsonFile, 0));
                characterAnimSpeed();
            }
            currentLine().data.set("portrait", characterInputText->get_text());
            reloadText(false);
            updateTextBox();
        } else if (sender == lineInputText.get()) {
            currentLine().data.set("text", lineInputText->get_text());
            // Shows the full text after each change instead of typing it out again from the start.
            reloadText(true);
        } else if (sender == soundInputText.get()) {
            daText->finishText();
            currentLine().data.set("sound", soundInputText->get_text());
            daText->sound = soundInputText->get_text();
        }
    } else if (id == FlxUINumericStepper::CHANGE_EVENT && sender == speedStepper.get()) {
        double speed = speedStepper->get_value();
        // Values that are not finite or lie below 0.001 count as 0, so 0.0005 becomes 0 while a
        // single step of 0.005 is kept. With 0, reloadText leaves the talking animation alone.
        if (!std::isfinite(speed) || speed < 0.001) speed = 0;
        currentLine().data.set("speed", speed);
        daText->delay = speed;
        reloadText(false);
    }
    // The base class gets the event too, whether or not a branch above has handled it.
    backend::MusicBeatState::getEvent(id, sender, data, params);
}

// ---- files --------------------------------------------------------------------------------

void DialogueEditorState::loadDialogue() {
    EditorFiles::browse(
        _file, [this](auto& e) { onLoadComplete(e); }, [this](auto& e) { onLoadCancel(e); },
        [this](auto& e) { onLoadError(e); });
}

void DialogueEditorState::onLoadComplete(openfl::events::Event&) {
    // A file that yields no valid dialogue leaves the current one and its selection as they were.
    if (auto loaded = EditorFiles::takeLoaded(_file, isDialogue)) {
        dialogueFile = cutscenes::DialogueRecord(std::move(loaded->record));
        changeText(0);
    }
}

void DialogueEditorState::onLoadCancel(openfl::events::Event&) {
    EditorFiles::loadCancelled(_file);
}
void DialogueEditorState::onLoadError(openfl::events::Event&) {
    EditorFiles::loadFailed(_file);
}

void DialogueEditorState::saveDialogue() {
    // Widget changes are already in dialogueFile, so nothing has to be collected from the fields
    // first.
    EditorFiles::save(
        _file, EditorFiles::print(dialogueFile.data), "dialogue.json", [this](auto& e) { onSaveComplete(e); },
        [this](auto& e) { onSaveCancel(e); }, [this](auto& e) { onSaveError(e); });
}

void DialogueEditorState::onSaveComplete(openfl::events::Event&) {
    EditorFiles::saveCompleted(_file);
}
void DialogueEditorState::onSaveCancel(openfl::events::Event&) {
    EditorFiles::saveCancelled(_file);
}
void DialogueEditorState::onSaveError(openfl::events::Event&) {
    EditorFiles::saveFailed(_file);
}

} // namespace states::editors

using states::editors::DialogueEditorState;

namespace {
// Scripts call the dialog handlers without an event of their own.
template <void (DialogueEditorState::*Handler)(openfl::events::Event&)> void handle(DialogueEditorState& s) {
    // A blank event is enough because the six handlers ignore their argument and work from _file.
    openfl::events::Event event;
    (s.*Handler)(event);
}
} // namespace

// Scripts reach the members by these strings, so changing one breaks scripts that use it. The
// getEvent wrapper turns the sender value into an object pointer, because getEvent compares it
// with the widgets by address.
REFLECT(DialogueEditorState, "states.editors.DialogueEditorState", backend::MusicBeatState)
    .ctor<>()
    .constant("DEFAULT_TEXT", core::Value(DialogueEditorState::DEFAULT_TEXT))
    .constant("DEFAULT_SPEED", core::Value(DialogueEditorState::DEFAULT_SPEED))
    .constant("DEFAULT_BUBBLETYPE", core::Value(DialogueEditorState::DEFAULT_BUBBLETYPE))
    .field("character", &DialogueEditorState::character)
    .field("box", &DialogueEditorState::box)
    .field("daText", &DialogueEditorState::daText)
    .field("selectedText", &DialogueEditorState::selectedText)
    .field("animText", &DialogueEditorState::animText)
    .field("defaultLine", &DialogueEditorState::defaultLine)
    .field("dialogueFile", &DialogueEditorState::dialogueFile)
    .field("UI_box", &DialogueEditorState::UI_box)
    .field("characterInputText", &DialogueEditorState::characterInputText)
    .field("lineInputText", &DialogueEditorState::lineInputText)
    .field("angryCheckbox", &DialogueEditorState::angryCheckbox)
    .field("speedStepper", &DialogueEditorState::speedStepper)
    .field("soundInputText", &DialogueEditorState::soundInputText)
    .field("curSelected", &DialogueEditorState::curSelected)
    .field("curAnim", &DialogueEditorState::curAnim)
    .field("transitioning", &DialogueEditorState::transitioning)
    .method("updateTextBox", &DialogueEditorState::updateTextBox)
    .method("reloadCharacter", &DialogueEditorState::reloadCharacter)
    .method("characterAnimSpeed", &DialogueEditorState::characterAnimSpeed)
    .method("reloadText", &DialogueEditorState::reloadText)
    .method("addEditorBox", &DialogueEditorState::addEditorBox)
    .method("addDialogueLineUI", &DialogueEditorState::addDialogueLineUI)
    .method("copyDefaultLine", &DialogueEditorState::copyDefaultLine)
    .method("changeText", [](DialogueEditorState& s,
                             core::Args args) { s.changeText(core::detail::argAt(args, 0).toInt()); })
    .method("getEvent",
            [](DialogueEditorState& s, const std::string& id, const core::Value& sender,
               const core::Value& data,
               const core::Value& params) { s.getEvent(id, sender.instanceRef().get(), data, params); })
    .method("loadDialogue", &DialogueEditorState::loadDialogue)
    .method("saveDialogue", &DialogueEditorState::saveDialogue)
    .method("onLoadComplete", &handle<&DialogueEditorState::onLoadComplete>)
    .method("onLoadCancel", &handle<&DialogueEditorState::onLoadCancel>)
    .method("onLoadError", &handle<&DialogueEditorState::onLoadError>)
    .method("onSaveComplete", &handle<&DialogueEditorState::onSaveComplete>)
    .method("onSaveCancel", &handle<&DialogueEditorState::onSaveCancel>)
    .method("onSaveError", &handle<&DialogueEditorState::onSaveError>);
