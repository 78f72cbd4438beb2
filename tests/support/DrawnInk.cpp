/*
 * Works out where sprites put visible pixels by repeating the draw placement on the frame's
 * bitmap, without rendering. One function unites the boxes of a sprite's opaque enough pixels; the
 * other calls it per letter and reduces the results to a top and a shared baseline.
 */
#include "support/DrawnInk.hpp"

#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxFrame.hpp"
#include "flixel/math/FlxPoint.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace test {

std::optional<DrawnInk> drawnInk(const flixel::FlxSprite& sprite, int minAlpha) {
    const auto frame = sprite.get_frame();
    // Rotated frames are refused because the loop below reads the bitmap upright, with x and y
    // unswapped.
    if (!frame || !frame->parent || !frame->parent->bitmap || frame->rotated()) return std::nullopt;
    const auto& bitmap = *frame->parent->bitmap;
    const int fx = static_cast<int>(std::lround(frame->frame->x));
    const int fy = static_cast<int>(std::lround(frame->frame->y));
    const int w = static_cast<int>(std::lround(frame->contentWidth()));
    const int h = static_cast<int>(std::lround(frame->contentHeight()));
    // Two flips cancel out, so the picture is mirrored only when exactly one of sprite and frame
    // asks for it.
    const bool flipX = sprite.checkFlipX() != frame->flipX;
    const double sx = sprite.scale->x, sy = sprite.scale->y, orx = sprite.origin->x, ory = sprite.origin->y;
    // The origin is the fixed point of scaling. With x 100, no offset, origin 8 and scale 2, tx is
    // 108 and a left edge at 0 lands on 108 - 16 = 92.
    const double tx = sprite.x - sprite.offset->x + orx, ty = sprite.y - sprite.offset->y + ory;
    std::optional<DrawnInk> ink;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            if (static_cast<int>(bitmap.getPixel32(fx + px, fy + py) >> 24) < minAlpha) continue;
            // The pixel's box inside the untrimmed frame, mirrored when the sprite is.
            double left = frame->offset->x + px, right = left + 1;
            // Mirrors within the untrimmed width, so trimmed margins change sides too: in a width
            // of 10, the box 2 to 3 becomes 7 to 8. The old right edge supplies the new left,
            // which keeps them in order.
            if (flipX)
                std::tie(left, right) = std::pair(frame->sourceSize->x - right, frame->sourceSize->x - left);
            const double top = frame->offset->y + py, bottom = top + 1;
            DrawnInk box{tx + (left - orx) * sx, ty + (top - ory) * sy, tx + (right - orx) * sx,
                         ty + (bottom - ory) * sy};
            // A negative horizontal scale reverses the edges, and the union below relies on left
            // being the smaller.
            if (box.left > box.right) std::swap(box.left, box.right);
            if (!ink) {
                ink = box;
                continue;
            }
            ink->left = std::min(ink->left, box.left);
            ink->top = std::min(ink->top, box.top);
            ink->right = std::max(ink->right, box.right);
            ink->bottom = std::max(ink->bottom, box.bottom);
        }
    return ink;
}

std::optional<DrawnRow> drawnRow(const std::vector<const flixel::FlxSprite*>& standing) {
    std::optional<double> top;
    std::map<long, int> bottoms; // by whole pixel
    std::map<long, double> exact;
    for (const auto* letter : standing) {
        const auto ink = drawnInk(*letter);
        if (!ink) continue;
        top = top ? std::min(*top, ink->top) : ink->top;
        // Bottoms are grouped by nearest pixel so that small fractions don't split the vote: 39.8
        // and 40.2 both count for row 40. The exact value kept is that of the last letter in the
        // group.
        const long row = std::lround(ink->bottom);
        ++bottoms[row];
        exact[row] = ink->bottom;
    }
    if (bottoms.empty()) return std::nullopt;
    // On a tie the first maximum wins, and the map is sorted by row, so that is the row higher on
    // the screen.
    const auto common = std::max_element(bottoms.begin(), bottoms.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return DrawnRow{*top, exact[common->first]};
}

} // namespace test
