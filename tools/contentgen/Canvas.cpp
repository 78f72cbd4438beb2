/*
 * Rasterises shapes, masks and other canvases into a float RGBA pixel array and turns that array
 * into PNG bytes. Shapes, masks and drawn canvases all end in blendPixel, which clips to the
 * surface and does the compositing, while blit and the copying methods set pixels directly.
 * Colours stay floats until rgba8 rounds them, so repeated blending does not pile up 8-bit
 * rounding errors. opaqueBounds uses the same rounding as the export, so a trimmed image loses no
 * pixel that would have been visible in the file.
 */
#include "Canvas.hpp"

#include "FileOut.hpp"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace contentgen {

namespace {
// Clamps first, because a float outside the byte range has no defined conversion. Alpha below
// about 0.002 (half of 1/255) rounds to 0 and counts as transparent.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

// Takes, for each output pixel, the strongest source coverage within the disc. The result is
// larger by r = ceil(radius) on every side, so it has to be drawn r pixels further left and up to
// stay centred on the original. With radius 2, a full pixel weighs 1 at distance 1 and 0.5 at
// distance 2.
Mask Mask::dilated(float radius) const {
    int r = static_cast<int>(std::ceil(radius));
    Mask out;
    out.width = width + 2 * r;
    out.height = height + 2 * r;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0.0f);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float best = 0;
            // Coverage of 1 cannot be beaten, so the remaining rows are skipped once it is
            // reached.
            for (int dy = -r; dy <= r && best < 1; ++dy) {
                int sy = y - r + dy;
                if (sy < 0 || sy >= height) continue;
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x - r + dx;
                    if (sx < 0 || sx >= width) continue;
                    // Soft disc edge keeps the outline anti-aliased.
                    float w = std::clamp(radius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                    best = std::max(best, at(sx, sy) * w);
                }
            }
            out.coverage[static_cast<std::size_t>(y) * out.width + x] = best;
        }
    }
    return out;
}

Canvas::Canvas(int width, int height, Color fill)
    : w(std::max(width, 0)), h(std::max(height, 0)), px(static_cast<std::size_t>(w) * h, fill) {}

void Canvas::clear(Color c) {
    std::fill(px.begin(), px.end(), c);
}

// Source-over for straight alpha: colours are weighted by their alpha and divided by the resulting
// alpha. Red at coverage 0.5 over an empty pixel gives alpha 0.5 and still full red, because the
// empty pixel's colour has weight 0; without the division it would darken.
void Canvas::blendPixel(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float sa = c.a * coverage;
    if (sa <= 0) return;
    Color& d = px[static_cast<std::size_t>(y) * w + x];
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) {
        d = {};
        return;
    }
    float k = d.a * (1 - sa);
    d.r = (c.r * sa + d.r * k) / oa;
    d.g = (c.g * sa + d.g * k) / oa;
    d.b = (c.b * sa + d.b * k) / oa;
    d.a = oa;
}

// Coverage comes from the signed distance at the pixel's centre: 0.5 on the edge, full from half a
// pixel inside, none from half a pixel outside. The box is widened by one pixel so that this soft
// rim is not cut off, then clipped to the canvas.
void Canvas::fill(const Shape& shape, const Paint& paint, float opacity) {
    int x0 = std::max(0, static_cast<int>(std::floor(shape.left)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(shape.top)) - 1);
    int x1 = std::min(w, static_cast<int>(std::ceil(shape.right)) + 1);
    int y1 = std::min(h, static_cast<int>(std::ceil(shape.bottom)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            float cov = std::clamp(0.5f - shape.distance(cx, cy), 0.0f, 1.0f);
            if (cov > 0) blendPixel(x, y, paint.at(cx, cy), cov * opacity);
        }
    }
}

// The outline is a full grown shape laid underneath, not a ring, so no seam shows at the shared
// edge, but translucent paint lets the outline colour through.
void Canvas::fillOutlined(const Shape& shape, const Paint& paint, Color outline, float outlineWidth) {
    fill(shape.grown(outlineWidth), Paint::solid(outline));
    fill(shape, paint);
}

void Canvas::fillMask(const Mask& m, int ox, int oy, const Paint& paint, float opacity) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // Paint is sampled in canvas coordinates, not mask coordinates, so moving the mask
            // moves it across a gradient.
            float cov = m.at(x, y);
            if (cov > 0) blendPixel(ox + x, oy + y, paint.at(ox + x + 0.5f, oy + y + 0.5f), cov * opacity);
        }
}

void Canvas::draw(const Canvas& src, int ox, int oy, float opacity) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            blendPixel(ox + x, oy + y, src.pixel(x, y), opacity);
}

void Canvas::blit(const Canvas& src, int ox, int oy) {
    for (int y = 0; y < src.h; ++y) {
        // setPixel does no bounds check, so clipping has to happen here.
        if (oy + y < 0 || oy + y >= h) continue;
        for (int x = 0; x < src.w; ++x)
            if (ox + x >= 0 && ox + x < w) setPixel(ox + x, oy + y, src.pixel(x, y));
    }
}

Canvas Canvas::tinted(Color c) const {
    Canvas out = *this;
    for (auto& p : out.px)
        p = {p.r * c.r, p.g * c.g, p.b * c.b, p.a};
    return out;
}

Canvas Canvas::flippedX() const {
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(w - 1 - x, y, pixel(x, y));
    return out;
}

Canvas::Rect Canvas::opaqueBounds() const {
    // Starts inverted, so the first inked pixel sets all four edges and x1 stays -1 when there is
    // none. Ink in columns 3 to 7 gives x = 3 and width 5.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (toByte(pixel(x, y).a) > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The rectangle must lie inside the canvas, since pixel() reads unchecked; one from opaqueBounds
// of the same canvas does.
Canvas Canvas::cropped(const Rect& r) const {
    Canvas out(r.width, r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            out.setPixel(x, y, pixel(r.x + x, r.y + y));
    return out;
}

std::vector<std::uint8_t> Canvas::rgba8() const {
    std::vector<std::uint8_t> out(px.size() * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const Color& c = px[i];
        std::uint8_t a = toByte(c.a);
        // Fully transparent texels carry no colour, so the bytes never depend on what was
        // drawn and erased there.
        out[i * 4 + 0] = a ? toByte(c.r) : 0;
        out[i * 4 + 1] = a ? toByte(c.g) : 0;
        out[i * 4 + 2] = a ? toByte(c.b) : 0;
        out[i * 4 + 3] = a;
    }
    return out;
}

std::vector<std::uint8_t> Canvas::encodePng() const {
    std::vector<std::uint8_t> bytes;
    // An empty canvas yields no bytes, which savePng reports as failure without touching the disk.
    if (w == 0 || h == 0) return bytes;
    auto pixels = rgba8();
    // The callback may receive the file in pieces, so it appends. It captures nothing because the
    // library takes a plain function pointer; the vector travels through `ctx`.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            auto* p = static_cast<std::uint8_t*>(data);
            v->insert(v->end(), p, p + size);
        },
        &bytes, w, h, 4, pixels.data(), w * 4);
    return bytes;
}

bool Canvas::savePng(const std::filesystem::path& path) const {
    auto bytes = encodePng();
    return !bytes.empty() && FileOut::writeBytes(path, bytes);
}

} // namespace contentgen
