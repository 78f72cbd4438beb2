#pragma once

#include "flixel/group/FlxSpriteGroup.hpp"

#include <functional>
#include <optional>
#include <string>

namespace flixel::graphics {
class FlxGraphic;
}
namespace objects {
class Alphabet;
}

namespace states {

// A button of the mods menu: a rounded plate with a label (bold while idle, plain and raised while
// focused) or an icon. The menu moves the keyboard focus; hover and clicks are handled here.
class MenuButton : public flixel::group::FlxSpriteGroup {
  public:
    MenuButton(double x, double y, int width, int height, std::optional<std::string> text = std::nullopt,
               core::Ref<flixel::graphics::FlxGraphic> image = nullptr,
               std::function<void()> onClick = nullptr, int animWidth = 0, int animHeight = 0);
    ~MenuButton() override;

    core::Ref<flixel::FlxSprite> bg;
    core::Ref<objects::Alphabet> textOn;
    core::Ref<objects::Alphabet> textOff;
    core::Ref<flixel::FlxSprite> icon;
    std::function<void()> onClick;
    // Told the focus state whenever the look is refreshed.
    std::function<void(bool)> focusChangeCallback;
    // Set while the keyboard holds the focus here, so the pointer cannot take it away.
    bool ignoreCheck = false;
    bool _needACheck = false;

    bool get_enabled() const { return enabled_; }
    bool set_enabled(bool value);
    bool get_onFocus() const { return onFocus_; }
    bool set_onFocus(bool value);

    // Centres a member on the plate; call before adding it, the group's position comes on top.
    void centerOnBg(flixel::FlxSprite& sprite);
    void setButtonVisibility(bool focused);
    void update(float elapsed) override;
    // Showing the group shows every member; the label of the other look stays hidden.
    void set_visible(bool value) override;

  private:
    bool enabled_ = true;
    bool onFocus_ = false;
    bool lookFocused_ = false; // the look setButtonVisibility applied last
};

} // namespace states
