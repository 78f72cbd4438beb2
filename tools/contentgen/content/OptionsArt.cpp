#include "Content.hpp"

#include <string>
#include <vector>

namespace contentgen::content {

namespace {

const Color kInk = Color::rgb(0x231B33);
const Color kPaper = Color::rgb(0xF4F1FA);

// The controls page's mode picture: cell 0 a keyboard, cell 1 a gamepad, 82 x 60 each.
Canvas controllerType() {
    Canvas c(164, 60);
    // Keyboard: a slab with three rows of keys and a space bar.
    c.fill(Shape::roundedRect(4, 10, 74, 40, 6), kInk);
    c.fill(Shape::roundedRect(7, 13, 68, 34, 4), kPaper);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 7; ++col)
            c.fill(Shape::roundedRect(10.0f + col * 9.2f + (row % 2) * 3, 16.0f + row * 7.5f, 7, 6, 1.5f),
                   kInk);
    c.fill(Shape::roundedRect(24, 39, 34, 5, 1.5f), kInk);

    // Gamepad: a body with two grips, a cross on the left and four buttons on the right.
    const float ox = 82;
    Shape body = Shape::roundedRect(ox + 10, 14, 62, 28, 12);
    c.fill(body.grown(3), kInk);
    c.fill(Shape::circle(ox + 20, 40, 11).grown(3), kInk);
    c.fill(Shape::circle(ox + 62, 40, 11).grown(3), kInk);
    c.fill(body, kPaper);
    c.fill(Shape::circle(ox + 20, 40, 11), kPaper);
    c.fill(Shape::circle(ox + 62, 40, 11), kPaper);
    c.fill(Shape::rect(ox + 17, 22, 6, 18), kInk);
    c.fill(Shape::rect(ox + 11, 28, 18, 6), kInk);
    const Color buttons[] = {Color::rgb(0x3BD16F), Color::rgb(0xE74C3C), Color::rgb(0x3498DB),
                             Color::rgb(0xF1C40F)};
    const float bx[] = {ox + 62, ox + 68, ox + 56, ox + 62}, by[] = {36, 30, 30, 24};
    for (int i = 0; i < 4; ++i)
        c.fill(Shape::circle(bx[i], by[i], 3.2f), buttons[i]);
    return c;
}

// One face-button glyph of the size of a plain sprite-font letter (about 44 x 48), standing on
// the letters' baseline: the game draws it 5 px lower than its frame and lifts "]" by -1, so its
// frame ends that much less below the circle than a letter's ends below its baseline.
Canvas buttonGlyph(bool triangle, int wobble) {
    const int lift = triangle ? -1 : 0;
    Canvas c(46, 48 + kPlainLetterRise + 5 - lift);
    const float dx = wobble == 1 ? 1.0f : 0.0f, dy = wobble == 2 ? -1.0f : 0.0f;
    c.fill(Shape::circle(23 + dx, 27 + dy, 21), kInk);
    if (triangle) {
        c.fill(
            Shape::path({{23 + dx, 13 + dy}, {35 + dx, 35 + dy}, {11 + dx, 35 + dy}, {23 + dx, 13 + dy}}, 4),
            Color::rgb(0x3BD1A0));
    } else {
        c.fill(Shape::path({{13 + dx, 17 + dy},
                            {33 + dx, 17 + dy},
                            {33 + dx, 37 + dy},
                            {13 + dx, 37 + dy},
                            {13 + dx, 17 + dy}},
                           4),
               Color::rgb(0xE879C8));
    }
    return c;
}

bool makePlaystationLetters(Context& ctx) {
    AtlasPacker packer;
    for (bool triangle : {false, true}) {
        std::vector<Canvas> frames;
        for (int wobble : {0, 1, 2})
            frames.push_back(buttonGlyph(triangle, wobble));
        packer.addAnimation(triangle ? "] normal" : "[ normal", frames);
    }
    return ctx.atlas(kImages, "alphabet_playstation", packer);
}

} // namespace

void addOptionsArtJobs(std::vector<Job>& jobs) {
    jobs.push_back({"controllertype",
                    [](Context& ctx) { return ctx.png(kImages + "/controllertype.png", controllerType()); }});
    jobs.push_back({"alphabet_playstation", makePlaystationLetters});
}

} // namespace contentgen::content
