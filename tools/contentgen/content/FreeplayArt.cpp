#include "Content.hpp"

#include "../Lettering.hpp"
#include "../Synth.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Freeplay's pictures: one full-screen scene per list position 0-5 and the glitch overlay that
// flickers over them on every selection change.
namespace contentgen::content {

namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kPi = 3.14159265f;

struct Scene {
    const char* key;
    const char* title;
    std::uint32_t skyTop, skyBottom, ground, accent;
    int motif; // which shapes stand on the horizon
};

const Scene kScenes[] = {
    {"lanthry", "LANTHRY", 0x2B1B3D, 0xE0874A, 0x1A1024, 0xFFD27A, 0},
    {"wystan-drellig", "WYSTAN DRELLIG", 0x0E3B4A, 0x4FB3A9, 0x08252E, 0xD6FFF4, 1},
    {"selk-dravin", "SELK DRAVIN", 0x1F0E3A, 0x8A4FD1, 0x120822, 0xF3C7FF, 2},
    {"quordellan", "QUORDELLAN", 0x10301C, 0x8CC96B, 0x0A1E11, 0xF2FFB8, 3},
    {"pallid-comet", "PALLID COMET", 0x05070F, 0x3A4A73, 0x03040A, 0xE8F1FF, 4},
    {"tosk", "TOSK", 0x240606, 0xB3261E, 0x120303, 0xFFE0D6, 5},
};

// A scene on a dim monitor: sky, a glowing disc, the motif on the horizon, the title and scan
// lines over everything.
Canvas scene(const Scene& s) {
    Canvas c(kW, kH);
    const Color top = Color::rgb(s.skyTop), bottom = Color::rgb(s.skyBottom), accent = Color::rgb(s.accent);
    c.fill(Shape::rect(0, 0, kW, kH), Paint::linear(0, 0, top, 0, 470, bottom));
    c.fill(Shape::circle(880, 250, 260), Paint::radial(880, 250, 260, accent.withAlpha(0.45f), accent.withAlpha(0)));
    c.fill(Shape::circle(880, 250, 95), Paint::radial(880, 250, 95, accent, accent.scaled(0.85f)));

    synth::Noise noise(static_cast<std::uint32_t>(s.skyTop ^ s.accent) | 1u);
    const Color ink = Color::rgb(s.ground);
    switch (s.motif) {
    case 0: // lanterns on strings
        for (int i = 0; i < 7; ++i) {
            float x = 90 + i * 170.0f, y = 120 + 40 * std::sin(i * 1.3f);
            c.fill(Shape::line(x, 0, x, y, 2), ink);
            c.fill(Shape::circle(x, y + 30, 60), Paint::radial(x, y + 30, 60, accent.withAlpha(0.5f), accent.withAlpha(0)));
            c.fill(Shape::roundedRect(x - 18, y, 36, 56, 10), accent);
        }
        break;
    case 1: // rolling waves
        for (int band = 0; band < 4; ++band) {
            std::vector<Vec2> pts;
            for (int x = 0; x <= kW; x += 20)
                pts.push_back({static_cast<float>(x), 430 + band * 30 + 18 * std::sin(x / 90.0f + band)});
            pts.push_back({kW, kH});
            pts.push_back({0, kH});
            c.fill(Shape::polygon(pts), ink.lerp(accent, 0.1f * (3 - band)).withAlpha(0.9f));
        }
        break;
    case 2: // crystal shards
        for (int i = 0; i < 9; ++i) {
            float x = 60 + i * 140.0f, h = 160 + 120 * std::abs(noise.next());
            c.fill(Shape::polygon({{x - 50, 480}, {x, 480 - h}, {x + 50, 480}}), ink.lerp(accent, 0.25f));
            c.fill(Shape::polygon({{x, 480 - h}, {x + 50, 480}, {x + 10, 480}}), accent.withAlpha(0.35f));
        }
        break;
    case 3: // towers with lit windows
        for (int i = 0; i < 10; ++i) {
            float x = 20 + i * 128.0f, h = 180 + 160 * std::abs(noise.next());
            c.fill(Shape::rect(x, 480 - h, 96, h), ink.lerp(top, 0.3f));
            for (float wy = 500 - h; wy < 460; wy += 36)
                if (noise.next() > 0) c.fill(Shape::rect(x + 20, wy, 16, 14), accent.withAlpha(0.8f));
        }
        break;
    case 4: // a comet over a field of stars
        for (int i = 0; i < 140; ++i) {
            float x = (noise.next() * 0.5f + 0.5f) * kW, y = (noise.next() * 0.5f + 0.5f) * 460;
            c.fill(Shape::circle(x, y, 1.2f + std::abs(noise.next()) * 1.6f), accent.withAlpha(0.8f));
        }
        c.fill(Shape::polygon({{300, 140}, {-60, 40}, {-60, 120}}), accent.withAlpha(0.25f));
        c.fill(Shape::circle(300, 140, 26), accent);
        break;
    default: // one staring eye
        c.fill(Shape::ellipse(640, 330, 300, 120), accent.withAlpha(0.9f));
        c.fill(Shape::circle(640, 330, 95), Color::rgb(s.skyBottom));
        c.fill(Shape::circle(640, 330, 40), ink);
        break;
    }
    c.fill(Shape::rect(0, 480, kW, kH - 480), Paint::linear(0, 480, ink, 0, kH, ink.scaled(0.4f)));

    Lettering font(SystemFonts::sansBold());
    int size = font.fitSize(s.title, 110, kW - 200);
    font.drawCentered(c, s.title, size, kW * 0.5f + 4, 394, Paint::solid(Color::rgb(0x000000, 0.6f)));
    font.drawCentered(c, s.title, size, kW * 0.5f, 390, Paint::solid(accent));

    for (int y = 0; y < kH; y += 4)
        c.fill(Shape::rect(0, static_cast<float>(y), kW, 1), Color::rgb(0x000000, 0.18f));
    c.fill(Shape::rect(0, 0, kW, kH), Paint::radial(kW / 2.0f, kH / 2.0f, 820, Color::rgb(0, 0), Color::rgb(0, 0.55f)));
    return c;
}

constexpr int kGlitchFrames = 6;

// One glitch frame: a few bands of coloured noise at random heights on a clear full-screen
// canvas (the packer trims the empty rows). The bands fade frame by frame and the last frame is
// clear, since the overlay plays once and rests on it over the song art.
Canvas glitchFrame(int index) {
    Canvas c(kW, kH);
    if (index >= kGlitchFrames - 1) return c;
    const float fade = 1.0f - static_cast<float>(index) / (kGlitchFrames - 1);
    synth::Noise noise(0x6A17u + index * 7919u);
    const int bands = 5 + index % 3;
    for (int b = 0; b < bands; ++b) {
        float y = (noise.next() * 0.5f + 0.5f) * (kH - 40), h = 12 + std::abs(noise.next()) * 30;
        float shift = noise.next() * 40;
        for (float x = 0; x < kW; x += 16) {
            float v = noise.next();
            if (v < -0.3f) continue;
            Color col = v > 0.6f   ? Color::rgb(0xFF3366, 0.7f * fade)
                        : v > 0.2f ? Color::rgb(0x33FFEE, 0.6f * fade)
                                   : Color::grey(1, 0.45f * fade);
            c.fill(Shape::rect(x + shift, y, 16, h), col);
        }
    }
    return c;
}

} // namespace

void addFreeplayArtJobs(std::vector<Job>& jobs) {
    for (const Scene& s : kScenes)
        jobs.push_back({std::string("freeplayArt/") + s.key, [&s](Context& ctx) {
                            return ctx.png(kImages + "/freeplayArt/" + s.key + ".png", scene(s));
                        }});
    jobs.push_back({"freeplayArt/glitch", [](Context& ctx) {
                        std::vector<Canvas> frames;
                        for (int i = 0; i < kGlitchFrames; ++i)
                            frames.push_back(glitchFrame(i));
                        AtlasPacker packer;
                        packer.addAnimation("idle", frames);
                        return ctx.atlas(kImages, "freeplayArt/glitch", packer);
                    }});
}

} // namespace contentgen::content
