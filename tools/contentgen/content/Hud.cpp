#include "Content.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace contentgen::content {

namespace {

// ---- bar frames -----------------------------------------------------------------------------
// The game lays two solid parts under the frame and shows them through its inner area, which
// starts 3 px in on every side, so that area must stay fully transparent.
constexpr int kBarInset = 3;

Canvas barFrame(int width, int height, std::uint32_t rim, std::uint32_t edge) {
    Canvas c(width, height);
    Shape outer = Shape::rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    Shape inner = Shape::rect(kBarInset, kBarInset, static_cast<float>(width - 2 * kBarInset),
                              static_cast<float>(height - 2 * kBarInset));
    c.fill(outer.subtract(inner),
           Paint::linear(0, 0, Color::rgb(edge), 0, static_cast<float>(height), Color::rgb(rim)));
    // A dark line where the frame meets the fill reads as depth at any bar colour.
    c.fill(Shape::rect(kBarInset - 1, kBarInset - 1, static_cast<float>(width - 2 * kBarInset + 2), 1),
           Color::rgb(0x000000, 0.6f));
    // Clear the inner area exactly (the anti-aliased edges above may reach into it).
    for (int y = kBarInset; y < height - kBarInset; ++y)
        for (int x = kBarInset; x < width - kBarInset; ++x)
            c.setPixel(x, y, Color{});
    return c;
}

// A vine-and-leaf ornament that sits above one of the bars.
Canvas barOrnament(int width, int height, std::uint32_t stem, std::uint32_t leaf, float phase) {
    Canvas c(width, height);
    std::vector<Vec2> vine;
    for (int x = 8; x <= width - 8; x += 8) {
        float t = static_cast<float>(x) / width;
        vine.push_back(
            {static_cast<float>(x), height * 0.62f + std::sin(t * 12.566f + phase) * height * 0.16f});
    }
    Shape line = Shape::path(vine, 4.0f);
    c.fill(line.grown(2), Color::rgb(0x101018, 0.8f));
    c.fill(line, Color::rgb(stem));
    for (std::size_t i = 2; i + 2 < vine.size(); i += 5) {
        const Vec2 p = vine[i];
        const float up = (i / 5) % 2 ? -1.0f : 1.0f;
        Shape petal = Shape::ellipse(p.x, p.y - up * height * 0.18f, height * 0.09f, height * 0.16f);
        c.fill(petal.grown(2), Color::rgb(0x101018, 0.8f));
        c.fill(petal, Paint::linear(p.x, p.y - height * 0.3f, Color::rgb(leaf), p.x, p.y + height * 0.3f,
                                    Color::rgb(leaf).scaled(0.55f)));
    }
    // A small crest in the middle.
    Shape crest = Shape::star(width * 0.5f, height * 0.4f, height * 0.3f, height * 0.13f, 6);
    c.fill(crest.grown(3), Color::rgb(0x101018));
    c.fill(crest, Paint::linear(0, 0, Color::rgb(0xFFF3B0), 0, static_cast<float>(height), Color::rgb(leaf)));
    return c;
}

// ---- health icons ---------------------------------------------------------------------------
constexpr int kIcon = 150;
// Where the middle of every icon's drawing lies, from the frame's top. Beside a menu row the game
// puts an icon 30 px above the row's y, and a bold row's letters have their middle 64 px below
// that; in play the icon is centred on the health bar's top edge, so the face sits a little high.
constexpr float kIconMiddle = 64;
enum class Mood { Normal, Losing, Winning };

struct Face {
    std::uint32_t skin, hair, eyes;
    // A cap (player), horns (opponent) or a bow (third character) on top of the head.
    std::function<Shape(float cx, float top)> headwear;
};

// One face with its head's middle at (75, cy); every mood covers the same rows.
Canvas faceFrame(const Face& face, Mood mood, float cy) {
    Canvas c(kIcon, kIcon);
    const float cx = 75;
    const float tilt = mood == Mood::Losing ? 6.0f : mood == Mood::Winning ? -4.0f : 0.0f;
    Shape head = Shape::ellipse(cx + tilt, cy, 50, 46);
    Shape hat = face.headwear ? face.headwear(cx + tilt, cy - 46) : Shape();
    Shape whole = face.headwear ? head.unite(hat) : head;
    c.fill(whole.grown(5), Color::rgb(0x101018));
    c.fill(head,
           Paint::radial(cx - 14, cy - 16, 70, Color::rgb(face.skin), Color::rgb(face.skin).scaled(0.7f)));
    if (face.headwear)
        c.fill(hat,
               Paint::linear(0, cy - 80, Color::rgb(face.hair), 0, cy, Color::rgb(face.hair).scaled(0.6f)));

    const float ex = cx + tilt, ey = cy - 6;
    for (float side : {-1.0f, 1.0f}) {
        const float x = ex + side * 19;
        if (mood == Mood::Winning) {
            // Happy eyes: upturned arcs.
            c.fill(Shape::path({{x - 9, ey + 3}, {x, ey - 6}, {x + 9, ey + 3}}, 5), Color::rgb(0x101018));
        } else {
            c.fill(Shape::ellipse(x, ey, 8, mood == Mood::Losing ? 6 : 10), Color::rgb(0xFFFFFF));
            c.fill(Shape::circle(x + (mood == Mood::Losing ? 0 : 2), ey + (mood == Mood::Losing ? 2 : 0), 4),
                   Color::rgb(face.eyes));
        }
        if (mood == Mood::Losing)
            c.fill(Shape::line(x - 10, ey - 14 + side * 3, x + 10, ey - 14 - side * 3, 3),
                   Color::rgb(0x101018));
    }
    const float my = cy + 22;
    switch (mood) {
    case Mood::Normal:
        c.fill(Shape::path({{ex - 14, my}, {ex, my + 6}, {ex + 14, my}}, 4), Color::rgb(0x101018));
        break;
    case Mood::Losing:
        c.fill(Shape::path({{ex - 14, my + 6}, {ex, my - 2}, {ex + 14, my + 6}}, 4), Color::rgb(0x101018));
        c.fill(Shape::ellipse(ex + 34, ey + 12, 4, 7), Color::rgb(0x7FC8FF)); // a drop of sweat
        break;
    case Mood::Winning: {
        Shape grin = Shape::ellipse(ex, my, 20, 13).intersect(Shape::rect(ex - 22, my, 44, 16));
        c.fill(grin.grown(3), Color::rgb(0x101018));
        c.fill(grin, Color::rgb(0xFFFFFF));
        break;
    }
    }
    return c;
}

// The middle of the rows a drawing covers (at least half opaque).
float inkMiddle(const Canvas& c) {
    int top = c.height(), bottom = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y).a >= 0.5f) {
                top = std::min(top, y);
                bottom = y + 1;
                break;
            }
    return (top + bottom) / 2.0f;
}

Canvas iconStrip(const Face& face, bool winning) {
    // Hats and horns make heads of different heights: each face is moved so that its whole
    // drawing has its middle at kIconMiddle.
    const float cy = 80 + kIconMiddle - inkMiddle(faceFrame(face, Mood::Normal, 80));
    Canvas strip(kIcon * (winning ? 3 : 2), kIcon);
    strip.blit(faceFrame(face, Mood::Normal, cy), 0, 0);
    strip.blit(faceFrame(face, Mood::Losing, cy), kIcon, 0);
    if (winning) strip.blit(faceFrame(face, Mood::Winning, cy), 2 * kIcon, 0);
    return strip;
}

Shape cap(float cx, float top) {
    return Shape::ellipse(cx - 4, top + 14, 44, 20)
        .intersect(Shape::rect(cx - 50, top - 10, 100, 26))
        .unite(Shape::roundedRect(cx + 10, top + 8, 44, 9, 4));
}
Shape horns(float cx, float top) {
    return Shape::polygon({{cx - 40, top + 22}, {cx - 52, top - 20}, {cx - 22, top + 10}})
        .unite(Shape::polygon({{cx + 40, top + 22}, {cx + 52, top - 20}, {cx + 22, top + 10}}));
}
Shape bow(float cx, float top) {
    return Shape::polygon({{cx, top + 8}, {cx - 30, top - 8}, {cx - 30, top + 26}})
        .unite(Shape::polygon({{cx, top + 8}, {cx + 30, top - 8}, {cx + 30, top + 26}}))
        .unite(Shape::circle(cx, top + 9, 8));
}

struct IconRow {
    std::string key;
    Face face;
    bool winning;
};

std::vector<IconRow> iconRows() {
    return {
        {"icon-bf", {0x8FD3FF, 0x2E5FD0, 0x1A1A2E, cap}, true},
        {"icon-dad", {0xC58AE8, 0x4A1F66, 0xD63A3A, horns}, true},
        {"icon-gf", {0xFFC2D1, 0xD9304F, 0x2A6E3F, bow}, true},
        // The face every missing icon falls back to: plain, two frames.
        {"icon-face", {0xD8D8D8, 0x808080, 0x303030, nullptr}, false},
    };
}

} // namespace

void addHudJobs(std::vector<Job>& jobs) {
    jobs.push_back({"healthBar", [](Context& ctx) {
                        return ctx.png(kImages + "/healthBar.png", barFrame(600, 20, 0x1A1A24, 0x3A3A4C));
                    }});
    jobs.push_back({"timeBar", [](Context& ctx) {
                        return ctx.png(kImages + "/timeBar.png", barFrame(600, 20, 0x0E0E14, 0x2A2A36));
                    }});
    jobs.push_back({"healthbarVELM", [](Context& ctx) {
                        return ctx.png(kImages + "/healthbarVELM.png",
                                       barOrnament(640, 96, 0x3C7A3A, 0x8BD16A, 0));
                    }});
    jobs.push_back({"timebarVELM", [](Context& ctx) {
                        return ctx.png(kImages + "/timebarVELM.png",
                                       barOrnament(640, 84, 0x6A3C7A, 0xD19AE8, 1.6f));
                    }});
    for (const IconRow& row : iconRows())
        jobs.push_back({"icons/" + row.key, [row](Context& ctx) {
                            return ctx.png(kImages + "/icons/" + row.key + ".png",
                                           iconStrip(row.face, row.winning));
                        }});
}

} // namespace contentgen::content
