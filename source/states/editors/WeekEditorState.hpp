#pragma once

#include "backend/MusicBeatState.hpp"

#include "objects/MenuCharacter.hpp"
#include "objects/MenuItem.hpp"

#include "flixel/group/FlxGroup.hpp"

#include "core/Value.hpp"

#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::addons::ui {
class FlxUICheckBox;
class FlxUIInputText;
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

// The week editor's week page: a week file's fields in a panel over a live copy of the story
// menu's page for that week. Its freeplay page edits the same record object.
class WeekEditorState : public backend::MusicBeatState {
  public:
    using InputText = core::Ref<flixel::addons::ui::FlxUIInputText>;
    using CheckBox = core::Ref<flixel::addons::ui::FlxUICheckBox>;

    // Edits the given record itself, or a new default week (named "week1") when none is given.
    explicit WeekEditorState(core::Value weekFile = {});
    ~WeekEditorState() override;

    core::Ref<flixel::text::FlxText> txtWeekTitle;
    core::Ref<flixel::FlxSprite> bgSprite;
    core::Ref<flixel::FlxSprite> lock;
    core::Ref<flixel::text::FlxText> txtTracklist;
    core::Ref<flixel::group::FlxTypedGroup<objects::MenuCharacter>> grpWeekCharacters;
    core::Ref<objects::MenuItem> weekThing;
    core::Ref<flixel::text::FlxText> missingFileText;
    core::Value weekFile;
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_box;
    std::vector<InputText> blockPressWhileTypingOn;

    InputText songsInputText, backgroundInputText, displayNameInputText, weekNameInputText, weekFileInputText,
        opponentInputText, boyfriendInputText, girlfriendInputText;
    CheckBox hideCheckbox;
    InputText weekBeforeInputText, difficultiesInputText;
    CheckBox lockedCheckbox, hiddenUntilUnlockCheckbox;

    // Shared by both pages: the file name without ".json", the slot through which a loaded
    // record reaches the open page, and the dialog in progress.
    static std::string weekFileName;
    static core::Value loadedWeek;
    static core::Ref<openfl::net::FileReference> _file;

    static void loadWeek();
    static void saveWeek(const core::Value& weekFile);
    static void onLoadComplete(openfl::events::Event& event);
    static void onLoadCancel(openfl::events::Event& event);
    static void onLoadError(openfl::events::Event& event);
    static void onSaveComplete(openfl::events::Event& event);
    static void onSaveCancel(openfl::events::Event& event);
    static void onSaveError(openfl::events::Event& event);

    // A song list rebuilt from the songs field's text: names by position, icons and colours kept.
    static void rebuildSongs(const core::Value& weekFile, const std::string& fieldText);

    void create() override;
    void update(float elapsed) override;
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value& params) override;

    void addEditorBox();
    void addWeekUI();
    void addOtherUI();
    void reloadAllShit();
    void updateText();
    void reloadBG();
    void reloadWeekThing();
    void recalculateStuffPosition();

  private:
    void setLockedLook(bool locked);
    // The name menu character k shows for a record's weekCharacters.
    static std::string characterAt(const core::Value& characters, int k);
};

} // namespace states::editors
