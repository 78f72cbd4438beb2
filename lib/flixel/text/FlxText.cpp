/*
 * Turns a string into a bitmap of laid-out, coloured and bordered text, and exposes the class to
 * scripts through a reflection table. Work is split in two: relayout() breaks the text into lines
 * of pen positions and sizes the picture, while rasterise() fills in the pixels later. The setters
 * store a value and then either call relayout(), when measurements or the picture's size may
 * change, or only raise pixelsDirty_, when the change is one of colour or border quality. draw(),
 * updateHitbox() and regenGraphic() rasterise if that flag is up, so many changes between two
 * draws cost one rasterisation. The lines, ink extents and padding stored by relayout() are what
 * rasterise() and the caret methods read, so they must come from the same font, size and style.
 */
#include "flixel/text/FlxText.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "core/Reflect.hpp"
#include "core/Saturate.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxFrame.hpp"
#include "flixel/graphics/frames/FlxFramesCollection.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/geom/ColorTransform.hpp"
#include "flixel/system/FlxShader.hpp"
#include "flixel/text/FontRegistry.hpp"
#include "flixel/text/GlyphCache.hpp"
#include "platform/graphics/Texture.hpp"

namespace flixel::text {

namespace {

// UTF-8 to code points; a broken byte becomes U+FFFD instead of ending the text.
void decodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    // The lead byte gives the sequence length and each continuation byte adds six bits: C3 A9
    // becomes (3 << 6) | 0x29 = U+00E9. A length of 0 marks a byte that can't start a sequence.
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string is caught here, before the loop below would
        // read past it.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so a valid character hiding in the
        // bytes that follow is still decoded.
        i += ok ? len : 1;
    }
}

// Only these two count as blanks; a no-break space (U+00A0) is treated as a letter, so it holds
// its neighbours together when lines wrap.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Numbers the graphics made by relayout() so that each gets its own key; atomic, so texts built on
// different threads don't draw the same number.
std::atomic<unsigned> textKeyCounter{0};

} // namespace

// Text and size are stored before set_fieldWidth() because that call already lays the text out. A
// width that is zero, negative or not finite gives a field that sizes itself to its text.
FlxText::FlxText(double x_, double y_, double fieldWidth, const std::string& text, int size, bool embeddedFont)
    : FlxSprite(x_, y_), embedded(embeddedFont) {
    text_ = text;
    size_ = std::max(1, size);
    set_fieldWidth(fieldWidth);
    // A text's pixels are its own; move with the camera like any sprite.
    relayout();
}

FlxText::~FlxText() = default;

// Setting the text it already has costs only a comparison, which suits labels refreshed every
// frame.
void FlxText::set_text(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    relayout();
}

void FlxText::set_size(int s) {
    // Clamped before the comparison, so 0 and -3 both mean size 1 and neither causes a second
    // layout.
    s = std::max(1, s);
    if (s == size_) return;
    size_ = s;
    relayout();
}

void FlxText::set_font(const std::string& f) {
    // A font a script may not read is not kept: the text draws later, where nothing judges it.
    if (f == font_ || !FontRegistry::mayUse(f)) return;
    font_ = f;
    relayout();
}

void FlxText::set_color(FlxColor c) {
    // Text colour is kept opaque. Forcing the alpha before comparing means that two colours
    // differing only in alpha count as the same.
    c = FlxColor(c.argb() | 0xFF000000u);
    if (c.value == textColor_.value) return;
    textColor_ = c;
    pixelsDirty_ = true;
}

void FlxText::set_alignment(FlxTextAlign a) {
    if (a == align_) return;
    align_ = a;
    relayout();
}

void FlxText::set_borderStyle(FlxTextBorderStyle s) {
    if (s == borderStyle_) return;
    borderStyle_ = s;
    // Going to or from NONE changes the padding around the field, so the picture may need a new
    // size and not just new pixels.
    relayout();
}

void FlxText::set_borderColor(FlxColor c) {
    if (c.value == borderColor_.value) return;
    borderColor_ = c;
    pixelsDirty_ = true;
}

void FlxText::set_borderSize(double s) {
    if (!std::isfinite(s)) return;
    s = std::max(0.0, s);
    if (s == borderSize_) return;
    borderSize_ = s;
    relayout();
}

void FlxText::set_borderQuality(double q) {
    if (!std::isfinite(q)) return;
    q = std::clamp(q, 0.0, 1.0);
    if (q == borderQuality_) return;
    borderQuality_ = q;
    // Quality only sets how many passes draw the border, not how far it reaches, so the layout
    // stands.
    pixelsDirty_ = true;
}

// Sets the width, auto-sizing and wrapping together, so it overrides earlier calls to
// set_autoSize() and set_wordWrap(). Call those afterwards if they should differ.
void FlxText::set_fieldWidth(double w) {
    if (!std::isfinite(w)) w = 0;
    if (w <= 0) {
        fieldWidth_ = 0;
        autoSize_ = true;
        wordWrap_ = false;
    } else {
        fieldWidth_ = w;
        autoSize_ = false;
        wordWrap_ = true;
    }
    relayout();
}

void FlxText::set_fieldHeight(double h) {
    if (!std::isfinite(h)) h = 0;
    // Zero means that the height follows the text; a fixed height doesn't limit how many lines are
    // laid out, only how much of them the picture shows.
    fieldHeight_ = std::max(0.0, h);
    relayout();
}

void FlxText::set_autoSize(bool on) {
    if (on == autoSize_) return;
    autoSize_ = on;
    // An auto-sized field has no edge to wrap at. Turning auto-sizing off doesn't turn wrapping
    // back on, but it does need a width, so a field that has none keeps the one it was last
    // measured at.
    if (on) wordWrap_ = false;
    else if (fieldWidth_ <= 0) fieldWidth_ = std::max(1, fieldW_);
    relayout();
}

// Takes effect only while auto-sizing is off and the field has a width; otherwise the flag is
// stored and relayout() ignores it.
void FlxText::set_wordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    relayout();
}

void FlxText::set_bold(bool on) {
    if (on == bold_) return;
    bold_ = on;
    relayout();
}

void FlxText::set_italic(bool on) {
    if (on == italic_) return;
    italic_ = on;
    relayout();
}

// Negative spacing is allowed. It can make pens move left, which relayout() records in each line's
// ordered flag.
void FlxText::set_letterSpacing(double px) {
    if (!std::isfinite(px) || px == letterSpacing_) return;
    letterSpacing_ = px;
    relayout();
}

// Writes the fields directly instead of going through the setters, so that the whole change costs
// one layout. A font that may not be used leaves the old one in place while the rest of the format
// still applies.
FlxText& FlxText::setFormat(const std::string& font, int size, FlxColor color, FlxTextAlign alignment,
                            FlxTextBorderStyle borderStyle, FlxColor borderColor, bool embeddedFont) {
    embedded = embeddedFont;
    if (FontRegistry::mayUse(font)) font_ = font;
    size_ = std::max(1, size);
    textColor_ = FlxColor(color.argb() | 0xFF000000u);
    align_ = alignment;
    borderStyle_ = borderStyle;
    borderColor_ = borderColor;
    relayout();
    return *this;
}

FlxText& FlxText::setBorderStyle(FlxTextBorderStyle style, FlxColor color, double size, double quality) {
    borderStyle_ = style;
    borderColor_ = color;
    // Unlike the single setters, which ignore a value that isn't finite, this falls back to 1.
    borderSize_ = std::isfinite(size) ? std::max(0.0, size) : 1;
    borderQuality_ = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1;
    relayout();
    return *this;
}

// Builds a new object from the current settings on each call; the text keeps no link to it.
core::Ref<FlxTextFormat> FlxText::defaultFormat() const {
    return core::make<FlxTextFormat>(textColor_, bold_, italic_, borderColor_, size_);
}

// Measures and breaks the text into lines, then sizes the graphic (the pixels wait for draw).
void FlxText::relayout() {
    GlyphFace& face = GlyphCache::instance().face(FontRegistry::resolve(font_), size_, bold_, italic_);
    lineHeight_ = std::max(1, face.lineHeight());
    ascent_ = face.ascent();
    const double space = face.spaceAdvance() + letterSpacing_;
    // Tab stops lie four spaces apart. The floor of 1 keeps the division by tabWidth valid when
    // negative letter spacing cancels out the space.
    const double tabWidth = std::max(1.0, 4 * space);
    const bool wrap = wordWrap_ && !autoSize_ && fieldWidth_ > 0;
    // The gutters on both sides come off the field's width.
    const double wrapWidth = wrap ? std::max(1.0, fieldWidth_ - 2 * GUTTER) : std::numeric_limits<double>::infinity();

    // Scratch space kept between calls to save allocations; decodeUtf8() clears it first.
    static thread_local std::vector<char32_t> cps;
    decodeUtf8(text_, cps);

    lines_.clear();
    // There is always one open line at the back of lines_. finishLine() closes it and opens the
    // next, which is why the last, unused one is popped after the loop.
    lines_.emplace_back();
    double pen = 0;
    auto advanceOf = [&](char32_t c) { return face.metrics(c).advance + letterSpacing_; };
    auto finishLine = [&](bool paragraphEnd) {
        Line& l = lines_.back();
        // Trailing blanks take no room (right and centred lines stay put).
        double w = 0;
        // The width ends at the last visible glyph, without the letter spacing that follows it.
        // penEnd below does include trailing blanks, since the caret has to be able to stand after
        // them.
        for (const Placed& p : l.glyphs)
            if (!isSpace(p.cp)) w = std::max(w, p.x + advanceOf(p.cp) - letterSpacing_);
        l.width = w;
        l.penEnd = pen;
        l.endsParagraph = paragraphEnd;
        lines_.emplace_back();
        pen = 0;
    };

    std::size_t i = 0;
    while (i < cps.size()) {
        char32_t c = cps[i];
        if (c == U'\r' || c == U'\n') {
            // A CR LF pair counts as one line break.
            if (c == U'\r' && i + 1 < cps.size() && cps[i + 1] == U'\n') ++i;
            finishLine(true);
            ++i;
            continue;
        }
        if (c == U'\t') {
            lines_.back().glyphs.push_back({c, pen});
            // Moves to the next stop, even from a pen already on one: with stops every 20 px, 50
            // goes to 60 and 40 also goes to 60. The tiny addend keeps a pen that rounding left
            // just short of a stop from landing on that same stop.
            pen = (std::floor(pen / tabWidth + 1e-9) + 1) * tabWidth;
            ++i;
            continue;
        }
        if (c == U' ') {
            lines_.back().glyphs.push_back({c, pen});
            // Counted for justification, which widens spaces but not tabs.
            lines_.back().spaces++;
            pen += space;
            ++i;
            continue;
        }
        // A word: placed whole on this line, or moved to the next; one longer than the
        // field is broken between letters.
        std::size_t end = i;
        double wordW = 0;
        while (end < cps.size() && !isSpace(cps[end]) && cps[end] != U'\n' && cps[end] != U'\r')
            wordW += advanceOf(cps[end++]);
        const bool lineHasWord = std::any_of(lines_.back().glyphs.begin(), lines_.back().glyphs.end(),
                                             [](const Placed& p) { return !isSpace(p.cp); });
        // The letter spacing after the last letter needs no room, so it is taken off. With a wrap
        // width of 96, a pen at 60 and a word 40 wide, 100 doesn't fit and the word starts the
        // next line at 0. The last condition stops a word at the very start of a line from leaving
        // an empty line above it.
        if (wrap && pen + wordW - letterSpacing_ > wrapWidth && (lineHasWord || pen > 0)) {
            finishLine(false);
            // Blanks that led into the wrap stay on the line they came from.
        }
        for (; i < end; ++i) {
            double a = advanceOf(cps[i]);
            // Splits only words wider than the whole field. Requiring pen > 0 puts at least one
            // letter on a line, so a field narrower than a glyph doesn't produce empty lines.
            if (wrap && pen > 0 && pen + a - letterSpacing_ > wrapWidth && wordW - letterSpacing_ > wrapWidth)
                finishLine(false);
            lines_.back().glyphs.push_back({cps[i], pen});
            pen += a;
        }
    }
    // Closes the line still open, even an empty one: empty text measures one line high, and text
    // ending in a line break gets an extra empty line.
    finishLine(true);
    lines_.pop_back();
    if (lines_.empty()) lines_.emplace_back();

    textW_ = 0;
    for (const Line& l : lines_) textW_ = std::max(textW_, l.width);
    // The furthest any glyph's ink reaches from its pen and baseline. rasterise() uses these
    // bounds to pass over whole lines and runs of glyphs without looking at each.
    inkLeft_ = inkTop_ = inkBottom_ = 0;
    inkRight_ = 0;
    for (Line& l : lines_) {
        double before = 0;
        for (const Placed& p : l.glyphs) {
            // A pen that steps back breaks the left-to-right order that the search and the early
            // exit in rasterise() depend on.
            if (p.x < before) l.ordered = false;
            before = p.x;
            if (isSpace(p.cp)) continue;
            const Glyph& m = face.metrics(p.cp);
            inkLeft_ = std::min(inkLeft_, m.left);
            inkRight_ = std::max(inkRight_, m.left + m.width);
            inkTop_ = std::max(inkTop_, m.top);
            inkBottom_ = std::max(inkBottom_, m.height - m.top);
        }
    }
    textH_ = double(lines_.size()) * lineHeight_;

    // A script can ask for a field (or a font or border) of any size, 1e308 too: no side of the
    // field's picture is larger than this.
    static constexpr double kMaxSide = 8192;
    auto side = [](double v) { return core::saturatingCast<int>(std::ceil(std::min(v, kMaxSide))); };
    // Measured text is rounded up before the gutters are added, so a width of 37.2 takes 38 px
    // plus both gutters.
    fieldW_ = !autoSize_ && fieldWidth_ > 0 ? side(fieldWidth_) : side(textW_) + 2 * GUTTER;
    fieldH_ = fieldHeight_ > 0 ? side(fieldHeight_) : side(textH_) + 2 * GUTTER;
    // Rounded up and added on all four sides, so a border of 1.5 pads by 2 and makes the picture 4
    // px wider and taller.
    pad_ = borderStyle_ != FlxTextBorderStyle::NONE ? side(borderSize_) : 0;
    const int w = std::max(1, fieldW_ + 2 * pad_);
    const int h = std::max(1, fieldH_ + 2 * pad_);

    // The graphic is replaced only when the picture's size changes. The hitbox is reset only then
    // too, so one set by the caller survives a change of text that keeps the size.
    if (!graphic_ || frameWidth != w || frameHeight != h) {
        auto bitmap = core::make<openfl::display::BitmapData>(w, h, true, 0u);
        auto graphic = core::make<graphics::FlxGraphic>(
            "text:" + std::to_string(textKeyCounter.fetch_add(1)), bitmap, false);
        loadGraphic(graphic);
        width = w;
        height = h;
    }
    pixelsDirty_ = true;
}

// Gives the x, from the picture's left edge, of the caret before the given glyph. Only the first
// line is considered and alignment isn't added, so it fits left-aligned, single-line text. The
// index counts code points, not bytes of the string.
double FlxText::caretOffset(int index) const {
    const double left = pad_ + GUTTER;
    if (lines_.empty() || index <= 0) return left;
    const Line& line = lines_.front();
    if (index >= int(line.glyphs.size())) return left + line.penEnd;
    return left + line.glyphs[std::size_t(index)].x;
}

// The inverse of caretOffset(), with the same limits. A point goes to the nearer side of a glyph:
// with pens at 0 and 10 and the line ending at 18, x = 4 gives 0, x = 6 gives 1 and x = 15 gives
// 2.
int FlxText::caretIndexAt(double localX) const {
    if (lines_.empty()) return 0;
    const Line& line = lines_.front();
    const double x = localX - pad_ - GUTTER;
    const int count = int(line.glyphs.size());
    for (int i = 0; i < count; ++i) {
        const double start = line.glyphs[std::size_t(i)].x;
        const double end = i + 1 < count ? line.glyphs[std::size_t(i) + 1].x : line.penEnd;
        if (x < (start + end) / 2) return i;
    }
    return count;
}

void FlxText::regenGraphic() {
    if (pixelsDirty_) rasterise();
}

void FlxText::updateHitbox() {
    regenGraphic();
    FlxSprite::updateHitbox();
}

void FlxText::draw() {
    regenGraphic();
    FlxSprite::draw();
}

void FlxText::destroy() {
    lines_.clear();
    FlxSprite::destroy();
}

// Works in three passes: glyph coverage into a mask, that mask stamped into a border mask, then
// both coloured into the texture. Each pass covers only the box the one before it touched.
void FlxText::rasterise() {
    pixelsDirty_ = false;
    if (!graphic_ || !graphic_->bitmap || !graphic_->bitmap->texture()) return;
    ++regenCount_;
    platform::Texture& tex = *graphic_->bitmap->texture();
    const int W = tex.width(), H = tex.height();
    // The same lookup as in relayout(), so that the stored pens match the glyphs drawn.
    GlyphFace& face = GlyphCache::instance().face(FontRegistry::resolve(font_), size_, bold_, italic_);

    // Text coverage first, in a scratch mask the size of the picture. Only what lands on the
    // picture costs anything: the lines above and below it are passed over by arithmetic, the
    // glyphs before its left edge by a search, those past its right edge end the line, and a
    // glyph is rasterised only when its box meets the picture.
    static thread_local std::vector<std::uint8_t> mask, border;
    mask.assign(std::size_t(W) * H, 0);
    // The measured boxes are the outlines' to within a pixel.
    constexpr int slack = 2;
    const int left = pad_ + GUTTER;
    const double reachLeft = inkLeft_ - slack, reachRight = inkRight_ + slack;
    const double reachUp = inkTop_ + slack, reachDown = inkBottom_ + slack;
    // Ink drawn, so the border and the colouring need only cover that.
    int inkX0 = W, inkY0 = H, inkX1 = 0, inkY1 = 0;
    const double avail = autoSize_ ? textW_ : std::max(0, fieldW_ - 2 * GUTTER);
    const double firstBaseline = double(left) + ascent_;
    // Solves for the lines whose ink can reach the picture. The result is clamped while still a
    // double, because a negative value must not be cast to an unsigned index.
    const std::size_t firstLine =
        std::size_t(std::clamp(std::floor((-reachDown - firstBaseline) / lineHeight_), 0.0, double(lines_.size())));
    // Errs by a line or so on the generous side: with 20 px lines, a first baseline of 18, an
    // upward reach of 17 and H = 100, 4.95 rounds up to 5 and then becomes 6. The check on each
    // baseline below drops the surplus.
    const std::size_t endLine = std::size_t(
        std::clamp(std::ceil((H + reachUp - firstBaseline) / lineHeight_) + 1, 0.0, double(lines_.size())));
    for (std::size_t li = firstLine; li < endLine; ++li) {
        const Line& line = lines_[li];
        double offset = 0, stretch = 0;
        switch (align_) {
        // Floored to whole pixels: 37 px of text in 100 px starts at 31. A line wider than the
        // field gets a negative offset.
        case FlxTextAlign::CENTER: offset = std::floor((avail - line.width) / 2); break;
        case FlxTextAlign::RIGHT: offset = std::floor(avail - line.width); break;
        case FlxTextAlign::JUSTIFY:
            // The slack is shared among the spaces, so 12 px over 3 spaces adds 4 to each. A
            // paragraph's last line keeps its natural spacing.
            if (!line.endsParagraph && line.spaces > 0) stretch = std::max(0.0, avail - line.width) / line.spaces;
            break;
        case FlxTextAlign::LEFT: break;
        }
        const int baseline = left + int(li) * lineHeight_ + ascent_;
        if (baseline - reachUp >= H || baseline + reachDown <= 0) continue;
        std::size_t from = 0;
        // The binary search needs pens in order. A justified line must also be walked from its
        // start, because each glyph's shift depends on the number of spaces before it.
        if (line.ordered && stretch == 0) {
            // Pens only move right: skip every glyph whose ink ends before the left edge at once.
            const auto first =
                std::partition_point(line.glyphs.begin(), line.glyphs.end(), [&](const Placed& p) {
                    return left + offset + p.x + reachRight <= 0;
                });
            from = std::size_t(first - line.glyphs.begin());
        }
        int spacesSeen = 0;
        for (std::size_t gi = from; gi < line.glyphs.size(); ++gi) {
            const Placed& p = line.glyphs[gi];
            if (p.cp == U' ') {
                ++spacesSeen;
                continue;
            }
            if (p.cp == U'\t') continue;
            const double pen = left + offset + p.x + stretch * spacesSeen;
            if (pen + reachLeft >= W) {
                // In an ordered line every later glyph lies at least as far right; otherwise one
                // further on may still step back into view.
                if (line.ordered) break;
                continue;
            }
            const Glyph& m = face.metrics(p.cp);
            if (pen + m.left + m.width + slack <= 0 || pen + m.left - slack >= W ||
                baseline - m.top - slack >= H || baseline - m.top + m.height + slack <= 0)
                continue;
            const Glyph& g = face.glyph(p.cp);
            // Glyphs land on whole pixels, so the pen is rounded only after offset and stretch are
            // added; rounding each part alone could add up to an extra pixel.
            const int gx = left + int(std::lround(offset + p.x + stretch * spacesSeen)) + g.left;
            const int gy = baseline - g.top;
            // Crops the glyph to the picture: one 10 px wide at gx = -3 is copied from its column
            // 3 on, into column 0.
            const int x0 = std::max(0, -gx), x1 = std::min(g.width, W - gx);
            const int y0 = std::max(0, -gy), y1 = std::min(g.height, H - gy);
            if (x0 >= x1 || y0 >= y1) continue;
            inkX0 = std::min(inkX0, gx + x0), inkX1 = std::max(inkX1, gx + x1);
            inkY0 = std::min(inkY0, gy + y0), inkY1 = std::max(inkY1, gy + y1);
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* src = g.coverage.data() + std::size_t(y) * g.width + x0;
                std::uint8_t* dst = mask.data() + std::size_t(gy + y) * W + (gx + x0);
                // Overlapping glyphs keep the stronger coverage; a sum could overflow the byte.
                for (int x = 0; x < x1 - x0; ++x)
                    dst[x] = std::max(dst[x], src[x]);
            }
        }
    }

    // The border is the text mask stamped at offsets around (or, for a shadow, below) it; only
    // the inked part of the mask has anything to stamp.
    border.assign(std::size_t(W) * H, 0);
    bool hasBorder = false;
    // What the colouring below must cover: the ink, and the border around it.
    int drawnX0 = inkX0, drawnY0 = inkY0, drawnX1 = inkX1, drawnY1 = inkY1;
    if (borderStyle_ != FlxTextBorderStyle::NONE && borderSize_ > 0 && inkX0 < inkX1) {
        hasBorder = true;
        // Quality sets the number of passes. A size of 4 at quality 0.5 gives 2 passes, at
        // distances 2 and 4; quality 0 still gives one pass at the full size.
        const int iterations = std::max(1, int(std::lround(borderSize_ * borderQuality_)));
        const double delta = borderSize_ / iterations;
        // Copies the mask shifted by (dx, dy), keeping the stronger value. The target box is the
        // ink box after the shift, cut to the picture, so the source reads stay inside the ink.
        auto stamp = [&](int dx, int dy) {
            const int y0 = std::max(0, inkY0 + dy), y1 = std::min(H, inkY1 + dy);
            const int x0 = std::max(0, inkX0 + dx), x1 = std::min(W, inkX1 + dx);
            if (x0 >= x1 || y0 >= y1) return;
            drawnX0 = std::min(drawnX0, x0), drawnX1 = std::max(drawnX1, x1);
            drawnY0 = std::min(drawnY0, y0), drawnY1 = std::max(drawnY1, y1);
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* src = mask.data() + std::size_t(y - dy) * W + (x0 - dx);
                std::uint8_t* dst = border.data() + std::size_t(y) * W + x0;
                for (int x = 0; x < x1 - x0; ++x)
                    dst[x] = std::max(dst[x], src[x]);
            }
        };
        for (int it = 1; it <= iterations; ++it) {
            // At least one pixel, or a very thin border would be stamped right under the text and
            // not show.
            const int d = std::max(1, int(std::lround(delta * it)));
            switch (borderStyle_) {
            case FlxTextBorderStyle::SHADOW: stamp(d, d); break;
            case FlxTextBorderStyle::OUTLINE:
                stamp(-d, -d), stamp(0, -d), stamp(d, -d), stamp(-d, 0);
                stamp(d, 0), stamp(-d, d), stamp(0, d), stamp(d, d);
                break;
            case FlxTextBorderStyle::OUTLINE_FAST: stamp(-d, -d), stamp(d, -d), stamp(-d, d), stamp(d, d); break;
            case FlxTextBorderStyle::NONE: break;
            }
        }
    }

    // Text over border, premultiplied.
    std::vector<std::uint8_t>& px = tex.mutablePixels();
    // Cleared in full, since the loop below writes only the pixels that have coverage.
    px.assign(std::size_t(W) * H * 4, 0);
    const double tr = textColor_.red(), tg = textColor_.green(), tb = textColor_.blue();
    const double br = borderColor_.red(), bg = borderColor_.green(), bb = borderColor_.blue();
    const double ba = borderColor_.alpha() / 255.0;
    // Every channel here is 0..255, so adding a half and truncating rounds as lround would, at a
    // fraction of its cost in this per-pixel loop.
    auto channel = [](double v) { return std::uint8_t(v + 0.5); };
    for (int y = drawnY0; y < drawnY1; ++y) {
        for (int x = drawnX0; x < drawnX1; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            const double at = mask[i] / 255.0;
            // The border fills only what the text leaves uncovered. At half text coverage over a
            // full opaque border both weights are 0.5 and the pixel comes out opaque; their sum
            // never passes 1, which keeps each channel within 255.
            const double ab = hasBorder ? border[i] / 255.0 * ba * (1 - at) : 0.0;
            if (at <= 0 && ab <= 0) continue;
            px[i * 4 + 0] = channel(tr * at + br * ab);
            px[i * 4 + 1] = channel(tg * at + bg * ab);
            px[i * 4 + 2] = channel(tb * at + bb * ab);
            px[i * 4 + 3] = channel(255 * (at + ab));
        }
    }
    graphic_->bitmap->markChanged();
}

} // namespace flixel::text

using flixel::text::FlxText;
using flixel::text::FlxTextAlign;
using flixel::text::FlxTextBorderStyle;
using flixel::util::FlxColor;

namespace {
// Accepts a name or a number. Numbers are clamped before the cast, so 7 becomes 3 instead of an
// invalid enum value; anything else, null included, means LEFT.
FlxTextAlign alignOf(const core::Value& v) {
    if (v.isString()) return flixel::text::alignFromString(v.asString());
    if (v.isInt()) return static_cast<FlxTextAlign>(std::clamp(v.asInt(), 0, 3));
    return FlxTextAlign::LEFT;
}
} // namespace

// The names scripts use. Null text or a null font becomes an empty string, alignment is read back
// as a string, and the measured sizes and defaultFormat have no setter.
REFLECT(FlxText, "flixel.text.FlxText", flixel::FlxSprite)
    .ctor<double, double, double, std::string, int, bool>(0)
    .property("text", &FlxText::get_text, [](FlxText& t, core::Value v) { t.set_text(v.isNull() ? "" : v.toString()); })
    .property("size", &FlxText::get_size, &FlxText::set_size)
    .property("font", &FlxText::get_font, [](FlxText& t, core::Value v) { t.set_font(v.isNull() ? "" : v.toString()); })
    .property("color", &FlxText::get_color, &FlxText::set_color)
    .property("alignment", [](FlxText& t) { return flixel::text::alignToString(t.get_alignment()); },
              [](FlxText& t, core::Value v) { t.set_alignment(alignOf(v)); })
    .property("borderStyle", &FlxText::get_borderStyle, &FlxText::set_borderStyle)
    .property("borderColor", &FlxText::get_borderColor, &FlxText::set_borderColor)
    .property("borderSize", &FlxText::get_borderSize, &FlxText::set_borderSize)
    .property("borderQuality", &FlxText::get_borderQuality, &FlxText::set_borderQuality)
    .property("fieldWidth", &FlxText::get_fieldWidth, &FlxText::set_fieldWidth)
    .property("fieldHeight", &FlxText::get_fieldHeight, &FlxText::set_fieldHeight)
    .property("autoSize", &FlxText::get_autoSize, &FlxText::set_autoSize)
    .property("wordWrap", &FlxText::get_wordWrap, &FlxText::set_wordWrap)
    .property("bold", &FlxText::get_bold, &FlxText::set_bold)
    .property("italic", &FlxText::get_italic, &FlxText::set_italic)
    .property("letterSpacing", &FlxText::get_letterSpacing, &FlxText::set_letterSpacing)
    .property("textWidth", &FlxText::textWidth)
    .property("textHeight", &FlxText::textHeight)
    .property("defaultFormat", &FlxText::defaultFormat)
    .field("embedded", &FlxText::embedded)
    .method("setFormat",
            [](FlxText& t, core::Args a) -> FlxText* {
                // Arguments left off read as null, and null selects a default rather than the
                // current setting: passing only a font also resets the size to 8, the colour to
                // white and the border to none.
                auto at = [&](std::size_t i) { return i < a.size() ? a[i] : core::Value(); };
                const core::Value font = at(0);
                t.setFormat(font.isNull() ? "" : font.toString(), at(1).isNull() ? 8 : at(1).toInt(8),
                            flixel::util::colorOr(at(2), FlxColor::WHITE), alignOf(at(3)),
                            core::Convert<FlxTextBorderStyle>::fits(at(4))
                                ? core::Convert<FlxTextBorderStyle>::from(at(4))
                                : FlxTextBorderStyle::NONE,
                            flixel::util::colorOr(at(5), FlxColor::TRANSPARENT),
                            at(6).isNull() ? true : at(6).truthy());
                return &t;
            })
    .method("setBorderStyle",
            [](FlxText& t, core::Args a) -> FlxText* {
                // Same treatment of missing arguments as in setFormat; size and quality default to
                // 1.
                auto at = [&](std::size_t i) { return i < a.size() ? a[i] : core::Value(); };
                t.setBorderStyle(core::Convert<FlxTextBorderStyle>::fits(at(0))
                                     ? core::Convert<FlxTextBorderStyle>::from(at(0))
                                     : FlxTextBorderStyle::NONE,
                                 flixel::util::colorOr(at(1), FlxColor::TRANSPARENT),
                                 at(2).isNull() ? 1.0 : at(2).toFloat(1), at(3).isNull() ? 1.0 : at(3).toFloat(1));
                return &t;
            })
    .method("updateHitbox", [](FlxText& t) { t.updateHitbox(); })
    .method("regenGraphic", &FlxText::regenGraphic);
