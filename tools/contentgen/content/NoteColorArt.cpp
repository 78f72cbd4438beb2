#include "Content.hpp"

#include "../Lettering.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The note colour page's pictures: the copy and paste buttons, the preset palette (one pixel per
// colour), the hue and saturation wheel, and the part-note sheets for both skins.
namespace contentgen::content {

namespace {

constexpr float kPi = 3.14159265f;

// Hue in degrees, saturation and brightness 0-1, to an opaque colour.
Color hsb(float hue, float saturation, float brightness) {
    const float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
    const float c = brightness * saturation;
    const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    const float m = brightness - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h) % 6) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    return {r + m, g + m, b + m, 1};
}

// Hue 0 straight up, growing clockwise; saturation from 0 at the centre to 1 at the rim; full
// brightness (the page tints it grey to show the brightness). Clear outside the circle.
Canvas colorWheel() {
    constexpr int kSize = 360;
    constexpr float kRadius = kSize / 2.0f;
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x + 0.5f - kRadius, dy = y + 0.5f - kRadius;
            const float distance = std::sqrt(dx * dx + dy * dy);
            const float coverage = std::clamp(kRadius - distance + 0.5f, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            float hue = std::atan2(dx, -dy) * 180 / kPi;
            if (hue < 0) hue += 360;
            c.setPixel(x, y, hsb(hue, std::min(1.0f, distance / kRadius), 1).withAlpha(coverage));
        }
    return c;
}

// 21 x 6 presets: five rows of twenty hues (bright, pastel, pale, deep, dark) ending in a grey,
// then the default note colours of both skins and black.
Canvas palette() {
    constexpr int kColumns = 21, kRows = 6;
    Canvas c(kColumns, kRows);
    struct Tone {
        float saturation, brightness, grey;
    };
    const Tone tones[] = {{1, 1, 1}, {0.6f, 1, 0.8f}, {0.3f, 1, 0.6f}, {1, 0.65f, 0.4f}, {1, 0.35f, 0.2f}};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 20; ++column)
            c.setPixel(column, row, hsb(column * 18.0f, tones[row].saturation, tones[row].brightness));
        c.setPixel(20, row, Color::grey(tones[row].grey));
    }
    const std::uint32_t notes[] = {
        0xFFC24B99, 0xFF3C1F56, 0xFF00FFFF, 0xFF1542B7, 0xFF12FA05, 0xFF0A4447, 0xFFF9393F,
        0xFF651038, 0xFFE276FF, 0xFF60008D, 0xFF3DCAFF, 0xFF003060, 0xFF71E300, 0xFF003100,
        0xFFFF884E, 0xFF6C0000, 0xFFFFF9FF, 0xFFF4FFFF, 0xFFF6FFE6, 0xFFFFFAF5, 0xFF000000,
    };
    for (int column = 0; column < kColumns; ++column)
        c.setPixel(column, 5, Color::argb(notes[column]));
    return c;
}

// A button face: a rounded plate, an icon drawn by `icon` and the label under it.
template <class Icon> Canvas button(const char* label, Icon icon) {
    Canvas c(80, 80);
    c.fill(Shape::roundedRect(2, 2, 76, 76, 12), Color::rgb(0x1C1E26, 0.85f));
    c.stroke(Shape::roundedRect(2, 2, 76, 76, 12), 3, Color::grey(1));
    icon(c);
    Lettering font(SystemFonts::sansBold());
    font.drawCentered(c, label, 14, 40, 66, Paint::solid(Color::grey(1)));
    return c;
}

void page(Canvas& c, float x, float y, Color fill) {
    c.fill(Shape::roundedRect(x, y, 26, 32, 4), fill);
    c.stroke(Shape::roundedRect(x, y, 26, 32, 4), 2.5f, Color::grey(1));
    for (int line = 0; line < 3; ++line)
        c.fill(Shape::rect(x + 6, y + 8 + line * 7, 14, 2.5f), Color::grey(1, 0.8f));
}

Canvas copyButton() {
    return button("COPY", [](Canvas& c) {
        page(c, 18, 10, Color::rgb(0x3A4A73));
        page(c, 34, 20, Color::rgb(0x4F78C8));
    });
}

Canvas pasteButton() {
    return button("PASTE", [](Canvas& c) {
        c.fill(Shape::roundedRect(20, 12, 40, 42, 5), Color::rgb(0x8A5A2E));
        c.stroke(Shape::roundedRect(20, 12, 40, 42, 5), 2.5f, Color::grey(1));
        c.fill(Shape::roundedRect(31, 8, 18, 9, 3), Color::grey(0.85f));
        page(c, 27, 20, Color::rgb(0x4F78C8));
    });
}

// The part notes: one arrow drawn three times, the part the cell stands for (0 the body, 1 the
// highlight, 2 the outline) lit in gold and the other two in greys.
const Color kPicked = Color::rgb(0xFFD54A);
const Color kBody = Color::rgb(0x8A8E99);
const Color kHighlight = Color::rgb(0xD4D7DE);
const Color kOutline = Color::rgb(0x3A3D46);

void partNote(Canvas& c, float cx, float cy, float size, float outline, int part) {
    Shape arrow = Shape::arrow(cx, cy, size, 180, size * 0.06f);
    c.fill(arrow.grown(outline), part == 2 ? kPicked : kOutline);
    c.fill(arrow, part == 0 ? kPicked : kBody);
    c.fill(Shape::arrow(cx, cy, size * 0.45f, 180, size * 0.03f), part == 1 ? kPicked : kHighlight);
}

Canvas noteSheet() {
    Canvas sheet(480, 160);
    for (int part = 0; part < 3; ++part)
        partNote(sheet, part * 160 + 80.0f, 80, 128, 9, part);
    return sheet;
}

// The same at 17 x 17 texels: every texel fully opaque or fully clear.
Canvas notePixelSheet() {
    Canvas soft(51, 17);
    for (int part = 0; part < 3; ++part)
        partNote(soft, part * 17 + 8.5f, 8.5f, 13, 1.5f, part);
    Canvas sheet(51, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 51; ++x)
            if (Color p = soft.pixel(x, y); p.a >= 0.5f) sheet.setPixel(x, y, p.withAlpha(1));
    return sheet;
}

} // namespace

void addNoteColorArtJobs(std::vector<Job>& jobs) {
    struct Picture {
        const char* key;
        Canvas (*draw)();
    };
    static const Picture pictures[] = {
        {"noteColorMenu/copy", copyButton}, {"noteColorMenu/paste", pasteButton},
        {"noteColorMenu/palette", palette}, {"noteColorMenu/colorWheel", colorWheel},
        {"noteColorMenu/note", noteSheet},  {"noteColorMenu/notePixel", notePixelSheet},
    };
    for (const Picture& p : pictures)
        jobs.push_back(
            {p.key, [&p](Context& ctx) { return ctx.png(kImages + "/" + p.key + ".png", p.draw()); }});
}

} // namespace contentgen::content
