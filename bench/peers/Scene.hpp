#pragma once
// The one sprite scene both engines draw: N sprites from a 1024x1024 atlas of 64x64 cells,
// each drawn at scale 0.08, turning and drifting every frame. The LÖVE program in love/
// repeats these numbers exactly.
#include <cmath>
#include <cstdint>

namespace peers {

constexpr int kAtlasSize = 1024;
constexpr int kCell = 64;
constexpr int kCells = kAtlasSize / kCell; // per row
constexpr double kScale = 0.08;
constexpr int kWarmup = 60;
constexpr int kMeasured = 300;

// Cell colour: a simple pattern both sides compute the same way.
inline std::uint32_t cellColor(int cx, int cy) {
    std::uint32_t r = 64 + (cx * 12) % 192, g = 64 + (cy * 12) % 192, b = 255 - (cx * cy) % 128;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

struct Motion {
    double x0, y0, vx, vy, spin;
};

// Deterministic start position, drift and spin for sprite i.
inline Motion motionOf(int i) {
    double a = i * 0.6180339887;
    a -= std::floor(a);
    double b = i * 0.4142135623;
    b -= std::floor(b);
    return {a * 1280, b * 720, (a - 0.5) * 120, (b - 0.5) * 120, (a + b - 1) * 4};
}

// a wrapped into [0, m), the way the LÖVE side computes it.
inline double wrap(double a, double m) {
    return a - m * std::floor(a / m);
}

// Position on frame `f`, wrapped into the window.
inline void place(const Motion& m, int f, double& x, double& y, double& angle) {
    double t = f / 60.0;
    x = wrap(m.x0 + m.vx * t, 1280.0);
    y = wrap(m.y0 + m.vy * t, 720.0);
    angle = m.spin * t;
}

} // namespace peers
