#pragma once

#include "flixel/addons/ui/FlxUIButton.hpp"
#include "flixel/addons/ui/FlxUIInputText.hpp"
#include "flixel/group/FlxSpriteGroup.hpp"

#include "core/Value.hpp"

#include <string>

namespace flixel::addons::ui {

// A number with a value field and "+" and "-" buttons. A button steps by
// `stepSize`; typed text applies on ENTER or when the field loses the focus. Every
// value is clamped to min..max and rounded to `decimals`; a user change sends
// "change_numeric_stepper" when the value changed. Text that is no finite number
// brings the shown value back.
class FlxUINumericStepper : public group::FlxSpriteGroup {
  public:
    static constexpr const char* CHANGE_EVENT = "change_numeric_stepper";
    static constexpr int STACK_VERTICAL = 0;
    static constexpr int STACK_HORIZONTAL = 1;

    FlxUINumericStepper(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0,
                        double min = -999, double max = 999, int decimals = 0, int stack = STACK_HORIZONTAL);
    ~FlxUINumericStepper() override;

    std::string name;
    core::Value params;
    double stepSize = 1;
    double min = -999;
    double max = 999;
    int decimals = 0;
    int stack = STACK_HORIZONTAL;
    core::Ref<FlxUIInputText> text_field;
    core::Ref<FlxUIButton> button_plus;
    core::Ref<FlxUIButton> button_minus;

    double get_value() const { return value_; }
    // Silent: clamped, rounded and shown.
    void set_value(double v);

    void destroy() override;

  private:
    // Clamped to the range and rounded to the decimals.
    double fit(double v) const;
    void userChange(double v);
    void applyTyped();
    void show();
    double value_ = 0;
};

} // namespace flixel::addons::ui
