#pragma once

#include "flixel/openfl/display/DisplayObject.hpp"
#include "flixel/openfl/text/TextFieldAutoSize.hpp"
#include "flixel/openfl/text/TextFormat.hpp"

#include <cstdint>
#include <string>

namespace flixel::text {
class FlxText;
}

namespace openfl::text {

// Text on the display list, drawn over the game's cameras (the FPS overlay and
// the like). Rasterised through the framework's text, only when something changed.
// Lines break at "\n"; text wider or taller than a fixed-size field is cut off.
class TextField : public display::DisplayObject {
public:
    TextField();
    ~TextField() override;

    // Kept for the familiar shape: our fields take no input either way.
    bool selectable = true;
    bool mouseEnabled = true;
    bool multiline = false;

    const std::string& get_text() const { return text_; }
    void set_text(const std::string& text);
    // RGB of the default format.
    std::uint32_t get_textColor() const { return format_->color; }
    void set_textColor(std::uint32_t rgb);
    // A copy of the look new text gets; assigning one applies it.
    core::Ref<TextFormat> get_defaultTextFormat() const;
    void set_defaultTextFormat(const core::Ref<TextFormat>& format);
    TextFieldAutoSize get_autoSize() const { return autoSize_; }
    void set_autoSize(TextFieldAutoSize mode);

    // The box: set freely with NONE, fitted to the text (plus a 2 px gutter
    // each side) otherwise. 100 x 100 until then.
    double get_width() const;
    void set_width(double w);
    double get_height() const;
    void set_height(double h);
    // The text's own size, without the gutter.
    double textWidth() const;
    double textHeight() const;

    void destroy() override;

protected:
    void renderSelf(platform::Renderer& renderer, const Transform& transform) override;

private:
    // Brings the label up to date with the text and format; refits an auto-sized box.
    void sync() const;

    std::string text_;
    core::Ref<TextFormat> format_;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    mutable double width_ = 100, height_ = 100;
    mutable core::Ref<flixel::text::FlxText> label_;
    mutable bool dirty_ = true;
};

} // namespace openfl::text
