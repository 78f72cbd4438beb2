#pragma once

#include "flixel/FlxSprite.hpp"
#include "flixel/text/FlxText.hpp"
#include "flixel/ui/PointerTarget.hpp"

#include <array>
#include <functional>
#include <string>

namespace flixel::ui {

// A push button: a picture with a normal, a highlight (pointer over it) and a
// pressed look, and a centred text label. A click is a press and a release over
// the button; the callback runs on the release.
class FlxButton : public FlxSprite, public PointerTarget {
  public:
    static constexpr int NORMAL = 0;
    static constexpr int HIGHLIGHT = 1;
    static constexpr int PRESSED = 2;

    FlxButton(double x = 0, double y = 0, const std::string& text = "",
              std::function<void()> onClick = nullptr);
    ~FlxButton() override;

    core::Ref<text::FlxText> label;
    // Where the label sits for each look, from its centred place.
    std::array<core::Ref<math::FlxPoint>, 3> labelOffsets;
    // The look shown: NORMAL, HIGHLIGHT or PRESSED.
    int status = NORMAL;
    // Runs when a click ends over the button.
    std::function<void()> onUp;
    // Whether the pointer was over it at its last update.
    bool justOver() const { return over_; }

    std::string get_text() const { return label ? label->get_text() : std::string(); }
    void set_text(const std::string& text);

    void update(float elapsed) override;
    void draw() override;
    void destroy() override;

    bool pointerOver() const override;

  protected:
    // Where the label goes for the current look (the button's own size may have changed).
    virtual void placeLabel();
    // A click ended over the button; false when the button was destroyed by its callback.
    virtual bool clicked();

  private:
    bool pressedOnMe_ = false;
    bool over_ = false;
};

} // namespace flixel::ui
