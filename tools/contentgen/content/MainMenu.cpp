/*
 * Each output is queued by addMainMenuJobs as a named job, and its drawing or synthesis happens
 * only when that job's lambda is called with a Context. The lambda builds a Canvas, an AtlasPacker
 * or an AudioBuffer from constants, hands it to ctx.png, ctx.atlas or ctx.ogg and returns the
 * result. Still pictures are one canvas, while the items, the cursor and the logo are lists of
 * equally sized frames packed as named animations. The jobs share nothing but constants, so none
 * needs another to have run first.
 */
#include "Content.hpp"

#include "../Lettering.hpp"
#include "../Synth.hpp"

#include <cmath>
#include <string>
#include <vector>

// The main menu's pictures (background, items, picture buttons, reward, cursor, logo), the
// reward's sound and the loading screen's picture.
namespace contentgen::content {

namespace {

constexpr float kPi = 3.14159265f;
const Color kInk = Color::rgb(0x1B1030);

Canvas menuBackground() {
    Canvas c(1280, 720);
    c.fill(
        Shape::rect(0, 0, 1280, 720),
        Paint::linearStops(0, 0, 0, 720, {Color::rgb(0xF7C948), Color::rgb(0xF08A4B), Color::rgb(0xB8336A)}));
    // Soft rays from the logo's place, so the centre reads as the hub.
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 22.5 degrees make the full circle. Each wedge is 9 degrees wide, so the
        // first spans 5 to 14 degrees and 13.5 degrees stay clear before the next. The length of
        // 1600 px carries every wedge past the farthest corner, about 877 px from (640, 120).
        float a = (i * 22.5f + 5) * kPi / 180;
        float b = a + 9 * kPi / 180;
        c.fill(Shape::polygon({{640, 120},
                               {640 + 1600 * std::cos(a), 120 + 1600 * std::sin(a)},
                               {640 + 1600 * std::cos(b), 120 + 1600 * std::sin(b)}}),
               Color::rgb(0xFFFFFF, 0.08f));
    }
    // The gradient reaches zero alpha at 260 px, the circle's own radius, so the glow ends without
    // a visible rim.
    c.fill(Shape::circle(640, 120, 260),
           Paint::radial(640, 120, 260, Color::rgb(0xFFF3C4, 0.5f), Color::rgb(0xFFF3C4, 0)));
    return c;
}

// An item: a rounded plate with its word; "sel" is brighter and outlined.
Canvas itemFrame(int w, const std::string& word, bool selected, float phase) {
    Canvas c(w, 90);
    // The phases 0, 0.25, 0.5 and 0.75 give 0, 2, 0 and -2 px, so the four frames loop without a
    // jump. With the 4 px outline the plate then covers rows 2 to 88 at most, which just fits the
    // 90 px frame; a larger swing would be cut off.
    float wobble = 2 * std::sin(phase * 2 * kPi);
    Color plate = selected ? Color::rgb(0xFFFFFF) : Color::rgb(0xFDE9F2);
    Shape body = Shape::roundedRect(6, 8 + wobble, w - 12, 74, 22);
    c.fill(body.grown(4), kInk);
    c.fill(body, Paint::linear(0, 8, plate, 0, 82, plate.scaled(selected ? 0.92f : 0.8f)));
    Lettering font(SystemFonts::sansBold());
    // The width limit leaves 16 px of plate on each side of the word: an item 180 px wide has a
    // 168 px plate and allows 136 px for lettering.
    int size = font.fitSize(word, 40, w - 44);
    font.drawCentered(c, word, size, w * 0.5f, 45 + wobble,
                      Paint::solid(selected ? Color::rgb(0xB8336A) : kInk));
    return c;
}

AtlasPacker itemAtlas(int w, const std::string& word) {
    // Both animations use the same phases, so frame i of "idle" and of "sel" has its plate at the
    // same height.
    std::vector<Canvas> idle, sel;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(itemFrame(w, word, false, i / 4.0f));
        sel.push_back(itemFrame(w, word, true, i / 4.0f));
    }
    AtlasPacker packer;
    packer.addAnimation("idle", idle);
    packer.addAnimation("sel", sel);
    return packer;
}

Canvas roundButton(std::uint32_t colour, const std::string& label) {
    Canvas c(100, 100);
    Color col = Color::rgb(colour);
    c.fill(Shape::circle(50, 50, 47), kInk);
    // The highlight sits up and to the left of the middle. The disc's farthest point is about 59
    // px from it, so a radius of 60 brings the plain colour in right at the lower right edge.
    c.fill(Shape::circle(50, 50, 42), Paint::radial(40, 36, 60, col.lerp(Color::rgb(0xFFFFFF), 0.35f), col));
    Lettering font(SystemFonts::sansBold());
    font.drawCentered(c, label, font.fitSize(label, 28, 70), 50, 52, Paint::solid(Color::rgb(0xFFFFFF)), kInk,
                      2);
    return c;
}

Canvas reward() {
    Canvas c(120, 120);
    // Painted from back to front: the box, then the ribbon, then the lid, which hides the top ends
    // of both, and last the star, which overlaps the lid.
    c.fill(Shape::roundedRect(10, 44, 100, 70, 10), kInk);
    c.fill(Shape::roundedRect(15, 49, 90, 60, 8), Color::rgb(0xE84A5F));
    c.fill(Shape::rect(52, 44, 16, 70), Color::rgb(0xF7C948));
    c.fill(Shape::roundedRect(4, 30, 112, 22, 6), kInk);
    c.fill(Shape::roundedRect(8, 33, 104, 16, 5), Color::rgb(0xFF6F7F));
    c.fill(Shape::star(60, 20, 18, 8, 5), Color::rgb(0xF7C948));
    return c;
}

// An arrow pointer whose tip is at (28, 15); "curClick" squeezes it.
Canvas cursorFrame(float squeeze) {
    Canvas c(64, 64);
    // Only the heights below the tip are scaled, so the tip stays at the same pixel in every
    // frame. At a squeeze of 0.25 the lowest point moves from row 59 to row 48, and the colour
    // goes 0.75 of the way to yellow; a squeeze above 1/3 would push that blend past 1.
    const float s = 1 - squeeze;
    std::vector<Vec2> arrow = {{28, 15},          {28, 15 + 38 * s}, {37, 15 + 30 * s}, {44, 15 + 44 * s},
                               {50, 15 + 41 * s}, {43, 15 + 28 * s}, {55, 15 + 27 * s}};
    Shape shape = Shape::polygon(arrow);
    c.fill(shape.grown(2.5f), kInk);
    c.fill(shape, Color::rgb(0xFFFFFF).lerp(Color::rgb(0xF7C948), squeeze * 3));
    return c;
}

// The menu shows the logo at 0.6 about the frame's middle with the frame's top 140 px above the
// screen, so the frame is tall enough that its middle, where the sign sits, comes 120 px down:
// the whole sign shows below the screen's top edge, even at the top of its bump.
Canvas logoFrame(float bump) {
    constexpr float cx = 380, cy = 260;
    Canvas c(760, 520);
    // At full bump k is 1.06, so the outlined plate spans about 12 to 748 across and 93 to 427
    // down, still inside the frame. A stronger bump needs a larger canvas, because only 12 px are
    // left at the sides.
    float k = 1 + 0.06f * bump;
    Shape plate = Shape::roundedRect(cx - 340 * k, cy - 150 * k, 680 * k, 300 * k, 60 * k);
    c.fill(plate.grown(8), kInk);
    c.fill(plate, Paint::linear(0, cy - 150, Color::rgb(0x6C3BD1), 0, cy + 150, Color::rgb(0x2E1A6B)));
    Lettering font(SystemFonts::sansBold());
    const int big = static_cast<int>(120 * k), small = static_cast<int>(64 * k);
    font.drawCentered(c, "ZELQ", big, cx, cy - 50 * k, Paint::solid(Color::rgb(0xF7C948)), kInk, 6);
    font.drawCentered(c, "Brimvale", small, cx, cy + 70 * k, Paint::solid(Color::rgb(0xFFFFFF)), kInk, 4);
    return c;
}

Canvas loadingPicture() {
    Canvas c(960, 720);
    c.fill(Shape::rect(0, 0, 960, 720),
           Paint::linear(0, 0, Color::rgb(0x2E1A6B), 0, 720, Color::rgb(0x6C3BD1)));
    for (int i = 0; i < 40; ++i) {
        // The multipliers scatter the stars without random numbers, so every run draws the same
        // picture: star 1 lies at (197, 331) and star 5 wraps round to (25, 215).
        float x = static_cast<float>((i * 197) % 960), y = static_cast<float>((i * 331) % 720);
        c.fill(Shape::star(x, y, 6 + i % 5, 2.5f, 4), Color::rgb(0xFFF3C4, 0.7f));
    }
    c.fill(Shape::circle(480, 380, 210), Color::rgb(0xF7C948));
    c.fill(Shape::circle(410, 330, 28), kInk);
    c.fill(Shape::circle(550, 330, 28), kInk);
    // Cutting away everything above row 452 leaves the ellipse's lower part, rows 452 to 490, as a
    // smile.
    c.fill(Shape::ellipse(480, 460, 70, 30).subtract(Shape::rect(400, 400, 160, 52)), kInk);
    return c;
}

AudioBuffer puchi() {
    // A soft squeaky pop for the reward squash.
    AudioBuffer b(0.3);
    b.mix(synth::blip(520, 1240, 0.09f, synth::Wave::Sine, 0.8f), 0);
    // Starts at 0.07, before the first blip's 0.09 is over, and takes up the 1240 that one rises
    // to, so the two join into a single rise and fall.
    b.mixAt(synth::blip(1240, 900, 0.12f, synth::Wave::Triangle, 0.4f), 0.07);
    b.master(0.9f);
    return b;
}

struct ItemRow {
    const char* entry;
    const char* word;
    // Also the frame width in pixels. It is tied to the item's x, since x plus half the width must
    // give 640: 550 + 90 and 535 + 105. Change one and the other must follow.
    int width;
};
// Widths put each item's middle on the screen's middle at its x (550, 535, 550).
const ItemRow kItems[] = {
    {"story_mode", "STORY MODE", 180}, {"options", "OPTIONS", 210}, {"exit", "EXIT", 180}};

} // namespace

void addMainMenuJobs(std::vector<Job>& jobs) {
    jobs.push_back(
        {"menuBG", [](Context& ctx) { return ctx.png(kImages + "/menuBG.png", menuBackground()); }});
    // The row is captured by value, and its pointers refer to string literals, so the job can run
    // long after this loop ends.
    for (const ItemRow& row : kItems)
        jobs.push_back({std::string("mainmenu/") + row.entry, [row](Context& ctx) {
                            return ctx.atlas(kImages, std::string("mainmenu/") + row.entry,
                                             itemAtlas(row.width, row.word));
                        }});
    jobs.push_back({"mainmenu/cred", [](Context& ctx) {
                        return ctx.png(kImages + "/mainmenu/cred.png", roundButton(0x3FA7D6, "CRED"));
                    }});
    jobs.push_back({"mainmenu/free", [](Context& ctx) {
                        return ctx.png(kImages + "/mainmenu/free.png", roundButton(0x59CD90, "FREE"));
                    }});
    jobs.push_back(
        {"premioOcastigo", [](Context& ctx) { return ctx.png(kImages + "/premioOcastigo.png", reward()); }});
    jobs.push_back(
        {"cursor", [](Context& ctx) {
             AtlasPacker packer;
             packer.addAnimation("curIdle", {cursorFrame(0)});
             // The squeeze deepens and then eases to 0.1, close to the idle shape.
             packer.addAnimation("curClick", {cursorFrame(0.15f), cursorFrame(0.25f), cursorFrame(0.1f)});
             return ctx.atlas(kImages, "cursor", packer);
         }});
    jobs.push_back({"logoBumpin", [](Context& ctx) {
                        std::vector<Canvas> frames;
                        // The largest frame comes first, so the animation opens at its peak and
                        // settles to the resting size, with k going from 1.06 down to 1.
                        for (float bump : {1.0f, 0.7f, 0.4f, 0.15f, 0.0f})
                            frames.push_back(logoFrame(bump));
                        AtlasPacker packer;
                        packer.addAnimation("logo bumpin", frames);
                        return ctx.atlas(kImages, "logoBumpin", packer);
                    }});
    jobs.push_back(
        {"zibbit", [](Context& ctx) { return ctx.png(kImages + "/zibbit.png", loadingPicture()); }});
    jobs.push_back(
        {"sounds/puchiSFX", [](Context& ctx) { return ctx.ogg(kSounds + "/puchiSFX.ogg", puchi(), 0.3f); }});
}

} // namespace contentgen::content
