/*
 * Builds a single 270 by 54 picture with one icon per 54 px cell and queues it as one job. The
 * icon functions take their cell's left edge and return a Shape, while buttonStrip alone decides
 * the order of the cells.
 */
#include "Content.hpp"

#include <cmath>
#include <string>

// The mods menu's strip of five button icons.
namespace contentgen::content {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kCell = 54;

// White icons on transparent cells: the button tints them black when focused.
Shape moveToTopIcon(float x) {
    // The arrow is shorter and 4 px lower than the plain ones, making room for the bar above it.
    return Shape::arrow(x + 27, 31, 30, -90).unite(Shape::roundedRect(x + 11, 8, 32, 6, 3));
}

Shape gearIcon(float x) {
    const float cx = x + 27, cy = 27;
    Shape gear = Shape::circle(cx, cy, 15);
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        gear = gear.unite(Shape::line(cx, cy, cx + 21 * std::cos(a), cy + 21 * std::sin(a), 8));
    }
    // The hole is cut last because every tooth starts at the centre and would fill it again.
    return gear.subtract(Shape::circle(cx, cy, 7));
}

Shape toggleIcon(float x) {
    const float cx = x + 27, cy = 29;
    Shape ring = Shape::circle(cx, cy, 18).subtract(Shape::circle(cx, cy, 12));
    // The gap is 16 px wide and the bar 6, leaving 5 px clear on each side. The bar must be added
    // after this cut, or it would lose its upper part.
    ring = ring.subtract(Shape::rect(cx - 8, 4, 16, 20));
    return ring.unite(Shape::roundedRect(cx - 3, 6, 6, 22, 3));
}

Canvas buttonStrip() {
    Canvas c(kCell * 5, kCell);
    const Color ink = Color::rgb(0xFFFFFF);
    c.fill(moveToTopIcon(0), ink);
    c.fill(Shape::arrow(kCell * 1 + 27, 27, 36, -90), ink);
    c.fill(Shape::arrow(kCell * 2 + 27, 27, 36, 90), ink);
    c.fill(gearIcon(kCell * 3), ink);
    c.fill(toggleIcon(kCell * 4), ink);
    return c;
}

} // namespace

void addModsMenuJobs(std::vector<Job>& jobs) {
    jobs.push_back({"modsMenuButtons",
                    [](Context& ctx) { return ctx.png(kImages + "/modsMenuButtons.png", buttonStrip()); }});
}

} // namespace contentgen::content
