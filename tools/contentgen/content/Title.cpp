#include "Content.hpp"

#include "../Lettering.hpp"
#include "../Synth.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The title screen: the intro's town at night (lit and unlit), the greyed logo that falls in,
// the press-enter strip, the credited person's icon and the three jingles.
namespace contentgen::content {

namespace {

float hash01(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 2246822519u + static_cast<std::uint32_t>(y) * 3266489917u;
    h = (h ^ (h >> 15)) * 668265263u;
    return static_cast<float>((h ^ (h >> 13)) & 0xFFFF) / 65535.0f;
}

// Brimvale at night seen from its hill: a sky, rooftops with windows and the open-air stage with
// its lamps. Unlit, the windows and lamps are dark and the whole scene sinks into blue.
Canvas introScene(bool lit) {
    const int w = 2560, h = 1440;
    Canvas c(w, h);
    const float dim = lit ? 1.0f : 0.42f;
    c.fill(Shape::rect(0, 0, w, h),
           Paint::linearStops(0, 0, 0, h,
                              {Color::rgb(0x0B0D2A).scaled(dim), Color::rgb(0x2A1E4F).scaled(dim),
                               Color::rgb(0x6B3A5E).scaled(dim)}));
    // Stars.
    for (int i = 0; i < 260; ++i) {
        const float x = hash01(i, 1) * w, y = hash01(i, 2) * 620;
        c.fill(Shape::circle(x, y, 1.5f + 2.5f * hash01(i, 3)), Color::rgb(0xFFF6E0, lit ? 0.9f : 0.5f));
    }
    c.fill(Shape::circle(2080, 260, 110),
           Paint::radial(2060, 240, 130, Color::rgb(0xFFF3C8).scaled(dim), Color::rgb(0xE8C98A).scaled(dim)));
    // Far hills.
    std::vector<Vec2> hills{{0, 900}};
    for (int x = 0; x <= w; x += 80)
        hills.push_back({float(x), 860 - 90 * std::sin(x * 0.0021f) - 40 * std::sin(x * 0.007f)});
    hills.push_back({float(w), float(h)});
    hills.push_back({0, float(h)});
    c.fill(Shape::polygon(hills), Color::rgb(0x1D1633).scaled(dim));
    // Rooftops with windows.
    for (int i = 0; i < 22; ++i) {
        const float bw = 120 + 90 * hash01(i, 7), bh = 180 + 220 * hash01(i, 8);
        const float bx = i * 118.0f - 40, by = 1180 - bh;
        const Color wall = Color::rgb(0x2B2140).lerp(Color::rgb(0x3C2A4A), hash01(i, 9)).scaled(dim);
        c.fill(Shape::rect(bx, by, bw, bh + 300), wall);
        c.fill(Shape::polygon({{bx - 12, by}, {bx + bw * 0.5f, by - 70}, {bx + bw + 12, by}}),
               Color::rgb(0x1A1228).scaled(dim));
        for (int wy = 0; wy < 3; ++wy)
            for (int wx = 0; wx < 2; ++wx) {
                const float x = bx + 24 + wx * (bw - 72), y = by + 40 + wy * 64;
                if (y > 1140) continue;
                const bool on = lit && hash01(i * 7 + wx, wy) > 0.3f;
                c.fill(Shape::rect(x, y, 26, 34), on ? Color::rgb(0xFFC861) : Color::rgb(0x151022));
            }
    }
    // The stage in the square: boards, an arch and two lamps.
    c.fill(Shape::rect(0, 1180, w, 260),
           Paint::linear(0, 1180, Color::rgb(0x6A4027).scaled(dim), 0, h, Color::rgb(0x2E1A10).scaled(dim)));
    Shape arch = Shape::roundedRect(780, 520, 1000, 800, 120)
                     .subtract(Shape::roundedRect(860, 600, 840, 800, 90))
                     .intersect(Shape::rect(0, 0, w, 1186));
    c.fill(arch, Color::rgb(0x7A2233).scaled(dim));
    for (float lx : {700.0f, 1860.0f}) {
        c.fill(Shape::rect(lx - 8, 760, 16, 430), Color::rgb(0x1A1A22));
        if (lit)
            c.fill(Shape::circle(lx, 740, 220),
                   Paint::radial(lx, 740, 220, Color::rgb(0xFFE2A0, 0.55f), Color::rgb(0xFFE2A0, 0.0f)));
        c.fill(Shape::circle(lx, 740, 34), lit ? Color::rgb(0xFFF1C4) : Color::rgb(0x2A2A33));
    }
    return c;
}

// The game's name on a badge; `grey` draws the washed-out copy the intro drops in.
Canvas logoFrame(const Lettering& bold, float scale, bool grey) {
    const int w = 800, h = 500;
    Canvas c(w, h);
    const float cx = w * 0.5f, cy = h * 0.5f;
    auto ink = [grey](std::uint32_t rgb) {
        Color col = Color::rgb(rgb);
        if (!grey) return col;
        const float v = 0.3f * col.r + 0.59f * col.g + 0.11f * col.b;
        return Color::grey(v);
    };
    const float bw = 700 * scale, bh = 400 * scale;
    Shape badge = Shape::roundedRect(cx - bw / 2, cy - bh / 2, bw, bh, 60 * scale);
    c.fill(badge.grown(10 * scale), ink(0x1B0F2E));
    c.fill(badge, Paint::linear(0, cy - bh / 2, ink(0xF2A541), 0, cy + bh / 2, ink(0xC2413B)));
    bold.drawCentered(c, "ZELQ", static_cast<int>(150 * scale), cx, cy - 50 * scale,
                      Paint::solid(ink(0xFFF8E7)), ink(0x1B0F2E), 8 * scale);
    bold.drawCentered(c, "BRIMVALE", static_cast<int>(84 * scale), cx, cy + 95 * scale,
                      Paint::solid(ink(0x7FE3F0)), ink(0x1B0F2E), 6 * scale);
    return c;
}

bool writeLogoDesat(Context& ctx) {
    Lettering bold(SystemFonts::sansBold());
    if (!bold.ok()) return ctx.fail("logoBumpinDesat: no bold font");
    // The bump: a quick swell that settles back over a quarter second at 24 fps.
    const float scales[] = {1.06f, 1.04f, 1.025f, 1.015f, 1.008f, 1.0f};
    std::vector<Canvas> frames;
    for (float s : scales)
        frames.push_back(logoFrame(bold, s / 1.06f, true));
    AtlasPacker packer;
    packer.addAnimation("logo bumpin", frames);
    return ctx.atlas(kImages, "logoBumpinDesat", packer);
}

// "PRESS ENTER TO BEGIN" in white (the game tints it while it pulses), a flashing pressed state
// and a still one for players who turned flashing lights off.
Canvas enterFrame(const Lettering& bold, Color ink, Color glow) {
    Canvas c(1080, 110);
    bold.drawCentered(c, "PRESS ENTER TO BEGIN", bold.fitSize("PRESS ENTER TO BEGIN", 72, 1040), 540, 55,
                      Paint::solid(ink), glow, 5);
    return c;
}

bool writeTitleEnter(Context& ctx) {
    Lettering bold(SystemFonts::sansBold());
    if (!bold.ok()) return ctx.fail("titleEnter: no bold font");
    const Color outline = Color::rgb(0x101030);
    AtlasPacker packer;
    packer.addAnimation("ENTER IDLE", {enterFrame(bold, Color::rgb(0xFFFFFF), outline)});
    packer.addAnimation("ENTER PRESSED", {enterFrame(bold, Color::rgb(0xFFFFFF), Color::rgb(0x33FFFF)),
                                          enterFrame(bold, Color::rgb(0x33FFFF), Color::rgb(0xFFFFFF))});
    packer.addAnimation("ENTER FREEZE", {enterFrame(bold, Color::rgb(0xFFFFFF), outline)});
    return ctx.atlas(kImages, "titleEnter", packer);
}

// The credited person: a round portrait with initials.
Canvas memberIcon() {
    Canvas c(150, 150);
    Lettering bold(SystemFonts::sansBold());
    c.fill(Shape::circle(75, 75, 70), Paint::radial(60, 55, 90, Color::rgb(0x8FD3FF), Color::rgb(0x2E5D9E)));
    c.stroke(Shape::circle(75, 75, 70), 6, Color::rgb(0x0F1A33));
    c.fill(Shape::circle(75, 62, 26), Color::rgb(0xF1C9A5));
    c.fill(Shape::ellipse(75, 122, 44, 28).intersect(Shape::circle(75, 75, 67)), Color::rgb(0x3B2F5C));
    if (bold.ok()) bold.drawCentered(c, "ID", 26, 75, 118, Paint::solid(Color::rgb(0xFFFFFF)));
    return c;
}

// Short fanfares for the skip's easter egg; each a different shape so players can tell them apart.
AudioBuffer jingle(const std::vector<double>& midi, float step) {
    AudioBuffer b(step * midi.size() + 0.8, 1);
    for (std::size_t i = 0; i < midi.size(); ++i)
        b.mixAt(synth::bell(synth::midiToHz(midi[i]), 0.7f, 0.5f), i * step);
    b.master(0.85f);
    return b;
}

struct JingleRow {
    const char* key;
    std::vector<double> midi;
    float step;
};

} // namespace

void addTitleJobs(std::vector<Job>& jobs) {
    jobs.push_back(
        {"title/BGintro", [](Context& ctx) { return ctx.png(kImages + "/BGintro.png", introScene(true)); }});
    jobs.push_back({"title/BGintroLightsOff", [](Context& ctx) {
                        return ctx.png(kImages + "/BGintroLightsOff.png", introScene(false));
                    }});
    jobs.push_back({"title/logoBumpinDesat", writeLogoDesat});
    jobs.push_back({"title/titleEnter", writeTitleEnter});
    jobs.push_back({"title/memberIcon", [](Context& ctx) {
                        return ctx.png(kImages + "/creditsAssets/icons/ilvo.png", memberIcon());
                    }});
    const JingleRow rows[] = {{"titleJingleZelq", {72, 76, 79, 84}, 0.16f},
                              {"titleJingleBrimvale", {67, 71, 74, 79, 83}, 0.14f},
                              {"titleJingleTolvane", {84, 79, 76, 72, 67, 72}, 0.2f}};
    for (const JingleRow& row : rows)
        jobs.push_back({std::string("sounds/") + row.key, [row](Context& ctx) {
                            return ctx.ogg(kSounds + "/" + row.key + ".ogg", jingle(row.midi, row.step),
                                           0.3f);
                        }});
}

} // namespace contentgen::content
