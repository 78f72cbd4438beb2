#pragma once

#include "backend/MusicBeatState.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"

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
class FlxUINumericStepper;
class FlxUITabMenu;
} // namespace flixel::addons::ui

namespace states::editors {

// The week editor's freeplay page: the week's songs listed as the freeplay menu lists them, with
// the selected song's icon and colour in a panel. It edits the week page's record object.
class WeekEditorFreeplayState : public backend::MusicBeatState {
  public:
    using Stepper = core::Ref<flixel::addons::ui::FlxUINumericStepper>;

    // Edits the given record itself, or a new default week; the week file name stays as it is.
    explicit WeekEditorFreeplayState(core::Value weekFile = {});
    ~WeekEditorFreeplayState() override;

    core::Value weekFile;
    core::Ref<flixel::FlxSprite> bg;
    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpSongs;
    std::vector<core::Ref<objects::HealthIcon>> iconArray;
    int curSelected = 0;
    core::Ref<flixel::addons::ui::FlxUITabMenu> UI_box;
    Stepper bgColorStepperR, bgColorStepperG, bgColorStepperB;
    core::Ref<flixel::addons::ui::FlxUIInputText> iconInputText;
    core::Ref<flixel::addons::ui::FlxUICheckBox> hideFreeplayCheckbox;

    void create() override;
    void update(float elapsed) override;
    void getEvent(const std::string& id, core::Object* sender, const core::Value& data,
                  const core::Value& params) override;

    void addEditorBox();
    void addFreeplayUI();
    void changeSelection(int change = 0);
    void updateBG();
    // "Copy Color" and "Paste Color".
    void copyColor();
    void pasteColor();

  private:
    int songCount() const;
    // The selected song entry, null when the week has none.
    core::Value selectedSong() const;
};

} // namespace states::editors
