#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include "core/Value.hpp"
#include "flixel/group/FlxGroup.hpp"
#include "flixel/util/FlxColor.hpp"

#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::tweens {
class FlxTween;
}
namespace objects {
class Alphabet;
class AttachedSprite;
} // namespace objects

namespace options {

// The key and button bindings of every action: a scrolling list of labels, each with its first
// and second key (or gamepad button) beside it, headings between groups of actions and a last
// row that restores the defaults. CONTROL (or a shoulder button) swaps between the keyboard list
// and the gamepad list. The page reads fixed keys and buttons itself, so it keeps working even
// when the player has unbound every menu action.
//
// Every change goes straight into ClientPrefs' binding lists; the hub saves them when the page
// closes.
class ControlsSubState : public backend::MusicBeatSubstate {
  public:
    // The reset row's label, which is also how the row is recognised.
    static std::string defaultKey;

    ControlsSubState();
    ~ControlsSubState() override;

    int curSelected = 0;
    bool curAlt = false;
    // Each row a list: [shown in gamepad mode] (spacer), + [text] (heading or the reset row), or
    // + [label, action, name in the rebinding title] (a key row).
    core::Value options;
    std::vector<int> curOptions;      // index in `options` of each selectable row shown
    std::vector<int> curOptionsValid; // display index of each selectable row shown

    core::Ref<flixel::FlxSprite> bg;
    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpDisplay;
    core::Ref<flixel::group::FlxTypedGroup<objects::AttachedSprite>> grpBlacks;
    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpOptions;
    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpBinds;
    core::Ref<objects::AttachedSprite> selectSpr;

    flixel::util::FlxColor gamepadColor{0xFFFD7194u};
    flixel::util::FlxColor keyboardColor{0xFF7192FDu};
    bool onKeyboardMode = true;
    core::Ref<flixel::FlxSprite> controllerSpr;
    int lastID = 0;

    bool binding = false;
    double holdingEsc = 0;
    core::Ref<flixel::FlxSprite> bindingBlack;
    core::Ref<objects::Alphabet> bindingText;
    core::Ref<objects::Alphabet> bindingText2;

    double timeForMoving = 0.1;
    core::Ref<flixel::tweens::FlxTween> colorTween;

    void update(float elapsed) override;

    void createTexts();
    void addCenteredText(const core::Ref<objects::Alphabet>& text, const core::Value& option, int id);
    void addKeyText(const core::Ref<objects::Alphabet>& text, const core::Value& option, int id);
    void playstationCheck(const core::Ref<objects::Alphabet>& alpha);
    void updateText(int move = 0);
    void updateAlt(bool doSwap = false);
    void updateBind(int num, const std::string& text);
    void swapMode();
    void closeBinding();

  private:
    void browse();
    void rebind(float elapsed);
    void openBinding(const core::Value& option);
    void resetBindings();
    void deleteBinding(const std::string& action, int column);
    void captureKey(const std::string& action, int column);
    void commitCapture(const std::string& action, int column, int code);
    core::Value selectedRow() const;
    // The shown name of entry n of an action's current list ("---" past its end).
    std::string bindName(const std::string& action, int n) const;
};

} // namespace options
