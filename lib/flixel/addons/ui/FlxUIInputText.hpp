#pragma once

#include "flixel/text/FlxText.hpp"
#include "flixel/ui/PointerTarget.hpp"

#include "core/Value.hpp"

#include <functional>
#include <string>

namespace flixel::addons::ui {

// A one-line text box. A press on it gives it the focus (at most one box has it,
// and the window's text input is on only then), with the caret at the pressed
// character; a press elsewhere takes the focus away. Typed characters arrive
// between frames and go in at the caret; BACKSPACE, DELETE, LEFT, RIGHT, HOME and
// END edit and move. Each change of the text calls `callback(text, action)` and
// then sends "change_input_text"; ENTER calls `callback(text, "enter")` only and
// keeps the focus. Text set from code sends nothing.
class FlxUIInputText : public text::FlxText, public flixel::ui::PointerTarget {
  public:
    static constexpr const char* CHANGE_EVENT = "change_input_text";
    static constexpr const char* INPUT_ACTION = "input";
    static constexpr const char* BACKSPACE_ACTION = "backspace";
    static constexpr const char* DELETE_ACTION = "delete";
    static constexpr const char* ENTER_ACTION = "enter";

    FlxUIInputText(double x = 0, double y = 0, double width = 150, const std::string& text = "", int size = 8,
                   util::FlxColor textColor = util::FlxColor::BLACK,
                   util::FlxColor backgroundColor = util::FlxColor::WHITE);
    ~FlxUIInputText() override;

    std::string name;
    core::Value params;
    // Off for a box that belongs to another widget (a stepper's value field).
    bool broadcastToFlxUI = true;
    // Characters beyond this many are refused (0: no limit).
    int maxLength = 0;
    std::function<void(const std::string& text, const std::string& action)> callback;
    // Runs when the box loses the focus (a stepper applies its typed value then).
    std::function<void()> onFocusLost;

    // Silent; the caret stays inside the new text.
    void set_text(const std::string& text);
    bool get_hasFocus() const { return hasFocus_; }
    void set_hasFocus(bool on);
    int get_caretIndex() const { return caretIndex_; }
    void set_caretIndex(int index);
    // The box that has the focus, if any.
    static FlxUIInputText* focused();

    void update(float elapsed) override;
    void draw() override;
    void destroy() override;
    bool pointerOver() const override;

  private:
    void onTextInput(const std::string& utf8);
    void onKeyDown(int keyCode);
    // Typing reaches only a box that is being updated (not one under a substate or in a hidden tab).
    bool takesTyping() const;
    void changed(const char* action);
    int length() const;
    void refreshLook();

    core::Ref<FlxSprite> background_;
    core::Ref<FlxSprite> caret_;
    util::FlxColor backgroundColor_;
    int caretIndex_ = 0;
    bool hasFocus_ = false;
    double blink_ = 0;
    long long updatedFrame_ = -10;
    int textListener_ = -1;
    int keyListener_ = -1;
};

} // namespace flixel::addons::ui
