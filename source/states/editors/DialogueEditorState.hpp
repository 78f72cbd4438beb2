#pragma once

#include "backend/MusicBeatState.hpp"
#include "cutscenes/DialogueBoxQuarv.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "states/editors/EditorFiles.hpp"
#include "states/editors/EditorSteps.hpp"

#include <cstdint>
#include <string>

namespace flixel {
class FlxSprite;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::addons::ui {
class FlxUICheckBox;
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

// The dialogue editor: one line of a dialogue at a time, shown as the game shows it (the
// speaker's portrait in its expression, the speech box, the text typed letter by letter), with
// the line's fields in a tab box on the right. A/D step through the lines, W/S through the
// portrait's expressions, O and P remove and add lines.
class DialogueEditorState : public backend::MusicBeatState {
  public:
    static inline const std::string DEFAULT_TEXT = "coolswag";
    static constexpr double DEFAULT_SPEED = 0.05;
    static inline const std::string DEFAULT_BUBBLETYPE = "normal";

    DialogueEditorState();

    core::Ref<cutscenes::DialogueCharacter> character;
    core::Ref<flixel::FlxSprite> box;
    core::Ref<objects::TypedAlphabet> daText;
    core::Ref<flixel::text::FlxText> selectedText;
    core::Ref<flixel::text::FlxText> animText;
    cutscenes::DialogueLineRecord defaultLine;
    cutscenes::DialogueRecord dialogueFile;
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_box;
    core::Ref<flixel::addons::ui::FlxUIInputText> characterInputText;
    core::Ref<flixel::addons::ui::FlxUIInputText> lineInputText;
    core::Ref<flixel::addons::ui::FlxUICheckBox> angryCheckbox;
    core::Ref<flixel::addons::ui::FlxUINumericStepper> speedStepper;
    core::Ref<flixel::addons::ui::FlxUIInputText> soundInputText;
    std::int32_t curSelected = 0;
    std::int32_t curAnim = 0;
    EditorSteps::InputList blockPressWhileTypingOn;
    bool transitioning = false;
    EditorFiles::FileSlot _file;

    void create() override;
    void update(float elapsed) override;
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value& params) override;

    void updateTextBox();
    void reloadCharacter();
    void characterAnimSpeed();
    void reloadText(bool skip);
    void addEditorBox();
    void addDialogueLineUI();
    cutscenes::DialogueLineRecord copyDefaultLine() const;
    void changeText(std::int32_t step = 0);

    void loadDialogue();
    void saveDialogue();
    void onLoadComplete(openfl::events::Event& event);
    void onLoadCancel(openfl::events::Event& event);
    void onLoadError(openfl::events::Event& event);
    void onSaveComplete(openfl::events::Event& event);
    void onSaveCancel(openfl::events::Event& event);
    void onSaveError(openfl::events::Event& event);

    // The line being edited (entry curSelected of the dialogue).
    cutscenes::DialogueLineRecord currentLine() const;
    int lineCount() const;

  private:
    // The expression counter for curAnim, or the error line when there is nothing to count.
    std::string animLine() const;
    void removeCurrentLine();
    void addLineAfterCurrent();
    void expressionKey(std::int32_t step);
};

} // namespace states::editors
