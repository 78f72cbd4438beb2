/*
 * Describes one picture inside a sheet and does the geometry for drawing, clipping and copying it.
 * A picture may be stored trimmed, turned by 90 degrees or mirrored, so the code works in two
 * spaces: the shown picture, placed by `offset` within `sourceSize`, and the stored rectangle
 * `frame` on the parent's bitmap. cornerUVs(), clipInto() and paint() each map shown positions to
 * stored ones and must agree on what an angle and a flip mean. A change to one of these mappings
 * needs the same change in the others.
 */
#include "flixel/graphics/frames/FlxFrame.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Reflect.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "platform/graphics/Texture.hpp"

namespace flixel::graphics::frames {

using math::FlxPoint;
using math::FlxRect;

FlxFrame::FlxFrame(core::Ref<FlxGraphic> parent, FlxFrameAngle angle, bool flipX, bool flipY)
    : parent(std::move(parent)), frame(core::make<FlxRect>()), sourceSize(core::make<FlxPoint>()),
      offset(core::make<FlxPoint>()), angle(angle), flipX(flipX), flipY(flipY) {}

FlxFrame::~FlxFrame() = default;


// Fills only `u` and `v`, for the shown corners in the order top-left, top-right, bottom-right,
// bottom-left.
void FlxFrame::cornerUVs(platform::QuadVertex (&corners)[4]) const {
    double tw = parent ? parent->width() : 0, th = parent ? parent->height() : 0;
    UVCache& c = uvCache_;
    // The rectangle can be changed in place and the sheet can change size without this frame being
    // told, so the cache is checked by comparing its inputs. A new input to workOutUVs() must be
    // added here as well.
    if (c.x != frame->x || c.y != frame->y || c.width != frame->width || c.height != frame->height ||
        c.sheetWidth != tw || c.sheetHeight != th || c.angle != angle || c.flipX != flipX || c.flipY != flipY) {
        c = {frame->x, frame->y, frame->width, frame->height, tw, th, angle, flipX, flipY, {}};
        workOutUVs(c.uv);
    }
    for (int i = 0; i < 4; ++i) {
        corners[i].u = c.uv[i][0];
        corners[i].v = c.uv[i][1];
    }
}

void FlxFrame::workOutUVs(float uv[4][2]) const {
    double tw = parent ? parent->width() : 0, th = parent ? parent->height() : 0;
    // On a sheet 256 wide, a frame at x 64 with width 32 runs from u 0.25 to 0.375. A missing or
    // empty sheet gives 0 instead of dividing by zero.
    float u0 = tw > 0 ? float(frame->x / tw) : 0, u1 = tw > 0 ? float((frame->x + frame->width) / tw) : 0;
    float v0 = th > 0 ? float(frame->y / th) : 0, v1 = th > 0 ? float((frame->y + frame->height) / th) : 0;
    // Corners of the stored rectangle: top-left, top-right, bottom-right, bottom-left.
    const float stored[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // Which stored corner each shown corner comes from. A frame stored turned
    // clockwise has its top-left at the stored top-right; counter-clockwise at
    // the stored bottom-left.
    int map[4] = {0, 1, 2, 3};
    if (angle == FlxFrameAngle::ANGLE_NEG_90) {
        int m[4] = {1, 2, 3, 0};
        std::copy(m, m + 4, map);
    } else if (angle == FlxFrameAngle::ANGLE_90) {
        int m[4] = {3, 0, 1, 2};
        std::copy(m, m + 4, map);
    }
    // Flips come after the turn, as they act on shown corners: {1, 2, 3, 0} with flipX becomes {2,
    // 1, 0, 3}.
    if (flipX) {
        std::swap(map[0], map[1]);
        std::swap(map[2], map[3]);
    }
    if (flipY) {
        std::swap(map[0], map[3]);
        std::swap(map[1], map[2]);
    }
    for (int i = 0; i < 4; ++i) {
        uv[i][0] = stored[map[i]][0];
        uv[i][1] = stored[map[i]][1];
    }
}

// Copies the values of the rectangle and points into the target's own objects, so later changes to
// one frame don't reach the other.
void FlxFrame::copyInto(FlxFrame& out) const {
    if (&out == this) return;
    out.parent = parent;
    out.angle = angle;
    out.flipX = flipX;
    out.flipY = flipY;
    out.name = name;
    out.frame->copyFrom(*frame);
    out.sourceSize->copyFrom(*sourceSize);
    out.offset->copyFrom(*offset);
    out.duration = duration;
}

core::Ref<FlxFrame> FlxFrame::copy() const {
    auto f = core::make<FlxFrame>(parent);
    copyInto(*f);
    return f;
}

core::Ref<FlxFrame> FlxFrame::clipTo(double cx, double cy, double cw, double ch) const {
    auto f = core::make<FlxFrame>(parent);
    clipInto(*f, cx, cy, cw, ch);
    return f;
}

// The clip rectangle is in source box coordinates. `sourceSize` is kept, so the remaining part
// stays where it was in the full picture.
void FlxFrame::clipInto(FlxFrame& out, double cx, double cy, double cw, double ch) const {
    copyInto(out);
    FlxFrame* f = &out;
    double cwid = contentWidth(), chei = contentHeight();
    // The shown picture's box in frame pixels, cut by the clip rectangle.
    double x0 = std::max(offset->x, cx), y0 = std::max(offset->y, cy);
    double x1 = std::min(offset->x + cwid, cx + cw), y1 = std::min(offset->y + chei, cy + ch);
    // No overlap gives a frame of zero size, never a negative one.
    if (x1 <= x0 || y1 <= y0) {
        f->frame->set(frame->x, frame->y, 0, 0);
        f->offset->set(0, 0);
        return;
    }
    // The cut in the picture's own coordinates (0..content size).
    double a = x0 - offset->x, b = x1 - offset->x, c = y0 - offset->y, d = y1 - offset->y;
    // Flipped frames are mirrored in the sheet.
    if (flipX) std::tie(a, b) = std::pair(cwid - b, cwid - a);
    // With 40 x 50 content at offset (5, 8), the clip (0, 0, 20, 20) leaves a..b as 0..15 and c..d
    // as 0..12. Mirrored by flipX, a..b becomes 25..40.
    if (flipY) std::tie(c, d) = std::pair(chei - d, chei - c);
    switch (angle) {
    case FlxFrameAngle::ANGLE_0:
        f->frame->set(frame->x + a, frame->y + c, b - a, d - c);
        break;
    // For that unflipped cut, a frame stored at (100, 200) becomes (138, 200) with size 12 x 15;
    // the sides swap because the stored picture is turned.
    case FlxFrameAngle::ANGLE_NEG_90: // shown (px, py) is stored at (H - py, px)
        f->frame->set(frame->x + chei - d, frame->y + a, d - c, b - a);
        break;
    case FlxFrameAngle::ANGLE_90: // shown (px, py) is stored at (py, W - px)
        f->frame->set(frame->x + c, frame->y + cwid - b, d - c, b - a);
        break;
    }
    f->offset->set(x0, y0);
}

// Replaces the whole source box in `dest`, trimmed margins included; pixels are copied with their
// alpha, not blended.
void FlxFrame::paint(openfl::display::BitmapData& dest, int x, int y) const {
    if (!parent || !parent->bitmap || !parent->bitmap->texture() || !dest.texture()) return;
    const platform::Texture& src = *parent->bitmap->texture();
    platform::Texture& out = *dest.texture();
    int sw = int(std::lround(sourceSize->x)), sh = int(std::lround(sourceSize->y));
    dest.fillRect(x, y, sw, sh, 0);
    // A GPU-only side has no memory copy to read or write: the frame reads as transparent.
    if (!parent->bitmap->readable() || !dest.readable()) return;
    int cw = int(std::lround(contentWidth())), ch = int(std::lround(contentHeight()));
    int fx = int(std::lround(frame->x)), fy = int(std::lround(frame->y));
    int ox = int(std::lround(offset->x)), oy = int(std::lround(offset->y));
    const auto& sp = src.pixels();
    auto& dp = out.mutablePixels();
    for (int py = 0; py < ch; ++py) {
        for (int px = 0; px < cw; ++px) {
            // Works back from the shown pixel: the flip is undone first, then the turn. The "- 1"
            // terms are there because these are pixel indexes, while clipInto() works with edges.
            int qx = flipX ? cw - 1 - px : px, qy = flipY ? ch - 1 - py : py;
            int sx = fx + qx, sy = fy + qy;
            if (angle == FlxFrameAngle::ANGLE_NEG_90) {
                sx = fx + ch - 1 - qy;
                sy = fy + qx;
            } else if (angle == FlxFrameAngle::ANGLE_90) {
                sx = fx + qy;
                sy = fy + cw - 1 - qx;
            }
            int dx = x + ox + px, dy = y + oy + py;
            // Pixels outside the sheet stay transparent from the fillRect() above, and those
            // outside `dest` are skipped, so a frame may hang over its edge.
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
            if (dx < 0 || dy < 0 || dx >= out.width() || dy >= out.height()) continue;
            const std::uint8_t* s = &sp[(std::size_t(sy) * src.width() + sx) * 4];
            std::copy(s, s + 4, &dp[(std::size_t(dy) * out.width() + dx) * 4]);
        }
    }
    // The pixels were written directly in the memory copy, so the texture has to be marked as
    // changed.
    out.markDirty();
}

// Once the parent is released, cornerUVs() gives zeros and paint() does nothing.
void FlxFrame::destroy() {
    parent.reset();
    core::Object::destroy();
}

std::string FlxFrame::toString() const { return "FlxFrame(" + name + ")"; }

} // namespace flixel::graphics::frames

using flixel::graphics::frames::FlxFrame;
using flixel::graphics::frames::FlxFrameAngle;

REFLECT_ENUM(FlxFrameAngle, "flixel.graphics.frames.FlxFrameAngle")
    .value("ANGLE_0", FlxFrameAngle::ANGLE_0)
    .value("ANGLE_90", FlxFrameAngle::ANGLE_90)
    .value("ANGLE_NEG_90", FlxFrameAngle::ANGLE_NEG_90);

// Scripts can reach the rectangle and points here, which is one way they change without passing
// through a setter of this class.
REFLECT(FlxFrame, "flixel.graphics.frames.FlxFrame")
    .field("name", &FlxFrame::name)
    .field("parent", &FlxFrame::parent, core::ReadOnly)
    .field("frame", &FlxFrame::frame)
    .field("sourceSize", &FlxFrame::sourceSize)
    .field("offset", &FlxFrame::offset)
    .field("angle", &FlxFrame::angle)
    .field("flipX", &FlxFrame::flipX)
    .field("flipY", &FlxFrame::flipY)
    .field("duration", &FlxFrame::duration)
    .method("copy", &FlxFrame::copy);
