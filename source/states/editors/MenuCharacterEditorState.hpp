#pragma once

#include "backend/MusicBeatState.hpp"
#include "objects/MenuCharacter.hpp"

#include "flixel/group/FlxGroup.hpp"

#include "core/Value.hpp"

#include <string>
#include <vector>

namespace flixel::addons::ui {
class FlxUICheckBox;
class FlxUIInputText;
class FlxUINumericStepper;
class FlxUITabMenu;
} // namespace flixel::addons::ui
namespace flixel::text {
class FlxText;
}
namespace openfl::events {
class Event;
}
namespace openfl::net {
class FileReference;
}

namespace states::editors {

// Edits one menu character file against the story menu's band: the record is shown in one of the
// three week-character slots, the other two show their default characters dimmed.
class MenuCharacterEditorState : public backend::MusicBeatState {
  public:
    using InputText = core::Ref<flixel::addons::ui::FlxUIInputText>;
    using CheckBox = core::Ref<flixel::addons::ui::FlxUICheckBox>;

    MenuCharacterEditorState();
    ~MenuCharacterEditorState() override;

    core::Ref<flixel::group::FlxTypedGroup<objects::MenuCharacter>> grpWeekCharacters;
    core::Value characterFile;
    core::Ref<flixel::text::FlxText> txtOffsets;
    std::vector<std::string> defaultCharacters{"dad", "bf", "gf"};
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_typebox;
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_mainbox;
    std::vector<InputText> blockPressWhileTypingOn;
    CheckBox opponentCheckbox, boyfriendCheckbox, girlfriendCheckbox;
    int curTypeSelected = 0;
    InputText imageInputText, idleInputText, confirmInputText;
    core::Ref<flixel::addons::ui::FlxUINumericStepper> scaleStepper;
    CheckBox flipXCheckbox;
    core::Ref<openfl::net::FileReference> _file;

    // The record a new editor starts from.
    static core::Value defaultRecord();
    // "Menu_Dad" -> "dad.json": the last "_" piece of the trimmed image name, lower case, no spaces.
    static std::string defaultFileName(const std::string& imageText);

    void create() override;
    void update(float elapsed) override;
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value& params) override;

    void addEditorBox();
    void addTypeUI();
    void addCharacterUI();
    void updateCharTypeBox();
    void updateCharacters();
    void reloadSelectedCharacter();
    void updateOffset();
    void loadCharacter();
    void saveCharacter();

    void onLoadComplete(openfl::events::Event& event);
    void onLoadCancel(openfl::events::Event& event);
    void onLoadError(openfl::events::Event& event);
    void onSaveComplete(openfl::events::Event& event);
    void onSaveCancel(openfl::events::Event& event);
    void onSaveError(openfl::events::Event& event);

  private:
    objects::MenuCharacter& selected() const;
    // Moves `position` by (dx, dy), whole numbers from the first move on.
    void movePosition(int dx, int dy);
    void setPresence();
};

} // namespace states::editors
