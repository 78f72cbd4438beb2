/*
 * Draws the achievement icons and queues a job for each that writes it as a PNG. An icon function
 * starts from tile, which paints the common frame, then layers shapes and text on it and returns
 * the finished canvas. Later fills cover earlier ones, so the order of calls is the order of
 * depth, and a dark outline comes from filling a grown copy before the shape itself. iconRows
 * pairs ids with draw functions, and addAchievementJobs wraps them in jobs, so nothing is drawn
 * until a job runs.
 */
#include "Content.hpp"

#include "../Lettering.hpp"

#include <cmath>
#include <functional>
#include <string>

namespace contentgen::content {

namespace {
// Side of the square canvas. The icons below place their shapes with literal coordinates made for
// 150, so changing this alone would leave them off centre.
constexpr int kSize = 150;
const Color kInk = Color::rgb(0xFFFFFF);
const Color kShadow = Color::rgb(0x000000, 0.45f);

// The shared frame of every icon: a rounded tile with a top-lit gradient and a thin rim.
Canvas tile(std::uint32_t top, std::uint32_t bottom) {
    // The body is inset by 4 so that its 3 px dark border still fits on the canvas. The gradient
    // runs from y = 4 to 146, the body's own top and bottom.
    Canvas c(kSize, kSize);
    Shape body = Shape::roundedRect(4, 4, kSize - 8, kSize - 8, 22);
    c.fill(body.grown(3), Color::rgb(0x101018));
    c.fill(body, Paint::linear(0, 4, Color::rgb(top), 0, kSize - 4, Color::rgb(bottom)));
    c.stroke(Shape::roundedRect(10, 10, kSize - 20, kSize - 20, 17), 2.0f, Color::rgb(0xFFFFFF, 0.35f));
    return c;
}

// (cx, cy) is the centre of the text. The requested size goes through fitSize with a width of 120
// px, which leaves 15 px on either side of a centred label.
void label(Canvas& c, const std::string& text, int size, float cx, float cy, Color ink = kInk) {
    Lettering font(SystemFonts::sansBold());
    int fitted = font.fitSize(text, size, kSize - 30);
    font.drawCentered(c, text, fitted, cx, cy, Paint::solid(ink), Color::rgb(0x000000, 0.7f), 3.0f);
}

// (x, y) is the left end of the tick, not its centre. For (100, 114) and s = 22 the stroke turns
// at about (107.7, 121.7) and ends at (122, 104.1), inside the round badge of weekNoMiss.
Shape checkMark(float x, float y, float s) {
    return Shape::path({{x, y}, {x + s * 0.35f, y + s * 0.35f}, {x + s, y - s * 0.45f}}, s * 0.22f);
}

Canvas night() {
    Canvas c = tile(0x1B1F5C, 0x05061A);
    // Cutting a smaller circle out of the upper right leaves a crescent. The shadow is the same
    // shape moved by 3 px, so it has to be filled first.
    Shape moon = Shape::circle(78, 70, 38).subtract(Shape::circle(96, 58, 34));
    c.fill(moon.translated(3, 3), kShadow);
    c.fill(moon, Paint::linear(40, 30, Color::rgb(0xFFF6C8), 110, 110, Color::rgb(0xF2C14E)));
    // Rows are x, y and outer radius; the inner radius is 40% of that.
    const float stars[][3] = {{112, 40, 7}, {38, 38, 5}, {118, 104, 5}, {54, 118, 4}, {100, 124, 3}};
    for (auto& s : stars)
        c.fill(Shape::star(s[0], s[1], s[2], s[2] * 0.4f, 4), Color::rgb(0xFFFFFF));
    return c;
}

Canvas weekNoMiss(int week) {
    // Each week gets its own hue around the wheel; the check says "no misses".
    static const std::uint32_t tops[] = {0xE0503A, 0xE39A2B, 0xC9C23A, 0x4FC34A,
                                         0x36B3C9, 0x4A6FE0, 0xA557E0};
    static const std::uint32_t bottoms[] = {0x6B1710, 0x6E420A, 0x5C560C, 0x175E14,
                                            0x0F5260, 0x172D73, 0x4B1A70};
    // week counts from 1: week 1 takes entry 0, and week 8 would start over with the first
    // colours. A week of 0 would index before the arrays.
    Canvas c = tile(tops[(week - 1) % 7], bottoms[(week - 1) % 7]);
    label(c, "WEEK", 24, 75, 34);
    // Set left of the middle, at 66 instead of 75, to make room for the badge in the lower right
    // corner.
    label(c, std::to_string(week), 70, 66, 86);
    Shape badge = Shape::circle(112, 112, 22);
    c.fill(badge.grown(3), Color::rgb(0x101018));
    c.fill(badge, Color::rgb(0x2ECC71));
    c.fill(checkMark(100, 114, 22), kInk);
    return c;
}

Canvas ratingBad() {
    Canvas c = tile(0xC0392B, 0x4A0E0A);
    label(c, "20%", 44, 75, 58);
    // Angle 90 turns the arrow to point down.
    Shape arrow = Shape::arrow(75, 108, 44, 90, 3);
    c.fill(arrow.grown(3), Color::rgb(0x101018));
    c.fill(arrow, Color::rgb(0xFFD0C8));
    return c;
}

Canvas ratingGood() {
    Canvas c = tile(0x2ECC71, 0x0B4D26);
    Shape star = Shape::star(75, 56, 36, 15, 5);
    c.fill(star.grown(3), Color::rgb(0x101018));
    c.fill(star, Paint::linear(0, 20, Color::rgb(0xFFF3A0), 0, 90, Color::rgb(0xF1B22B)));
    label(c, "100%", 38, 75, 114);
    return c;
}

Canvas roadkill() {
    Canvas c = tile(0x6A6F78, 0x23262B);
    // A road running away from the viewer, its centre line dashed.
    c.fill(Shape::polygon({{58, 18}, {92, 18}, {136, 140}, {14, 140}}), Color::rgb(0x2B2D31));
    for (int i = 0; i < 4; ++i) {
        // Dashes grow longer and wider towards the viewer: the first spans y 26 to 42 and starts 4
        // px wide, the last spans 116 to 141 and starts 13 px wide. Each one also widens
        // downwards, like the road.
        float y0 = 26.0f + i * 30.0f, y1 = y0 + 16.0f + i * 3.0f;
        float w0 = 2.0f + i * 1.5f, w1 = w0 + 1.5f;
        c.fill(Shape::polygon({{75 - w0, y0}, {75 + w0, y0}, {75 + w1, y1}, {75 - w1, y1}}),
               Color::rgb(0xF4D03F));
    }
    label(c, "x50", 40, 75, 78);
    return c;
}

// (x, y) is the centre of the head, and the stem rises 1.1 * s above it. The parts are returned as
// one united shape, so a grown copy outlines the whole note without seams between head, stem and
// flag.
Shape musicNote(float x, float y, float s) {
    Shape head = Shape::ellipse(x, y, s * 0.32f, s * 0.24f);
    Shape stem = Shape::rect(x + s * 0.22f, y - s * 1.1f, s * 0.1f, s * 1.1f);
    Shape flag = Shape::path(
        {{x + s * 0.27f, y - s * 1.05f}, {x + s * 0.6f, y - s * 0.7f}, {x + s * 0.5f, y - s * 0.35f}},
        s * 0.12f);
    return head.unite(stem).unite(flag);
}

Canvas oversinging() {
    Canvas c = tile(0x9B59B6, 0x3A1550);
    Shape notes = musicNote(48, 104, 44).unite(musicNote(96, 84, 40)).unite(musicNote(60, 56, 26));
    c.fill(notes.grown(3), Color::rgb(0x101018));
    c.fill(notes, kInk);
    label(c, "10s", 26, 112, 122);
    return c;
}

Canvas hype() {
    Canvas c = tile(0xF39C12, 0x7A2E05);
    // Points run around the flame from its tip. The gradients of both flames span the polygons'
    // own top and bottom, and the inner one is drawn last to lie on the outer.
    Shape outer = Shape::polygon({{75, 14},
                                  {96, 50},
                                  {112, 40},
                                  {120, 84},
                                  {110, 122},
                                  {75, 138},
                                  {40, 122},
                                  {30, 84},
                                  {42, 54},
                                  {56, 66}});
    Shape inner = Shape::polygon({{75, 62}, {92, 92}, {96, 112}, {75, 128}, {54, 112}, {58, 90}});
    c.fill(outer.grown(3), Color::rgb(0x101018));
    c.fill(outer, Paint::linear(0, 14, Color::rgb(0xFF4E1F), 0, 138, Color::rgb(0xFFB21F)));
    c.fill(inner, Paint::linear(0, 62, Color::rgb(0xFFE066), 0, 128, Color::rgb(0xFFFFFF)));
    return c;
}

Canvas twoKeys() {
    Canvas c = tile(0x1ABC9C, 0x0A4A3D);
    const char* letters[] = {"D", "K"};
    for (int i = 0; i < 2; ++i) {
        // The caps cover x 20 to 72 and 78 to 130, leaving 20 px at both sides; their 3 px borders
        // just meet in the 6 px gap.
        float x = 20.0f + i * 58.0f;
        Shape cap = Shape::roundedRect(x, 44, 52, 60, 10);
        c.fill(cap.grown(3), Color::rgb(0x101018));
        c.fill(cap, Color::rgb(0xB9C4C9));
        // The light face ends 12 px above the bottom of the cap but only 4 px below its top, which
        // makes the key look raised.
        c.fill(Shape::roundedRect(x + 6, 48, 40, 44, 8),
               Paint::linear(0, 48, Color::rgb(0xFFFFFF), 0, 92, Color::rgb(0xDDE4E8)));
        Lettering font(SystemFonts::sansBold());
        font.drawCentered(c, letters[i], 28, x + 26, 70, Paint::solid(Color::rgb(0x2C3E50)));
    }
    return c;
}

Canvas toaster() {
    Canvas c = tile(0xE8C99B, 0x8A6235);
    // Two slices popping out of a chrome toaster.
    for (int i = 0; i < 2; ++i) {
        float x = 42.0f + i * 36.0f;
        Shape slice = Shape::roundedRect(x, 24, 30, 50, 10);
        c.fill(slice.grown(2.5f), Color::rgb(0x5A3212));
        c.fill(slice, Color::rgb(0xD9A05B));
        c.fill(Shape::roundedRect(x + 5, 30, 20, 40, 6), Color::rgb(0xF3D9A4));
    }
    // Drawn after the slices, whose bottoms reach y = 74, so the body hides their lower 12 px and
    // they seem to stick out of it.
    Shape body = Shape::roundedRect(24, 62, 102, 64, 20);
    c.fill(body.grown(3), Color::rgb(0x101018));
    c.fill(body, Paint::linear(0, 62, Color::rgb(0xF4F6F7), 0, 126, Color::rgb(0x95A5A6)));
    c.fill(Shape::rect(44, 66, 30, 4), Color::rgb(0x2C3E50));
    c.fill(Shape::rect(80, 66, 30, 4), Color::rgb(0x2C3E50));
    c.fill(Shape::roundedRect(110, 84, 18, 8, 4), Color::rgb(0x2C3E50));
    return c;
}

Canvas debugger() {
    Canvas c = tile(0x27AE60, 0x0B3B1F);
    const Color dark = Color::rgb(0x101018);
    // Six legs, two feelers.
    for (int side = -1; side <= 1; side += 2) {
        // side mirrors the limbs about x = 75. The legs start on that centre line and must be
        // drawn before the body, which covers their inner ends.
        for (int k = 0; k < 3; ++k) {
            float y = 70.0f + k * 20.0f;
            c.fill(Shape::path({{75, y}, {75 + side * 40.0f, y - 8}, {75 + side * 50.0f, y + 6}}, 5), dark);
        }
        c.fill(Shape::path({{75 + side * 6.0f, 40}, {75 + side * 20.0f, 22}, {75 + side * 30.0f, 20}}, 4),
               dark);
    }
    Shape head = Shape::circle(75, 46, 15);
    Shape body = Shape::ellipse(75, 90, 30, 38);
    // Head and body are united before growing so that one border runs around both.
    c.fill(head.unite(body).grown(3), dark);
    c.fill(head, Color::rgb(0x34495E));
    c.fill(body, Paint::linear(0, 52, Color::rgb(0xE74C3C), 0, 128, Color::rgb(0x922B21)));
    c.fill(Shape::line(75, 56, 75, 126, 3), dark);
    c.fill(Shape::circle(62, 80, 6), dark);
    c.fill(Shape::circle(88, 100, 6), dark);
    return c;
}

Canvas unknown() {
    Canvas c = tile(0x7F8C8D, 0x2C3333);
    label(c, "?", 96, 75, 76);
    return c;
}

struct IconRow {
    std::string id;
    std::function<Canvas()> draw;
};

// The id serves as job name and file name alike, so renaming one renames the PNG. The week lambdas
// capture w by value because they run long after the loop has ended.
std::vector<IconRow> iconRows() {
    std::vector<IconRow> rows = {{"sorvek_night_play", night}};
    for (int w = 1; w <= 7; ++w)
        rows.push_back({"week" + std::to_string(w) + "_nomiss", [w] { return weekNoMiss(w); }});
    rows.push_back({"ur_bad", ratingBad});
    rows.push_back({"ur_good", ratingGood});
    rows.push_back({"roadkill_enthusiast", roadkill});
    rows.push_back({"oversinging", oversinging});
    rows.push_back({"hype", hype});
    rows.push_back({"two_keys", twoKeys});
    rows.push_back({"toastie", toaster});
    rows.push_back({"debugger", debugger});
    return rows;
}
} // namespace

void addAchievementJobs(std::vector<Job>& jobs) {
    // The job copies its row, since the list from iconRows is gone once this loop ends.
    for (IconRow& row : iconRows())
        jobs.push_back({"achievements/" + row.id, [row](Context& ctx) {
                            return ctx.png(kImages + "/achievements/" + row.id + ".png", row.draw());
                        }});
    // The fallback icon of mods and achievements.
    jobs.push_back(
        {"unknownMod", [](Context& ctx) { return ctx.png(kImages + "/unknownMod.png", unknown()); }});
}

} // namespace contentgen::content
