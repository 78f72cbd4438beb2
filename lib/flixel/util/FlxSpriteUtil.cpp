/*
 * Draws filled shapes into a sprite's bitmap on the CPU. Each shape method reduces its shape to a
 * bounding box and an inside test, which paintShape samples to get a coverage per pixel and
 * blendOver turns into a colour. Circles go through the ellipse and simple round rectangles
 * through the one with four radii. The script bindings at the end forward to the same methods and
 * hand the sprite back.
 */
#include "flixel/util/FlxSpriteUtil.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/openfl/display/BitmapData.hpp"

namespace flixel::util {

namespace {
// Gives 4 x 4 = 16 points per pixel, so coverage moves in steps of 1/16; the cost of the inside
// test grows with its square.
constexpr int kSamples = 4; // per axis, for edge smoothing

// Null when the sprite has no bitmap or its pixels cannot be read; the drawing methods then leave
// the sprite as it is.
openfl::display::BitmapData* pixelsOf(FlxSprite& sprite) {
    auto bmp = sprite.get_pixels();
    return bmp && bmp->readable() ? bmp.get() : nullptr;
}
} // namespace

// Half-opaque white 0x80FFFFFF over opaque black gives 0xFF808080: sa is 128/255, oa is 1 and each
// channel comes to 128.
std::uint32_t FlxSpriteUtil::blendOver(std::uint32_t dst, std::uint32_t src, double coverage) {
    double sa = ((src >> 24) & 0xFF) / 255.0 * std::clamp(coverage, 0.0, 1.0);
    if (sa <= 0) return dst;
    double da = ((dst >> 24) & 0xFF) / 255.0;
    double oa = sa + da * (1 - sa);
    auto ch = [&](int shift) {
        double s = ((src >> shift) & 0xFF), d = ((dst >> shift) & 0xFF);
        // Dividing by oa turns the weighted sum back into a straight colour. Opaque red at
        // coverage 0.5 over a clear pixel stays full red with alpha 128, instead of darkening.
        double v = oa > 0 ? (s * sa + d * da * (1 - sa)) / oa : 0;
        return std::uint32_t(std::clamp(int(std::lround(v)), 0, 255)) << shift;
    };
    std::uint32_t a = std::uint32_t(std::clamp(int(std::lround(oa * 255)), 0, 255));
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

void FlxSpriteUtil::paintShape(openfl::display::BitmapData& bitmap, double x0, double y0, double x1, double y1,
                               FlxColor color, const std::function<bool(double, double)>& inside) {
    // The box is rounded outwards so partly covered edge pixels are visited, then clipped to the
    // bitmap. A span from 2.5 to 5.2 visits pixels 2 to 5.
    int px0 = std::max(0, int(std::floor(x0))), py0 = std::max(0, int(std::floor(y0)));
    int px1 = std::min(bitmap.width(), int(std::ceil(x1))), py1 = std::min(bitmap.height(), int(std::ceil(y1)));
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            int hits = 0;
            // Points sit at 0.125, 0.375, 0.625 and 0.875 within the pixel. A rectangle starting
            // at x = 2.5 catches the last two columns of pixel 2, 8 of 16 points, for a coverage
            // of 0.5.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples)) ++hits;
            if (hits == 0) continue;
            double coverage = double(hits) / (kSamples * kSamples);
            // Hits are gathered first so that a pixel is blended once per shape; blending per
            // point would compound a translucent colour.
            bitmap.setPixel32(px, py, blendOver(bitmap.getPixel32(px, py), color.argb(), coverage));
        }
    }
}

FlxSprite& FlxSpriteUtil::fill(FlxSprite& sprite, FlxColor color) {
    // Hands the colour straight to fillRect, without the blendOver step the shapes use.
    if (auto* bmp = pixelsOf(sprite)) bmp->fillRect(0, 0, bmp->width(), bmp->height(), color.argb());
    return sprite;
}

FlxSprite& FlxSpriteUtil::drawRect(FlxSprite& sprite, double x, double y, double w, double h, FlxColor color) {
    // The left and top edges count as inside, the right and bottom ones do not, so two rectangles
    // sharing an edge never both claim a sample point on it.
    if (auto* bmp = pixelsOf(sprite))
        paintShape(*bmp, x, y, x + w, y + h, color,
                   [&](double px, double py) { return px >= x && px < x + w && py >= y && py < y + h; });
    return sprite;
}

FlxSprite& FlxSpriteUtil::drawEllipse(FlxSprite& sprite, double x, double y, double w, double h, FlxColor color) {
    // Also keeps rx and ry above zero for the divisions below.
    if (w <= 0 || h <= 0) return sprite;
    double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    if (auto* bmp = pixelsOf(sprite))
        paintShape(*bmp, x, y, x + w, y + h, color, [&](double px, double py) {
            // Scales the point so that the ellipse becomes the unit circle around the origin.
            double nx = (px - cx) / rx, ny = (py - cy) / ry;
            return nx * nx + ny * ny <= 1;
        });
    return sprite;
}

FlxSprite& FlxSpriteUtil::drawCircle(FlxSprite& sprite, double x, double y, double radius, FlxColor color) {
    // A negative coordinate means "centre", so a circle centred left of or above the bitmap has to
    // go through drawEllipse. With all defaults a 100 x 60 frame gets centre (50, 30) and radius
    // 30, which is the box at (20, 0) sized 60 x 60.
    if (x < 0) x = sprite.frameWidth * 0.5;
    if (y < 0) y = sprite.frameHeight * 0.5;
    if (radius <= 0) radius = std::min(sprite.frameWidth, sprite.frameHeight) * 0.5;
    return drawEllipse(sprite, x - radius, y - radius, radius * 2, radius * 2, color);
}

FlxSprite& FlxSpriteUtil::drawRoundRect(FlxSprite& sprite, double x, double y, double w, double h, double ew,
                                        double eh, FlxColor color) {
    if (eh <= 0) eh = ew;
    // OpenFL takes the corner ellipse's size; the radius is half of it.
    double r = std::min(ew, eh) / 2;
    // One radius serves both axes, so corners are circular even when ew and eh differ: 20 and 10
    // give 5.
    return drawRoundRectComplex(sprite, x, y, w, h, r, r, r, r, color);
}

FlxSprite& FlxSpriteUtil::drawRoundRectComplex(FlxSprite& sprite, double x, double y, double w, double h,
                                               double tl, double tr, double bl, double br, FlxColor color) {
    if (w <= 0 || h <= 0) return sprite;
    // Half the shorter side is the most two neighbouring corners can share without overlapping: in
    // a 40 x 20 box a radius of 15 becomes 10.
    double limit = std::min(w, h) / 2;
    tl = std::clamp(tl, 0.0, limit);
    tr = std::clamp(tr, 0.0, limit);
    bl = std::clamp(bl, 0.0, limit);
    br = std::clamp(br, 0.0, limit);
    auto corner = [](double px, double py, double cx, double cy, double r) {
        double dx = px - cx, dy = py - cy;
        return dx * dx + dy * dy <= r * r;
    };
    if (auto* bmp = pixelsOf(sprite))
        paintShape(*bmp, x, y, x + w, y + h, color, [&](double px, double py) {
            // Needed because paintShape also samples points of edge pixels that lie outside the
            // box.
            if (px < x || px >= x + w || py < y || py >= y + h) return false;
            // Within a corner's square only the quarter circle counts. With tl = 5 at the origin,
            // (1, 1) is 32 > 25 from the centre (5, 5) in squared distance and stays out, while
            // (2, 2) gives 18 and is in. A radius of 0 leaves no square to match, so that corner
            // stays sharp.
            if (px < x + tl && py < y + tl) return corner(px, py, x + tl, y + tl, tl);
            if (px > x + w - tr && py < y + tr) return corner(px, py, x + w - tr, y + tr, tr);
            if (px < x + bl && py > y + h - bl) return corner(px, py, x + bl, y + h - bl, bl);
            if (px > x + w - br && py > y + h - br) return corner(px, py, x + w - br, y + h - br, br);
            return true;
        });
    return sprite;
}

} // namespace flixel::util

namespace {
struct FlxSpriteUtilClass : core::Object {};
using flixel::FlxSprite;
using flixel::util::FlxColor;
using flixel::util::FlxSpriteUtil;
} // namespace

// A null sprite skips the drawing and is returned as it came.
REFLECT(FlxSpriteUtilClass, "flixel.util.FlxSpriteUtil")
    .staticMethod("fill",
                  [](core::Ref<FlxSprite> s, FlxColor c) {
                      if (s) FlxSpriteUtil::fill(*s, c);
                      return s;
                  })
    .staticMethod("drawRect",
                  [](core::Ref<FlxSprite> s, double x, double y, double w, double h, FlxColor c) {
                      if (s) FlxSpriteUtil::drawRect(*s, x, y, w, h, c);
                      return s;
                  })
    .staticMethod("drawCircle",
                  [](core::Ref<FlxSprite> s, core::Value x, core::Value y, core::Value r, core::Value c) {
                      // The arguments arrive as raw values so they can be left out: the -1
                      // fallbacks are what drawCircle reads as centre and largest radius.
                      if (s)
                          FlxSpriteUtil::drawCircle(*s, x.toFloat(-1), y.toFloat(-1), r.toFloat(-1),
                                                    c.isNull() ? FlxColor::WHITE : core::Convert<FlxColor>::from(c));
                      return s;
                  })
    .staticMethod("drawEllipse",
                  [](core::Ref<FlxSprite> s, double x, double y, double w, double h, FlxColor c) {
                      if (s) FlxSpriteUtil::drawEllipse(*s, x, y, w, h, c);
                      return s;
                  })
    .staticMethod("drawRoundRect",
                  [](core::Ref<FlxSprite> s, double x, double y, double w, double h, double ew, double eh,
                     FlxColor c) {
                      if (s) FlxSpriteUtil::drawRoundRect(*s, x, y, w, h, ew, eh, c);
                      return s;
                  })
    .staticMethod("drawRoundRectComplex", [](core::Ref<FlxSprite> s, double x, double y, double w, double h,
                                             double tl, double tr, double bl, double br, FlxColor c) {
        if (s) FlxSpriteUtil::drawRoundRectComplex(*s, x, y, w, h, tl, tr, bl, br, c);
        return s;
    });
