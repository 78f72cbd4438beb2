/*
 * Declares the state behind the dialogue portrait editor: its preview sprites, its widgets, the
 * current selection and the handlers that tie them together. Control enters through the overrides:
 * create() for setup, update() once per frame, and getEvent() for messages from the UI widgets.
 * Loading and saving finish in separate event handlers, so what they need has to live in members
 * rather than in locals of loadCharacter() or saveCharacter(). The portrait and both ghosts work
 * on one record, so an edit to it concerns three sprites and the offset texts together.
 */
#pragma once

#include "backend/MusicBeatState.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "states/editors/EditorFiles.hpp"
#include "states/editors/EditorSteps.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flixel {
// These classes appear below just as core::Ref arguments or references, so forward declarations
// are enough here; a source file that calls their members has to include their full headers.
class FlxCamera;
class FlxSprite;
} // namespace flixel
namespace flixel::group {
class FlxSpriteGroup;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::addons::ui {
class FlxUICheckBox;
class FlxUIDropDownMenu;
class FlxUIInputText;
class FlxUINumericStepper;
class FlxUITabMenu;
} // namespace flixel::addons::ui
namespace objects {
class TypedAlphabet;
}
namespace openfl::events {
class Event;
}

namespace states::editors {

// The dialogue portrait editor: a portrait where the dialogue box would put it, with the speech
// box and a sample line, and two tinted ghosts (red: talking part, blue: idle part) for setting
// each expression's offsets. The three portraits share one record, which is what gets saved.
class DialogueCharacterEditorState : public backend::MusicBeatState {
  public:
    static inline const std::string TIP_TEXT_MAIN = "JKLI - Move camera (Hold Shift to move 4x faster)\n\t\n"
                                                    "Q/E - Zoom out/in\n\t\n"
                                                    "R - Reset Camera\n\t\n"
                                                    "H - Toggle Speech Bubble\n\t\n"
                                                    "Space - Reset text";
    // H is described differently here than in the main text: ghosts instead of the speech bubble.
    // The Shift factors differ too, 4x for the camera and 10x for offsets, so a change to the key
    // handling has to be matched in both strings.
    static inline const std::string TIP_TEXT_OFFSET =
        "JKLI - Move camera (Hold Shift to move 4x faster)\n\t\n"
        "Q/E - Zoom out/in\n\t\n"
        "R - Reset Camera\n\t\n"
        "H - Toggle Ghosts\n\t\n"
        "WASD - Move Looping animation offset (Red)\n\t\n"
        "Arrow Keys - Move Idle/Finished animation offset (Blue)\n\t\n"
        "Hold Shift to move offsets 10x faster";
    static inline const std::string DEFAULT_TEXT = "Lorem ipsum dolor sit amet";

    DialogueCharacterEditorState();

    core::Ref<flixel::FlxSprite> box;
    core::Ref<objects::TypedAlphabet> daText;
    core::Ref<flixel::text::FlxText> tipText;
    core::Ref<flixel::text::FlxText> offsetLoopText;
    core::Ref<flixel::text::FlxText> offsetIdleText;
    core::Ref<flixel::text::FlxText> animText;
    core::Ref<flixel::FlxCamera> camGame;
    core::Ref<flixel::FlxCamera> camHUD;
    core::Ref<flixel::group::FlxSpriteGroup> mainGroup;
    core::Ref<flixel::group::FlxSpriteGroup> hudGroup;
    // Since the three portraits share one record, replacing it on one alone would leave the others
    // showing and editing the old data.
    core::Ref<cutscenes::DialogueCharacter> character;
    core::Ref<cutscenes::DialogueCharacter> ghostLoop;
    core::Ref<cutscenes::DialogueCharacter> ghostIdle;
    std::int32_t curAnim = 0;
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_typebox;
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_mainbox;
    core::Ref<flixel::addons::ui::FlxUICheckBox> leftCheckbox;
    core::Ref<flixel::addons::ui::FlxUICheckBox> centerCheckbox;
    core::Ref<flixel::addons::ui::FlxUICheckBox> rightCheckbox;
    // Being optional, this keeps "nothing selected" apart from a selected name that happens to be
    // empty; test it before reading the value.
    std::optional<std::string> curSelectedAnim;
    std::vector<std::string> animationArray;
    core::Ref<flixel::addons::ui::FlxUIDropDownMenu> animationDropDown;
    core::Ref<flixel::addons::ui::FlxUIInputText> animationInputText;
    core::Ref<flixel::addons::ui::FlxUIInputText> loopInputText;
    core::Ref<flixel::addons::ui::FlxUIInputText> idleInputText;
    core::Ref<flixel::addons::ui::FlxUIInputText> imageInputText;
    core::Ref<flixel::addons::ui::FlxUINumericStepper> scaleStepper;
    core::Ref<flixel::addons::ui::FlxUINumericStepper> xStepper;
    core::Ref<flixel::addons::ui::FlxUINumericStepper> yStepper;
    core::Ref<flixel::addons::ui::FlxUICheckBox> noAntialiasingCheckbox;
    // The shortcuts include plain letters and Space, which are also typed into the text inputs
    // above, so the same key press can mean two things while an input has focus.
    EditorSteps::InputList blockPressWhileTypingOn;
    std::int32_t currentGhosts = 0;
    std::string lastTab = "Character";
    bool transitioning = false;
    EditorFiles::FileSlot _file;

    void create() override;
    void update(float elapsed) override;
    // The sender arrives as a raw base pointer, so it has to be matched or cast to a concrete
    // widget before its value can be read.
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value& params) override;

    void addEditorBox();
    void addTypeUI();
    void addAnimationsUI();
    void addCharacterUI();
    void reloadCharacter();
    void updateCharTypeBox();
    void updateTextBox();
    void reloadAnimationsDropDown();
    // Static, so it cannot reach the focused input itself; the caller passes in the text to build
    // on and stores the returned string.
    static std::string ClipboardAdd(const std::string& prefix = "");

    void loadCharacter();
    void saveCharacter();
    // Completion, cancel and error are separate endings of one load, so cleanup that must happen
    // whatever the outcome belongs in each of these three handlers.
    void onLoadComplete(openfl::events::Event& event);
    void onLoadCancel(openfl::events::Event& event);
    void onLoadError(openfl::events::Event& event);
    void onSaveComplete(openfl::events::Event& event);
    void onSaveCancel(openfl::events::Event& event);
    void onSaveError(openfl::events::Event& event);

    // The name the save dialog proposes for an image name: "Bob_happy" -> "bob.json".
    static std::string proposedFileName(const std::string& image);
    // The animation buttons, also for tests and scripts.
    void addOrUpdateAnimation();
    void removeAnimation();
    void chooseAnimation(const std::string& id);

  private:
    // The side is one string but is shown by three check boxes, which do not exclude one another
    // by themselves.
    void setSide(const std::string& side);
    void rewriteAnimText();
    // Takes the entry as const: it can read the offsets for display but not alter the shared
    // record.
    void rewriteOffsetTexts(const cutscenes::DialoguePortraitAnimRecord& entry);
    void offsetKeys(int step);
    void nextGhostMode();
    void tabChanged(const std::string& tab);
    void scrollAnimations();
    void reloadAllAnimations();
    void showOnGhosts(const std::string& name);
};

} // namespace states::editors
