#pragma once

#include "core/Object.hpp"
#include "core/Value.hpp"

#include <optional>
#include <string>

namespace objects {
class Alphabet;
}

namespace options {

// One row of a settings page: its label, description, kind of value and the two replaceable
// operations that read and write that value (the player's preferences by default). The page
// attaches the value text (`child`) and reads the stepping fields when the player changes it.
class Option : public core::Object {
  public:
    // `options`: an array of strings, or null.
    Option(const std::string& name, const std::optional<std::string>& description = std::nullopt,
           const std::string& variable = "", const std::optional<std::string>& type = std::nullopt,
           core::Value options = {});
    ~Option() override;

    core::Ref<objects::Alphabet> child;
    core::Value onChange; // a function without arguments, or null
    std::string type;     // as given; get_type() normalises it in place
    double scrollSpeed = 50;
    std::string variable;
    core::Value defaultValue;
    int curOption = 0;
    core::Value options; // the entries of a "string" row, or null
    core::Value changeValue{1};
    core::Value minValue; // null: unbounded
    core::Value maxValue;
    int decimals = 1;
    std::string displayFormat = "%v";
    std::string description;
    std::string name = "Unknown";
    core::Value defaultKeys; // {keyboard, gamepad} on "keybind" rows
    core::Value keys;
    // Replaceable per row: () -> value and (value) -> nothing.
    core::Value getValue;
    core::Value setValue;

    const std::string& get_type();
    const std::string& set_type(const std::string& t) { return type = t; }
    void change();

    // Through the row's current getValue / setValue.
    core::Value value();
    void store(const core::Value& v);

    // The text of `child`; null without one.
    core::Value get_text() const;
    void set_text(const std::string& text);

    // Number of entries of `options` (0 when it is not a list) and the entry at i.
    int optionCount() const;
    core::Value optionAt(int i) const;
    // First index of v among the options, or -1.
    int indexOfOption(const core::Value& v) const;

    // The default value operations, for pages that want them back.
    core::Value defaultGetValue();
    void defaultSetValue(const core::Value& v);

  private:
    core::Value defaultOperation(bool write);
};

} // namespace options
