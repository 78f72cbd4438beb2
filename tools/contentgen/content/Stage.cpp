#include "Content.hpp"

#include <algorithm>
#include <cmath>

namespace contentgen::content {

namespace {

float hash01(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// The theatre's back wall: dark panels between pilasters, lit from below.
Canvas stageBack() {
    const int w = 2600, h = 1400;
    Canvas c(w, h);
    const Color top = Color::rgb(0x1C1226), bottom = Color::rgb(0x4A2F3A);
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / h;
        const Color row = top.lerp(bottom, t * t);
        for (int x = 0; x < w; ++x) {
            Color px = row;
            // Panels 260 wide with a lighter 24 px pilaster between them.
            const int inPanel = x % 260;
            if (inPanel < 24)
                px = px.scaled(1.45f);
            else if (inPanel < 28 || inPanel > 256)
                px = px.scaled(0.6f);
            // A chair rail and a skirting board.
            if ((y > 760 && y < 780) || y > 1180) px = px.scaled(1.3f);
            px = px.scaled(0.94f + 0.06f * hash01(x / 3, y / 3));
            c.setPixel(x, y, px);
        }
    }
    // Two round windows high on the wall, faintly blue.
    for (float cx : {780.0f, 1820.0f}) {
        Shape window = Shape::circle(cx, 360, 120);
        c.fill(window.grown(14), Color::rgb(0x120A18));
        c.fill(window, Paint::radial(cx - 30, 330, 150, Color::rgb(0x4D6FA8), Color::rgb(0x1B2748)));
        c.fill(Shape::rect(cx - 5, 240, 10, 240), Color::rgb(0x120A18));
        c.fill(Shape::rect(cx - 120, 355, 240, 10), Color::rgb(0x120A18));
    }
    return c;
}

// The stage floor: warm planks running across, darker towards the back.
Canvas stageFront() {
    const int w = 2000, h = 300;
    Canvas c(w, h);
    const Color back = Color::rgb(0x5A3520), front = Color::rgb(0xA8683A);
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / h;
        const int plank = y / 30;
        const float grain = 0.9f + 0.1f * std::sin((y + plank * 17) * 0.9f);
        for (int x = 0; x < w; ++x) {
            Color px = back.lerp(front, t);
            // Planks end at staggered joints.
            const bool joint = (x + plank * 173) % 410 < 3;
            const bool seam = y % 30 < 2;
            px = px.scaled(seam || joint ? 0.55f : grain * (0.95f + 0.05f * hash01(x / 6, y)));
            c.setPixel(x, y, px);
        }
    }
    // The lip of the stage.
    c.fill(Shape::rect(0, 0, static_cast<float>(w), 10), Color::rgb(0x2A170C));
    return c;
}

// A hanging stage lamp on its rig; the right-hand one is this, mirrored.
Canvas stageLight() {
    Canvas c(220, 520);
    const Color metal = Color::rgb(0x2B2B33);
    c.fill(Shape::rect(102, 0, 16, 330), Paint::linear(102, 0, metal.scaled(1.6f), 118, 0, metal));
    Shape yoke = Shape::path({{60, 300}, {60, 340}, {160, 340}, {160, 300}}, 10);
    c.fill(yoke, metal);
    Shape body = Shape::roundedRect(48, 330, 124, 120, 24);
    c.fill(body.grown(4), Color::rgb(0x0E0E12));
    c.fill(body, Paint::linear(48, 330, Color::rgb(0x4A4A55), 172, 450, Color::rgb(0x1E1E24)));
    Shape lens = Shape::ellipse(110, 462, 56, 30);
    c.fill(lens.grown(5), Color::rgb(0x0E0E12));
    c.fill(lens, Paint::radial(104, 456, 60, Color::rgb(0xFFF6D0), Color::rgb(0xE0A040)));
    return c;
}

// Red curtains drawn back to both sides under a valance; the middle stays clear.
Canvas stageCurtains() {
    const int w = 2600, h = 1400;
    Canvas c(w, h);
    const Color red = Color::rgb(0x9E1B2A), dark = Color::rgb(0x3C0710);
    auto curtainAt = [&](int x, int y, int edge, bool left) {
        // The drape's inner edge bows towards the middle half-way down.
        const float s = static_cast<float>(y) / h;
        const float bow = std::sin(s * 3.14159f) * 90.0f;
        const float inner = left ? edge + bow : edge - bow;
        const float d = left ? inner - x : x - inner;
        if (d < 0) return false;
        const float fold = 0.5f + 0.5f * std::sin(x * 0.045f + std::sin(y * 0.004f) * 2.0f);
        Color px = dark.lerp(red, 0.35f + 0.65f * fold);
        if (d < 10) px = px.scaled(0.5f + d * 0.05f);
        c.setPixel(x, y, px);
        return true;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (y < 200) {
                // The valance with scalloped lower edge.
                const float scallop = 200.0f - 28.0f * std::abs(std::sin(x * 3.14159f / 130.0f));
                if (y < scallop) {
                    const float fold = 0.5f + 0.5f * std::sin(x * 0.08f);
                    c.setPixel(x, y,
                               dark.lerp(red, 0.3f + 0.6f * fold).scaled(y > scallop - 8 ? 0.6f : 1.0f));
                    continue;
                }
            }
            if (x < 700)
                curtainAt(x, y, 560, true);
            else if (x > 1900)
                curtainAt(x, y, 2040, false);
        }
    }
    // A gold fringe along the valance.
    for (int x = 0; x < w; ++x) {
        const int y = static_cast<int>(200.0f - 28.0f * std::abs(std::sin(x * 3.14159f / 130.0f)));
        for (int dy = -4; dy < 2; ++dy)
            if (y + dy >= 0 && y + dy < h)
                c.setPixel(x, y + dy, Color::rgb(0xD9A93A).scaled(0.8f + 0.2f * hash01(x, dy)));
    }
    return c;
}

// The beam of the spotlight, bright at the lamp and fading towards the floor, with a pool of
// light where it lands. It is drawn additively, so black means "no light".
Canvas spotlight() {
    const int w = 700, h = 1100;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / h;
        const float half = 70.0f + t * 260.0f;
        for (int x = 0; x < w; ++x) {
            const float d = std::abs(x - w * 0.5f) / half;
            if (d >= 1) continue;
            const float edge = 1.0f - d * d;
            const float a = edge * (0.85f - 0.45f * t);
            c.setPixel(x, y, Color::rgb(0xFFF4D6, std::clamp(a, 0.0f, 1.0f)));
        }
    }
    c.fill(Shape::ellipse(w * 0.5f, h - 90.0f, 330, 80),
           Paint::radial(w * 0.5f, h - 90.0f, 330, Color::rgb(0xFFFFFF, 0.7f), Color::rgb(0xFFF4D6, 0.0f)));
    return c;
}

// A wide bank of soft smoke.
Canvas smoke() {
    const int w = 1800, h = 360;
    Canvas c(w, h);
    for (int i = 0; i < 26; ++i) {
        const float cx = 60.0f + hash01(i, 1) * (w - 120);
        const float cy = 150.0f + hash01(i, 2) * 120.0f;
        const float r = 90.0f + hash01(i, 3) * 110.0f;
        c.fill(Shape::ellipse(cx, cy, r * 1.6f, r * 0.7f),
               Paint::radial(cx, cy, r * 1.6f, Color::rgb(0xC8C8D8, 0.35f), Color::rgb(0xC8C8D8, 0.0f)));
    }
    return c;
}

} // namespace

void addStageJobs(std::vector<Job>& jobs) {
    struct Row {
        const char* key;
        Canvas (*draw)();
    };
    static const Row rows[] = {{"stageback", stageBack},    {"stagefront", stageFront},
                               {"stage_light", stageLight}, {"stagecurtains", stageCurtains},
                               {"spotlight", spotlight},    {"smoke", smoke}};
    for (const Row& row : rows)
        jobs.push_back(
            {row.key, [row](Context& ctx) { return ctx.png(kImages + "/" + row.key + ".png", row.draw()); }});
}

} // namespace contentgen::content
