#pragma once

#include "backend/MusicBeatSubstate.hpp"

#include <functional>
#include <optional>
#include <string>

namespace flixel {
class FlxSprite;
}
namespace flixel::ui {
class FlxButton;
}

namespace substates {

// A small modal confirmation box over the screen below: a rounded grey panel with a black
// border, a centred message and two mouse buttons. A click runs the button's function, if any,
// and closes the box; a caller may also have the accept function run at once, showing nothing.
class Prompt : public backend::MusicBeatSubstate {
  public:
    using Callback = std::function<void()>;

    Prompt(const std::string& promptText = "", int defaultSelected = 0, Callback okCallback = nullptr,
           Callback cancelCallback = nullptr, bool acceptOnDefault = false,
           std::optional<std::string> option1 = std::nullopt,
           std::optional<std::string> option2 = std::nullopt);

    std::string theText;
    Callback okc;
    Callback cancelc;
    bool goAnyway = false;
    int cornerSize = 10;
    core::Ref<flixel::FlxSprite> panel;
    core::Ref<flixel::FlxSprite> panelbg;
    core::Ref<flixel::ui::FlxButton> buttonAccept;
    core::Ref<flixel::ui::FlxButton> buttonNo;

    void create() override;
    // A new solid picture of w x h in the colour, its four corners rounded.
    void makeSelectorGraphic(flixel::FlxSprite& sprite, int w, int h, std::uint32_t color);
    void drawCircleCornerOnSelector(flixel::FlxSprite& sprite, bool flipX, bool flipY, std::uint32_t color);
};

} // namespace substates
