#include "Content.hpp"

#include "../Lettering.hpp"

#include <string>

namespace contentgen::content {

namespace {
// Snap marker of the chart editor: frame i shows snap i of 4, 8, 12, 16, 20, 24, 32, 48, 64,
// 96, 192 notes per four beats, in the colours rhythm games give those divisions.
struct QuantRow {
    int snap;
    std::uint32_t colour;
};
const QuantRow kQuants[] = {{4, 0xE74C3C},  {8, 0x3498DB},  {12, 0x9B59B6}, {16, 0xF1C40F},
                            {20, 0x95A5A6}, {24, 0xFF66CC}, {32, 0xE67E22}, {48, 0x1ABC9C},
                            {64, 0x2ECC71}, {96, 0xBDC3C7}, {192, 0x16A085}};

Canvas quantFrame(const QuantRow& q) {
    Canvas c(48, 48);
    Shape badge = Shape::roundedRect(2, 2, 44, 44, 10);
    c.fill(badge, Color::rgb(0x101018));
    Color col = Color::rgb(q.colour);
    c.fill(Shape::roundedRect(5, 5, 38, 38, 8), Paint::linear(0, 5, col, 0, 43, col.scaled(0.6f)));
    Lettering font(SystemFonts::sansBold());
    std::string text = std::to_string(q.snap);
    font.drawCentered(c, text, font.fitSize(text, 22, 34), 24, 24, Paint::solid(Color::rgb(0xFFFFFF)),
                      Color::rgb(0x000000, 0.6f), 2.0f);
    return c;
}

// The desaturated menu backdrop: grey only, so each screen's tint gives it its colour. Light
// enough that a dark tint still shows the shapes.
Canvas menuDesat() {
    Canvas c(1280, 720);
    c.fill(
        Shape::rect(0, 0, 1280, 720),
        Paint::linearStops(0, 0, 0, 720, {Color::rgb(0xE8E8E8), Color::rgb(0xB4B4B4), Color::rgb(0x8C8C8C)}));
    for (int i = 0; i < 9; ++i) {
        float x = 80.0f + i * 150.0f, y = 160.0f + (i % 3) * 190.0f;
        c.fill(Shape::circle(x, y, 60.0f + (i % 4) * 25.0f),
               Paint::radial(x, y, 60.0f + (i % 4) * 25.0f, Color::rgb(0xFFFFFF, 0.35f),
                             Color::rgb(0xFFFFFF, 0)));
    }
    for (int i = 0; i < 12; ++i) {
        float x = i * 120.0f;
        c.fill(Shape::polygon({{x, 720}, {x + 60, 720}, {x + 260, 0}, {x + 200, 0}}),
               Color::rgb(0x000000, 0.05f));
    }
    return c;
}
} // namespace

void addEditorArtJobs(std::vector<Job>& jobs) {
    jobs.push_back({"chart_quant", [](Context& ctx) {
                        std::vector<Canvas> frames;
                        for (const QuantRow& q : kQuants)
                            frames.push_back(quantFrame(q));
                        AtlasPacker packer;
                        packer.addAnimation("chart_quant", frames);
                        return ctx.atlas(kImages, "chart_quant", packer);
                    }});
    jobs.push_back(
        {"menuDesat", [](Context& ctx) { return ctx.png(kImages + "/menuDesat.png", menuDesat()); }});
}

} // namespace contentgen::content
