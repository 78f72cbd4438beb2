#pragma once

#include "backend/MusicBeatState.hpp"

#include "flixel/group/FlxGroup.hpp"

#include <string>
#include <vector>

namespace flixel {
class FlxObject;
class FlxSprite;
} // namespace flixel

namespace states {

// The hub of the menus, driven by the mouse: hovering one of the three items enlarges it and
// clicking runs it; picture buttons open freeplay and the credits, and a hidden reward button
// answers once earned. The keyboard only offers back and the hotkeys.
class MainMenuState : public backend::MusicBeatState {
  public:
    // Index of the item last hovered; kept between visits.
    static int curSelected;
    static std::string quarvEngineVersion;

    MainMenuState();
    ~MainMenuState() override;

    core::Ref<flixel::group::FlxTypedGroup<flixel::FlxSprite>> menuItems;
    std::vector<std::string> optionShit = {"story_mode", "options", "exit"};
    core::Ref<flixel::FlxObject> camFollow;
    core::Ref<flixel::FlxSprite> bg;
    core::Ref<flixel::FlxSprite> perron;
    core::Ref<flixel::FlxSprite> POC;
    core::Ref<flixel::FlxSprite> cred;
    core::Ref<flixel::FlxSprite> free;
    core::Ref<flixel::FlxSprite> cursorsitoUWU;

    // A leaving action that must block the keyboard has started.
    bool selectedSomethin = false;
    // False while a click is being answered; the picture buttons wait for it.
    bool canClick = true;
    // Briefly true after an item was clicked: the items neither hover nor click.
    bool clickyclick = false;
    // Set for good once the story or options item was clicked.
    bool exitState = false;

    void create() override;
    void update(float elapsed) override;
    void beatHit() override;

    void goToState();
    void clickPlay();
    void clickOpt();
    void clickExit();

    static void resetForTests();

  private:
    void updateCursor();
    void updateRewardButton();
    void updatePictureButtons();
    void updateItems();
    void updateKeys();
    void openFreeplay();
    void openCredits();
    void squashHovered();
    // Runs fn later only while this menu is still alive.
    std::function<void()> whileAlive(std::function<void(MainMenuState&)> fn);
};

} // namespace states
