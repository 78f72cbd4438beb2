/*
 * Builds colours and gradients and works out the colour of a fill at a point. Each factory leaves
 * at least one stop in the paint, and at() relies on this.
 */
#include "Paint.hpp"

#include <algorithm>
#include <cmath>

namespace contentgen {

Color Color::rgb(std::uint32_t c, float alpha) {
    return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f, alpha};
}

Color Color::argb(std::uint32_t c) {
    // 0x80FF0000 gives full red with alpha 128 / 255, about 0.5.
    return rgb(c & 0xFFFFFF, ((c >> 24) & 255) / 255.0f);
}

Color Color::lerp(const Color& to, float t) const {
    return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
}

Paint Paint::solid(Color c) {
    Paint p;
    p.stops = {c};
    return p;
}

Paint Paint::linear(float x0, float y0, Color c0, float x1, float y1, Color c1) {
    return linearStops(x0, y0, x1, y1, {c0, c1});
}

Paint Paint::linearStops(float x0, float y0, float x1, float y1, std::vector<Color> stops) {
    Paint p;
    p.kind = Kind::Linear;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    p.stops = std::move(stops);
    if (p.stops.empty()) p.stops = {Color{}};
    return p;
}

Paint Paint::radial(float cx, float cy, float radius, Color inner, Color outer) {
    Paint p;
    p.kind = Kind::Radial;
    p.x0 = cx;
    p.y0 = cy;
    // at() divides by the radius, so it is kept above zero.
    p.radius = std::max(radius, 1e-3f);
    p.stops = {inner, outer};
    return p;
}

Color Paint::at(float x, float y) const {
    if (kind == Kind::Solid || stops.size() == 1) return stops.front();
    float t = 0;
    if (kind == Kind::Linear) {
        float dx = x1 - x0, dy = y1 - y0;
        float len2 = dx * dx + dy * dy;
        // Projects the point onto the line, 0 at the start and 1 at the end. A line of no length
        // gives the first stop.
        t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
    } else {
        t = std::hypot(x - x0, y - y0) / radius;
    }
    t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
    // The cap keeps i + 1 valid. With three stops, 0.75 becomes 1.5, halfway between the second
    // and third; 1.0 becomes 2.0, where i stays 1 and the blend reaches the last stop.
    auto i = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    return stops[i].lerp(stops[i + 1], t - static_cast<float>(i));
}

} // namespace contentgen
