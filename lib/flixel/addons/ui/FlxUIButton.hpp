#pragma once

#include "flixel/ui/FlxButton.hpp"

#include "core/Value.hpp"

namespace flixel::addons::ui {

// The editors' button: a framework button with a name and params.
class FlxUIButton : public flixel::ui::FlxButton {
  public:
    FlxUIButton(double x = 0, double y = 0, const std::string& label = "",
                std::function<void()> onClick = nullptr);
    ~FlxUIButton() override;

    std::string name;
    core::Value params;
    // A tab button stays pressed while its tab is shown.
    bool toggled = false;

    void update(float elapsed) override;
};

} // namespace flixel::addons::ui
