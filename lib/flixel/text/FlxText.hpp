#pragma once
#include <string>
#include <vector>

#include "flixel/FlxSprite.hpp"
#include "flixel/text/FlxTextAlign.hpp"
#include "flixel/text/FlxTextBorderStyle.hpp"
#include "flixel/text/FlxTextFormat.hpp"

namespace flixel::text {

// Text drawn into its own graphic with FreeType. A change of text or style measures
// the text at once (width and height are right straight after), and the pixels are
// rasterised again only when the text is next drawn.
//
// Layout: a 2-pixel gutter around the text, as in a Flash text field; fieldWidth <= 0
// sizes the field to the text on one line per "\n", > 0 fixes the width and wraps
// words inside it; a "\t" moves to the next multiple of four space widths. The
// measured size is the field plus the border on each side.
class FlxText : public FlxSprite {
  public:
    using FlxColor = util::FlxColor;
    static constexpr int GUTTER = 2;

    FlxText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
            bool embeddedFont = true);
    ~FlxText() override;

    const std::string& get_text() const { return text_; }
    void set_text(const std::string& text);
    int get_size() const { return size_; }
    void set_size(int size);
    // What was set (a path or a family name); the file used is FontRegistry::resolve(font).
    const std::string& get_font() const { return font_; }
    void set_font(const std::string& font);
    // The text colour (its alpha byte is ignored); hides the sprite's tint.
    FlxColor get_color() const override { return textColor_; }
    void set_color(FlxColor color) override;
    FlxTextAlign get_alignment() const { return align_; }
    void set_alignment(FlxTextAlign align);
    FlxTextBorderStyle get_borderStyle() const { return borderStyle_; }
    void set_borderStyle(FlxTextBorderStyle style);
    FlxColor get_borderColor() const { return borderColor_; }
    void set_borderColor(FlxColor color);
    double get_borderSize() const { return borderSize_; }
    void set_borderSize(double size);
    double get_borderQuality() const { return borderQuality_; }
    void set_borderQuality(double quality);
    double get_fieldWidth() const { return fieldWidth_; }
    void set_fieldWidth(double width);
    double get_fieldHeight() const { return fieldHeight_; }
    void set_fieldHeight(double height);
    bool get_autoSize() const { return autoSize_; }
    void set_autoSize(bool on);
    bool get_wordWrap() const { return wordWrap_; }
    void set_wordWrap(bool on);
    bool get_bold() const { return bold_; }
    void set_bold(bool on);
    bool get_italic() const { return italic_; }
    void set_italic(bool on);
    double get_letterSpacing() const { return letterSpacing_; }
    void set_letterSpacing(double px);
    bool embedded = true;

    FlxText& setFormat(const std::string& font = "", int size = 8, FlxColor color = FlxColor::WHITE,
                       FlxTextAlign alignment = FlxTextAlign::LEFT,
                       FlxTextBorderStyle borderStyle = FlxTextBorderStyle::NONE,
                       FlxColor borderColor = FlxColor::TRANSPARENT, bool embeddedFont = true);
    FlxText& setBorderStyle(FlxTextBorderStyle style, FlxColor color = FlxColor::TRANSPARENT, double size = 1,
                            double quality = 1);
    // A snapshot of the look (reading `defaultFormat.size`).
    core::Ref<FlxTextFormat> defaultFormat() const;

    // The text's own size without gutter or border (textField.textWidth / textHeight).
    double textWidth() const { return textW_; }
    double textHeight() const { return textH_; }
    int numLines() const { return int(lines_.size()); }
    // For a one-line, left-aligned field (an input box): where a caret before code point
    // `index` sits, from the picture's left edge (past the end: the end of the text), and
    // the caret place nearest to `localX`.
    double caretOffset(int index) const;
    int caretIndexAt(double localX) const;
    // Renders now if the text changed, then sizes the hitbox as a sprite does.
    void updateHitbox();
    // Brings the pixels up to date (draw does this by itself).
    void regenGraphic();
    // How many times the pixels were rasterised (cheap re-use is visible in tests).
    int regenCount() const { return regenCount_; }

    void draw() override;
    void destroy() override;

  protected:
    // Glyphs are rasterised to the pixel grid; a centred field of odd width sits on a half pixel.
    bool snapsToPixels() const override { return true; }

  private:
    struct Placed {
        char32_t cp;
        double x; // pen position within the line
    };
    struct Line {
        std::vector<Placed> glyphs;
        double width = 0;
        double penEnd = 0; // the pen after the last glyph
        int spaces = 0;
        bool endsParagraph = true;
        bool ordered = true; // pen positions never go back (no negative spacing)
    };
    void relayout();
    void rasterise();

    std::string text_;
    int size_ = 8;
    std::string font_;
    FlxColor textColor_ = FlxColor::WHITE;
    FlxTextAlign align_ = FlxTextAlign::LEFT;
    FlxTextBorderStyle borderStyle_ = FlxTextBorderStyle::NONE;
    FlxColor borderColor_ = FlxColor::TRANSPARENT;
    double borderSize_ = 1;
    double borderQuality_ = 1;
    double fieldWidth_ = 0;
    double fieldHeight_ = 0;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool bold_ = false;
    bool italic_ = false;
    double letterSpacing_ = 0;

    std::vector<Line> lines_;
    double textW_ = 0, textH_ = 0;
    int lineHeight_ = 0, ascent_ = 0;
    int fieldW_ = 0, fieldH_ = 0; // the field including the gutter
    int pad_ = 0;                 // border room on each side
    // How far the ink of this text's glyphs reaches from a glyph's pen on the baseline (up is
    // positive for top), so a draw can pass over lines and glyphs off the picture unseen.
    int inkLeft_ = 0, inkRight_ = 0, inkTop_ = 0, inkBottom_ = 0;
    bool pixelsDirty_ = true;
    int regenCount_ = 0;
};

} // namespace flixel::text
