#pragma once

#include "backend/MusicBeatSubstate.hpp"
#include "core/Value.hpp"
#include "flixel/group/FlxGroup.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace objects {
class Alphabet;
class AttachedText;
class CheckboxThingie;
} // namespace objects

namespace substates {

// One row of the gameplay changers menu: a label, the key of one gameplay setting and how its
// value is stepped and shown. The value lives in the shared preferences, so a change is live at
// once; writing the preferences to disk is the menu's business.
class GameplayOption : public core::Object {
  public:
    static constexpr const char* NO_DEFAULT = "null variable value";

    GameplayOption(const std::string& name, const std::string& variable, const std::string& type = "bool",
                   core::Value defaultValue = core::Value(NO_DEFAULT),
                   std::optional<std::vector<std::string>> options = std::nullopt);

    core::Ref<objects::Alphabet> child;
    std::function<void()> onChange;
    bool showBoyfriend = false;
    double scrollSpeed = 50;
    std::string variable;
    core::Value defaultValue;
    int curOption = 0;
    std::optional<std::vector<std::string>> options;
    double changeValue = 1;
    core::Value minValue; // a number, or null for no limit
    core::Value maxValue;
    int decimals = 1;
    std::string displayFormat = "%v";
    std::string name = "Unknown";

    // The stored value as it is (null when the key is absent).
    core::Value getValue() const;
    void setValue(const core::Value& value);
    void change();
    void setChild(const core::Ref<objects::Alphabet>& text);

    std::optional<std::string> get_text() const;
    void set_text(const std::string& newText = "");
    // The type normalised ("fl" -> "float", anything unknown -> "bool"), also stored back.
    const std::string& get_type();
    void set_type(const std::string& newType) { type_ = newType; }

    // The value as this row's type reads it: a stored value of another type (an older save, a
    // mod) counts as the default, so stepping and showing never trip over it.
    double number();
    bool flag();
    std::string choice();
    // Stores a number as the row's type keeps it: a whole number for "int", else a float.
    void setNumber(double value);
    // Where the current value sits among the choices (0 when it is not one of them).
    int choiceIndex();

  private:
    std::string type_ = "bool";
};

// The small menu over the song menus where the player sets scroll type and speed, playback
// rate, health multipliers, instakill, practice mode and botplay before playing.
class GameplayChangersSubstate : public backend::MusicBeatSubstate {
  public:
    GameplayChangersSubstate();

    core::Ref<GameplayOption> curOption;
    int curSelected = 0;
    std::vector<core::Ref<GameplayOption>> optionsArray;
    core::Ref<flixel::group::FlxTypedGroup<objects::Alphabet>> grpOptions;
    core::Ref<flixel::group::FlxTypedGroup<objects::CheckboxThingie>> checkboxGroup;
    core::Ref<flixel::group::FlxTypedGroup<objects::AttachedText>> grpTexts;
    int nextAccept = 5;
    double holdTime = 0;
    double holdValue = 0;

    void getOptions();
    core::Ref<GameplayOption> getOptionByName(const std::string& name) const;
    void changeSelection(int change = 0);
    void clearHold();
    void updateTextFrom(GameplayOption& option);
    void reloadCheckboxes();
    void update(float elapsed) override;

  private:
    void addRow(int index, GameplayOption& option);
    void stepValue(GameplayOption& option, bool leftHeld, bool leftPressed);
    void holdStep(GameplayOption& option, double elapsed, bool leftHeld);
    void applyScrollType(const std::string& scrollType, bool updateText);
    void resetAll();
};

} // namespace substates
