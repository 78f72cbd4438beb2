#pragma once

#include "backend/ModListRecord.hpp"
#include "backend/MusicBeatState.hpp"

#include "flixel/group/FlxGroup.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::math {
class FlxPoint;
}
namespace flixel::text {
class FlxText;
}
namespace flixel::tweens {
class FlxTween;
}
namespace objects {
class Alphabet;
}

namespace states {

class MenuButton;
class ModItem;

// The mods menu: lists the folders under mods/, enables, disables and orders them, opens a mod's
// settings and reloads the list. Edits stay in memory until the menu is left or reloaded, when the
// list file is written; leaving restarts the game when a changed mod asks for it.
class ModsMenuState : public backend::MusicBeatState {
  public:
    // Focus values of curSelectedButton below the strip's 0..4.
    static constexpr int kReload = -2;
    static constexpr int kToggleAll = -1;

    explicit ModsMenuState(std::optional<std::string> startMod = std::nullopt);
    ~ModsMenuState() override;

    core::Ref<flixel::FlxSprite> bg;
    core::Ref<flixel::FlxSprite> icon;
    core::Ref<objects::Alphabet> modName;
    core::Ref<flixel::text::FlxText> modDesc;
    core::Ref<flixel::text::FlxText> modRestartText;
    backend::ModListRecord modsList;

    core::Ref<flixel::FlxSprite> bgList;
    core::Ref<MenuButton> buttonReload;
    core::Ref<MenuButton> buttonEnableAll;
    core::Ref<MenuButton> buttonDisableAll;
    // The strip: move to top, move up, move down, settings, toggle.
    std::vector<core::Ref<MenuButton>> buttons;
    core::Ref<MenuButton> settingsButton;

    core::Ref<flixel::FlxSprite> bgTitle;
    core::Ref<flixel::FlxSprite> bgDescription;
    core::Ref<flixel::FlxSprite> bgButtons;
    core::Ref<flixel::group::FlxTypedGroup<ModItem>> modsGroup;

    int curSelectedMod = 0;
    bool hoveringOnMods = true;
    int curSelectedButton = 0;
    double modNameInitialY = 0;
    double noModsSine = 0;
    core::Ref<flixel::text::FlxText> noModsTxt;
    bool _lastControllerMode = false;
    std::optional<std::string> startMod;
    double nextAttempt = 1;

    bool holdingMod = false;
    core::Ref<flixel::math::FlxPoint> mouseOffsets;
    double holdingElapsed = 0;
    bool gottaClickAgain = false;
    double holdTime = 0;
    core::Ref<flixel::tweens::FlxTween> colorTween;
    int centerMod = 2;
    bool waitingToRestart = false;

    void create() override;
    void update(float elapsed) override;

    void saveTxt();
    void reload();
    void changeSelectedMod(int step = 0, bool byWheel = false);
    void changeSelectedButton(int step = 0);
    MenuButton* getButton();
    void checkToggleButtons();
    void moveModToPosition(std::optional<std::string> mod = std::nullopt, int position = 0);
    void updateItemPositions();
    void updateModDisplayData();

    // The row at an index of the list; null past either end.
    ModItem* rowAt(int index) const;

  private:
    void createEmptyScreen();
    void createDetailArea();
    void addStripButton(int index, std::function<void()> action);
    void leave();
    void updateList(float elapsed);
    void updateDrag(float elapsed);
    void updateFocusKeys();
    void blurButton();
    void focusStrip();
    void returnToList(bool firstMod);
    void toggleSelected();
    void setAllEnabled(bool enable);
    void openSettings();
    void tintRow(ModItem& row, bool disabled);
    bool isDisabled(const std::string& folder) const;
    void playScroll();
};

} // namespace states
