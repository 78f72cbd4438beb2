#include "Content.hpp"

#include "../Lettering.hpp"
#include "../Synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The sprite font every menu row is drawn with, the option check box and the typing blip.
namespace contentgen::content {

namespace {

// ---- glyphs ----

// Letters with upper- and lower-case forms: "<c> uppercase", "<c> lowercase", "<c> bold".
struct CasedLetter {
    std::string lower, upper;
};
std::vector<CasedLetter> casedLetters() {
    std::vector<CasedLetter> out;
    for (char c = 'a'; c <= 'z'; ++c)
        out.push_back({std::string(1, c), std::string(1, static_cast<char>(c - 'a' + 'A'))});
    const CasedLetter latin[] = {
        {"á", "Á"}, {"é", "É"}, {"í", "Í"}, {"ó", "Ó"}, {"ú", "Ú"}, {"à", "À"}, {"è", "È"}, {"ì", "Ì"},
        {"ò", "Ò"}, {"ù", "Ù"}, {"â", "Â"}, {"ê", "Ê"}, {"î", "Î"}, {"ô", "Ô"}, {"û", "Û"}, {"ã", "Ã"},
        {"ë", "Ë"}, {"ï", "Ï"}, {"õ", "Õ"}, {"ü", "Ü"}, {"ä", "Ä"}, {"ö", "Ö"}, {"å", "Å"}, {"ø", "Ø"},
        {"æ", "Æ"}, {"ñ", "Ñ"}, {"ý", "Ý"}, {"ÿ", "Ÿ"}, {"ß", "ẞ"}, {"ç", "Ç"},
    };
    out.insert(out.end(), std::begin(latin), std::end(latin));
    return out;
}

// Everything else: "<base> normal" and "<base> bold", drawn from `normal` and `bold`.
struct PlainGlyph {
    std::string base;
    std::string normal, bold;
};
std::vector<PlainGlyph> plainGlyphs() {
    std::vector<PlainGlyph> out;
    for (char d = '0'; d <= '9'; ++d)
        out.push_back({std::string(1, d), std::string(1, d), std::string(1, d)});
    out.push_back({"š", "š", "Š"});
    out.push_back({"ž", "ž", "Ž"});
    for (char c : std::string("[_#$%@|{}&()]*+-<>:;^~"))
        out.push_back({std::string(1, c), std::string(1, c), std::string(1, c)});
    const PlainGlyph named[] = {
        {"apostrophe", "'", "'"},
        {"quote", "\"", "\""},
        {"exclamation", "!", "!"},
        {"question", "?", "?"},
        {"period", ".", "."},
        {"start quote", "\u201C", "\u201C"},
        {"end quote", "\u201D", "\u201D"},
        {"comma", ",", ","},
        {"back slash", "\\", "\\"},
        {"forward slash", "/", "/"},
        {"inverted exclamation", "¡", "¡"},
        {"inverted question", "¿", "¿"},
        {"bullet", "\u2022", "\u2022"},
    };
    out.insert(out.end(), std::begin(named), std::end(named));
    return out;
}

constexpr int kNormalSize = 62;
constexpr int kBoldSize = 60;
constexpr float kBoldOutline = 4;
constexpr int kSidePad = 2; // each side; the text adds 2 px more between plain letters
const Color kPlainInk = Color::rgb(0x231B33);
const Color kBoldFace = Color::rgb(0xFFFFFF);
const Color kBoldEdge = Color::rgb(0x1B1030);

// The game lifts these glyphs above the row's line (a negative lift drops them), by atlas base
// and style; every other glyph stands on the line unmoved.
struct Lift {
    const char* base;
    int normal, bold;
};
const Lift kLifts[] = {
    {"ç", 0, -11},
    {"&", 0, 2},
    {"]", -1, 0},
    {"*", 28, 40},
    {"+", 7, 12},
    {"-", 16, 16},
    {"<", 0, -2},
    {">", 0, -2},
    {"apostrophe", 32, 40},
    {"quote", 32, 40},
    {"start quote", 24, 40},
    {"end quote", 24, 40},
    {":", 2, 8},
    {";", -2, 4},
    {"^", 28, 38},
    {"comma", -6, -4},
    {"~", 16, 20},
    {"inverted exclamation", -20, -20},
    {"inverted question", -20, -20},
    {"bullet", 18, 20},
};
int liftOf(const std::string& base, bool bold) {
    for (const Lift& l : kLifts)
        if (base == l.base) return bold ? l.bold : l.normal;
    return 0;
}

// One frame of a glyph: its ink box plus side bearings, and the frame's height. The game stands
// the frame's bottom edge on the row's line and then applies the glyph's lift, so the frame ends
// the style's rise below the glyph's own baseline, less the lift: every glyph of the style shares
// one baseline, and descenders hang below their frame. A frame is never shorter than its ink
// (room is added above). `wobble` nudges the ink a pixel for a live look.
struct GlyphFrame {
    Canvas canvas;
    int frameHeight = 0;
};
GlyphFrame glyphFrame(const Lettering::Rendered& r, bool bold, int lift, int wobble) {
    int pad = bold ? static_cast<int>(kBoldOutline) : 0;
    int rise = bold ? kBoldLetterRise : kPlainLetterRise;
    int inkW = r.mask.width + 2 * pad, inkH = r.mask.height + 2 * pad;
    int top = 2;
    int frameHeight = top + pad + r.baseline + rise - lift;
    if (frameHeight < inkH + 2) {
        top += inkH + 2 - frameHeight;
        frameHeight = inkH + 2;
    }
    GlyphFrame out{Canvas(inkW + 2 * kSidePad + 1, std::max(frameHeight, top + inkH)), frameHeight};
    Canvas& c = out.canvas;
    int x = kSidePad + pad + (wobble == 1 ? 1 : 0);
    // A glyph wholly below the baseline (the plain low line) comes up to the frame's bottom edge:
    // a frame must show some of its ink.
    int y = std::min(top + pad, frameHeight - 3 - pad) - (wobble == 2 ? 1 : 0);
    if (r.mask.width == 0) return out;
    if (bold) {
        Mask edge = r.mask.dilated(kBoldOutline);
        int grow = (edge.width - r.mask.width) / 2;
        c.fillMask(edge, x - grow, y - grow, Paint::solid(kBoldEdge));
        c.fillMask(r.mask, x, y,
                   Paint::linear(0, static_cast<float>(y), kBoldFace, 0,
                                 static_cast<float>(y + r.mask.height), Color::rgb(0xE6E0F5)));
    } else {
        c.fillMask(r.mask, x, y, Paint::solid(kPlainInk));
    }
    return out;
}

void addGlyph(AtlasPacker& packer, const Lettering& font, const std::string& base, const std::string& style,
              const std::string& text, int size, bool bold) {
    Lettering::Rendered r = font.render(text, size);
    int lift = liftOf(base, bold);
    std::vector<Canvas> frames;
    int frameHeight = 0;
    for (int wobble : {0, 1, 2}) {
        GlyphFrame f = glyphFrame(r, bold, lift, wobble);
        frameHeight = f.frameHeight;
        frames.push_back(std::move(f.canvas));
    }
    packer.addAnimation(base + style, frames, frameHeight);
}

bool makeAlphabet(Context& ctx) {
    Lettering plain(SystemFonts::sans());
    Lettering heavy(SystemFonts::sansBold());
    if (!plain.ok() || !heavy.ok()) return ctx.fail("alphabet: the sans fonts are missing");
    AtlasPacker packer;
    for (const CasedLetter& c : casedLetters()) {
        addGlyph(packer, plain, c.lower, " uppercase", c.upper, kNormalSize, false);
        addGlyph(packer, plain, c.lower, " lowercase", c.lower, kNormalSize, false);
        addGlyph(packer, heavy, c.lower, " bold", c.upper, kBoldSize, true);
    }
    for (const PlainGlyph& g : plainGlyphs()) {
        addGlyph(packer, plain, g.base, " normal", g.normal, kNormalSize, false);
        addGlyph(packer, heavy, g.base, " bold", g.bold, kBoldSize, true);
    }
    return ctx.atlas(kImages, "alphabet", packer);
}

// ---- check box ----

// Every frame is the same size, and the box sits at a different place in each animation, so
// that the offsets the game sets per animation (frames scaled to 0.9 about their middle) keep it
// still on screen: its middle kBoxMiddle px below the check box's y, its left edge kBoxLeft px
// right of its x. The menus put the box 30 px below a plain row's y and 22 px above a bold row's
// at 0.8, and both rows' letters have their middles about that far below the box's y.
constexpr int kBoxFrameWidth = 200, kBoxFrameHeight = 170;
constexpr float kBoxSize = 80, kBoxEdge = 5;
constexpr float kBoxScale = 0.9f;
constexpr float kBoxMiddle = 51.5f, kBoxLeft = 27;

struct BoxLook {
    const char* prefix;
    float offsetX, offsetY;  // the game's display offset for this animation
    std::vector<float> tick; // how much of the tick shows, per frame
};

Canvas boxFrame(const BoxLook& look, float tick) {
    Canvas c(kBoxFrameWidth, kBoxFrameHeight);
    // On screen a frame pixel lands at y - offset + (1 - scale) / 2 * frame height + scale * row.
    const float shrinkX = (1 - kBoxScale) / 2 * kBoxFrameWidth,
                shrinkY = (1 - kBoxScale) / 2 * kBoxFrameHeight;
    const float bx = (kBoxLeft + look.offsetX - shrinkX) / kBoxScale;
    const float by = (kBoxMiddle + look.offsetY - shrinkY) / kBoxScale - kBoxSize / 2;
    Shape box = Shape::roundedRect(bx, by, kBoxSize, kBoxSize, 12);
    c.fill(box.grown(kBoxEdge), Color::rgb(0x1B1030));
    c.fill(box, Paint::linear(0, by, Color::rgb(0xFFFFFF), 0, by + kBoxSize, Color::rgb(0xD9D2EA)));
    if (tick > 0) {
        // A tick drawn stroke by stroke: down to the corner, then up towards the far corner, inside
        // the box so that every look covers the same rows.
        std::vector<Vec2> full = {{bx + 16, by + 42}, {bx + 34, by + 60}, {bx + 66, by + 18}};
        float first = std::min(1.0f, tick * 2), second = std::max(0.0f, tick * 2 - 1);
        std::vector<Vec2> drawn = {
            full[0],
            {full[0].x + (full[1].x - full[0].x) * first, full[0].y + (full[1].y - full[0].y) * first}};
        if (second > 0)
            drawn.push_back(
                {full[1].x + (full[2].x - full[1].x) * second, full[1].y + (full[2].y - full[1].y) * second});
        Shape stroke = Shape::path(drawn, 13);
        c.fill(stroke.grown(4), Color::rgb(0x1B1030));
        c.fill(stroke, Color::rgb(0x3BD16F));
    }
    return c;
}

bool makeCheckbox(Context& ctx) {
    const BoxLook looks[] = {
        {"checkbox0", 0, 2, {0, 0}},
        {"checkbox anim reverse", 25, 28, {1, 0.75f, 0.5f, 0.25f, 0.1f}},
        {"checkbox anim0", 34, 25, {0.1f, 0.25f, 0.5f, 0.75f, 1}},
        {"checkbox finish", 3, 12, {1, 1}},
    };
    AtlasPacker packer;
    for (const BoxLook& look : looks) {
        std::vector<Canvas> frames;
        for (float t : look.tick)
            frames.push_back(boxFrame(look, t));
        packer.addAnimation(look.prefix, frames);
    }
    return ctx.atlas(kImages, "checkboxanim", packer);
}

// ---- typing sound ----

AudioBuffer dialogueBlip() {
    AudioBuffer b(0.07);
    b.mix(synth::blip(740, 660, 0.05f, synth::Wave::Sine, 0.45f), 0);
    b.mix(synth::blip(1480, 1320, 0.02f, synth::Wave::Triangle, 0.08f), 0);
    b.master(0.8f);
    return b;
}

} // namespace

void addMenuTextJobs(std::vector<Job>& jobs) {
    jobs.push_back({"alphabet", makeAlphabet});
    jobs.push_back({"checkboxanim", makeCheckbox});
    jobs.push_back({"sounds/dialogue",
                    [](Context& ctx) { return ctx.ogg(kSounds + "/dialogue.ogg", dialogueBlip(), 0.3f); }});
}

} // namespace contentgen::content
