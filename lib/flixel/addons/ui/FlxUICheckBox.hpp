#pragma once

#include "flixel/group/FlxSpriteGroup.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/PointerTarget.hpp"

#include "core/Value.hpp"

#include <functional>
#include <string>

namespace flixel::addons::ui {

// A box that a click toggles, with a text label beside it; the box and the label
// both take the click. A user toggle runs `callback` (which sees the new state)
// and then sends "click_check_box" with the new state.
class FlxUICheckBox : public group::FlxSpriteGroup, public flixel::ui::PointerTarget {
  public:
    static constexpr const char* CLICK_EVENT = "click_check_box";
    static constexpr int BOX_SIZE = 16;

    FlxUICheckBox(double x = 0, double y = 0, const std::string& label = "", double labelWidth = 100,
                  std::function<void()> callback = nullptr);
    ~FlxUICheckBox() override;

    std::string name;
    core::Value params;
    std::function<void()> callback;
    core::Ref<FlxSprite> box;
    core::Ref<FlxSprite> mark;

    bool get_checked() const { return checked_; }
    // Silent: no callback, no event.
    void set_checked(bool on);
    core::Ref<text::FlxText> getLabel() const { return button_; }

    void update(float elapsed) override;
    void draw() override;
    void destroy() override;
    bool pointerOver() const override;

  private:
    core::Ref<text::FlxText> button_;
    bool checked_ = false;
    bool pressedOnMe_ = false;
};

} // namespace flixel::addons::ui
