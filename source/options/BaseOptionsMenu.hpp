#pragma once

#include "backend/MusicBeatSubstate.hpp"
#include "core/Value.hpp"

#include "flixel/group/FlxGroup.hpp"

#include <string>
#include <vector>

namespace flixel {
class FlxSprite;
}
namespace flixel::text {
class FlxText;
}
namespace objects {
class Alphabet;
class AttachedText;
class CheckboxThingie;
} // namespace objects

namespace options {

class Option;

// A settings page: one sprite-font label per row with a check box or a value text beside it,
// the page title and a description box. Up and down pick a row, ACCEPT toggles a true/false
// row, left and right step a number (then keep moving while held) or cycle a list, RESET
// restores the default. The page saves nothing; whoever opened it does.
//
// A page adds its rows with addOption and then calls build() at the end of its constructor;
// build() already runs the page's own changeSelection.
class BaseOptionsMenu : public backend::MusicBeatSubstate {
  public:
    // A page built at once from no rows (a script's page adds its own display).
    BaseOptionsMenu();
    ~BaseOptionsMenu() override;

    core::Ref<Option> curOption;
    int curSelected = 0;
    std::vector<core::Ref<Option>> optionsArray;

    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpOptions;
    core::Ref<flixel::group::FlxTypedGroup<objects::CheckboxThingie>> checkboxGroup;
    core::Ref<flixel::group::FlxTypedGroup<objects::AttachedText>> grpTexts;

    core::Ref<flixel::FlxSprite> descBox;
    core::Ref<flixel::text::FlxText> descText;

    core::Value title;    // null: "Options"
    core::Value rpcTitle; // null: "Options Menu"

    core::Ref<flixel::FlxSprite> bg;

    int nextAccept = 5;
    double holdTime = 0;
    double holdValue = 0;

    // The key-binding overlay.
    bool bindingKey = false;
    double holdingEsc = 0;
    core::Ref<flixel::FlxSprite> bindingBlack;
    core::Ref<objects::Alphabet> bindingText;
    core::Ref<objects::Alphabet> bindingText2;
    int MAX_KEYBIND_WIDTH = 320;

    core::Ref<Option> addOption(const core::Ref<Option>& option);

    void update(float elapsed) override;
    virtual void changeSelection(int change = 0);
    void reloadCheckboxes();
    void updateTextFrom(Option& option);

    void bindingKeyUpdate(float elapsed);
    void updateBind(const core::Value& text = {}, const core::Ref<Option>& option = nullptr);
    void closeBinding();
    void playstationCheck(const core::Ref<objects::Alphabet>& alpha);

    // The text form of a value, as values print everywhere in the game.
    static std::string textOf(const core::Value& v);

  protected:
    struct Deferred {};
    // For derived pages: nothing is built until build().
    explicit BaseOptionsMenu(Deferred);
    void build();

  private:
    static constexpr int kNothing = -100;
    void openBinding(Option& option);
    // The key or button the overlay takes this frame, or kNothing.
    int takenKey() const;
    int takenButton() const;
    // The shown name of a stored key name for the keyboard or the gamepad.
    static std::string displayName(const std::string& keyName, bool controller);
    void pressStep(Option& option);
    void holdStep(Option& option, float elapsed);
    void resetStep(Option& option);
    double clamp(const Option& option, double v) const;
};

} // namespace options
