#pragma once

#include "options/BaseOptionsMenu.hpp"

#include <vector>

namespace flixel::tweens {
class FlxTween;
}
namespace objects {
class StrumNote;
}

namespace options {

// The "Visuals and UI" page: note and splash skins (with a receptor preview that slides in
// while the note-skin row is picked), opacities, HUD switches, the FPS counter and the pause
// song, previewed as it changes.
class VisualsUISubState : public BaseOptionsMenu {
  public:
    VisualsUISubState();
    ~VisualsUISubState() override;

    int noteOptionID = -1;
    core::Ref<flixel::group::FlxTypedGroup<objects::StrumNote>> notes;
    std::vector<core::Ref<flixel::tweens::FlxTween>> notesTween;
    double noteY = 90;
    bool changedMusic = false;

    void changeSelection(int change = 0) override;
    void changeNoteSkin(const core::Ref<objects::StrumNote>& note);
    void onChangeNoteSkin();
    void onChangePauseMusic();
    void onChangeFPSCounter();
    void destroy() override;

  private:
    // The merged skin list with the default in front; empty when no list names a skin.
    std::vector<std::string> skinList(const std::string& file, std::string& preference,
                                      const std::string& defaultSkin) const;
};

} // namespace options
