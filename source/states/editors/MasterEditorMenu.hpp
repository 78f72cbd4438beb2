#pragma once

#include "backend/MusicBeatState.hpp"

#include "flixel/group/FlxGroup.hpp"

#include "core/Value.hpp"

#include <string>
#include <vector>

namespace flixel::text {
class FlxText;
}
namespace objects {
class Alphabet;
}

namespace states::editors {

// The hub of the in-game editors: one sprite-font row per editor, and a foot bar that picks the
// mod folder the editors read and write (applied at once, and kept after the menu is left).
class MasterEditorMenu : public backend::MusicBeatState {
  public:
    MasterEditorMenu();
    ~MasterEditorMenu() override;

    std::vector<std::string> options;
    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpTexts;
    // The mod-folder choices: entry 0 is null, for no mod folder.
    core::Value directories;
    int curSelected = 0;
    int curDirectory = 0;
    core::Ref<flixel::text::FlxText> directoryTxt;

    void create() override;
    void update(float elapsed) override;

    void changeSelection(int change = 0);
    void changeDirectory(int change = 0);

    // The screen a row's text opens, made fresh; null for a text no row has.
    static core::Ref<flixel::FlxState> screenFor(const std::string& option);

  private:
    // Alpha 1 for the highlighted row, 0.6 for the others, and each row's place in the list.
    void highlightRows();
};

} // namespace states::editors
