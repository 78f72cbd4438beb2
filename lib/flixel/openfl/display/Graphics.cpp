/*
 * Records filled shapes and replays them as textured or coloured quads. A begin call sets the
 * current fill, the draw calls append shapes that carry their own copy of it, and render walks the
 * list in order, cutting rounded corners into strips. Rendering leaves the list as it is, so a
 * drawing is repeated on each render until clear. The script binding turns loosely typed arguments
 * into these same calls.
 */
#include "flixel/openfl/display/Graphics.hpp"

#include "flixel/openfl/display/BitmapData.hpp"

#include "core/Reflect.hpp"
#include "flixel/util/FlxColor.hpp"
#include "platform/graphics/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace openfl::display {

Graphics::Graphics() = default;
Graphics::~Graphics() = default;

void Graphics::beginFill(std::uint32_t color, double alpha) {
    fill_ = Fill{};
    // Drops any alpha bits in the colour; opacity comes from the separate argument alone.
    fill_.color = color & 0xFFFFFF;
    fill_.alpha = std::clamp(alpha, 0.0, 1.0);
    filling_ = true;
}

void Graphics::beginBitmapFill(const core::Ref<BitmapData>& bitmap, const Matrix& matrix, bool, bool smooth) {
    fill_ = Fill{};
    fill_.bitmap = true;
    fill_.image = bitmap;
    fill_.matrix = matrix;
    fill_.smooth = smooth;
    // A null bitmap leaves filling off, so the draw calls after it are ignored. Stored bitmap
    // shapes therefore have an image, which renderRect relies on when it asks for the texture.
    filling_ = bitmap != nullptr;
}

void Graphics::endFill() { filling_ = false; }

void Graphics::drawRect(double x, double y, double width, double height) {
    if (!filling_ || width <= 0 || height <= 0) return;
    // The fill is copied into the shape, so a later beginFill affects only what is drawn after it.
    shapes_.push_back({fill_, x, y, width, height});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    if (!filling_ || width <= 0 || height <= 0) return;
    if (ellipseHeight < 0) ellipseHeight = ellipseWidth;
    Shape s{fill_, x, y, width, height};
    // Both sizes are above zero here, so the clamp bounds are in order. A 200 by 20 rectangle with
    // a 30 by 30 ellipse gets rx 15 but ry 10, half its height.
    s.rx = std::clamp(ellipseWidth / 2, 0.0, width / 2);
    s.ry = std::clamp(ellipseHeight / 2, 0.0, height / 2);
    shapes_.push_back(s);
}

void Graphics::clear() {
    shapes_.clear();
    filling_ = false;
}

void Graphics::renderRect(platform::Renderer& renderer, const DisplayObject::Transform& t, const Fill& fill,
                          double x, double y, double w, double h) const {
    platform::Quad q;
    const double px[4] = {x, x + w, x + w, x};
    const double py[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) t.apply(px[i], py[i], q.v[i].x, q.v[i].y);
    q.alpha = static_cast<float>(t.alpha * fill.alpha);
    if (fill.bitmap) {
        const auto& tex = fill.image->texture();
        if (!tex || tex->width() == 0 || tex->height() == 0) return;
        q.texture = tex.get();
        q.smoothing = fill.smooth;
        // Sprite space back to bitmap pixels through the inverse fill matrix.
        const Matrix& m = fill.matrix;
        double det = m.a * m.d - m.b * m.c;
        // A matrix without an inverse gives no bitmap position for a corner, so the quad is
        // skipped.
        if (det == 0) return;
        for (int i = 0; i < 4; ++i) {
            // Uses the corners before the display transform, so the bitmap stays fixed to the
            // sprite's space and runs on across the strips of a rounded corner. With an identity
            // matrix moved by tx 10, x 30 on a texture 64 wide gives u = 20 / 64 = 0.3125.
            double dx = px[i] - m.tx, dy = py[i] - m.ty;
            double bx = (m.d * dx - m.c * dy) / det, by = (-m.b * dx + m.a * dy) / det;
            q.v[i].u = static_cast<float>(bx / tex->width());
            q.v[i].v = static_cast<float>(by / tex->height());
        }
    } else {
        q.colorMultiplier[0] = ((fill.color >> 16) & 0xFF) / 255.0f;
        q.colorMultiplier[1] = ((fill.color >> 8) & 0xFF) / 255.0f;
        q.colorMultiplier[2] = (fill.color & 0xFF) / 255.0f;
    }
    renderer.submit(q);
}

void Graphics::render(platform::Renderer& renderer, const DisplayObject::Transform& t) const {
    for (const Shape& s : shapes_) {
        if (s.rx <= 0 || s.ry <= 0) {
            renderRect(renderer, t, s.fill, s.x, s.y, s.w, s.h);
            continue;
        }
        // Rounded corners as thin horizontal strips; the middle is one rectangle.
        const int strips = std::clamp(static_cast<int>(std::ceil(s.ry)), 1, 16);
        // A ry of 10 gives 10 strips of height 1; a ry of 40 is capped at 16 strips of 2.5.
        const double stripH = s.ry / strips;
        for (int i = 0; i < strips; ++i) {
            double mid = s.ry - (i + 0.5) * stripH; // distance above the corner centre line
            // The ellipse's edge at the strip's middle. With rx and ry both 10, the first strip
            // has mid 9.5 and an inset of about 6.9.
            double inset = s.rx - s.rx * std::sqrt(std::max(0.0, 1.0 - (mid * mid) / (s.ry * s.ry)));
            double w = s.w - 2 * inset;
            renderRect(renderer, t, s.fill, s.x + inset, s.y + i * stripH, w, stripH);
            renderRect(renderer, t, s.fill, s.x + inset, s.y + s.h - (i + 1) * stripH, w, stripH);
        }
        // Starts where the top strips end and stops where the bottom ones begin, so a translucent
        // fill is not blended twice. As ry is at most half the height, the height here does not go
        // below zero.
        renderRect(renderer, t, s.fill, s.x, s.y + s.ry, s.w, s.h - 2 * s.ry);
    }
}

} // namespace openfl::display

using openfl::display::BitmapData;
using openfl::display::Graphics;

namespace {
// Scripts pass an openfl.geom.Matrix or any record with its fields.
Graphics::Matrix matrixFrom(const core::Value& v) {
    // Starts as the identity; a field that does not read as a number keeps its identity value.
    Graphics::Matrix m;
    if (v.isNull()) return m;
    auto num = [&](const char* name, double fallback) {
        core::Value f = core::Reflect::getProperty(v, name);
        return f.isNumber() ? f.asFloat() : fallback;
    };
    m.a = num("a", 1);
    m.b = num("b", 0);
    m.c = num("c", 0);
    m.d = num("d", 1);
    m.tx = num("tx", 0);
    m.ty = num("ty", 0);
    return m;
}
} // namespace

REFLECT(Graphics, "openfl.display.Graphics")
    .method("beginFill", [](Graphics& g, core::Args args) {
        std::uint32_t color = args.size() > 0 ? flixel::util::colorOr(args[0], 0).argb() : 0u;
        double alpha = args.size() > 1 && args[1].isNumber() ? args[1].asFloat() : 1.0;
        g.beginFill(color, alpha);
    })
    .method("beginBitmapFill",
            [](Graphics& g, const core::Ref<BitmapData>& bitmap, const core::Value& matrix, const core::Value& repeat,
               bool smooth) { g.beginBitmapFill(bitmap, matrixFrom(matrix), repeat.isNull() || repeat.asBool(), smooth); })
    .method("endFill", &Graphics::endFill)
    .method("drawRect", &Graphics::drawRect)
    .method("drawRoundRect", [](Graphics& g, core::Args args) {
        auto num = [&](std::size_t i, double fallback) {
            return i < args.size() && args[i].isNumber() ? args[i].asFloat() : fallback;
        };
        g.drawRoundRect(num(0, 0), num(1, 0), num(2, 0), num(3, 0), num(4, 0), num(5, -1));
    })
    .method("clear", &Graphics::clear);
