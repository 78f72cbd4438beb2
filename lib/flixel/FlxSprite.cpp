/*
 * Turns pictures into textured quads and hands them to the cameras, and exposes the same
 * operations to scripts. The picture loaders shown here end in set_frames, which swaps the
 * graphic, frame, hitbox and origin together. Look setters keep the colour transform in step with
 * alpha and colour, while set_frame and set_clipRect refresh a clipped copy of the frame. draw and
 * isOnScreen both go through buildCorners, so the visibility test and the drawing use the same
 * geometry. The graphic's use count is kept by hand, apart from the references, so graphic_ must
 * change only through set_graphic.
 */
#include "flixel/FlxSprite.hpp"

#include <algorithm>
#include <cmath>

#include "core/Reflect.hpp"
#include "core/ScriptSandbox.hpp"
#include "core/Std.hpp"
#include "core/Trace.hpp"
#include "flixel/FlxCamera.hpp"
#include "flixel/animation/FlxAnimationController.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxFramesCollection.hpp"
#include "flixel/graphics/frames/FlxTileFrames.hpp"
#include "flixel/math/FlxAngle.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/openfl/geom/ColorTransform.hpp"
#include "flixel/system/FlxShader.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/graphics/Quad.hpp"
#include "platform/graphics/Texture.hpp"

namespace flixel {

using graphics::frames::FlxTileFrames;
using math::FlxPoint;

namespace {

// Only a cache key here: the picture filed under it is painted in code below, not read from a
// file.
constexpr const char* kPlaceholderKey = "flixel/images/logo/default.png";

// What a sprite without frames shows: a 16x16 two-tone tile, kept across state switches.
core::Ref<graphics::FlxGraphic> placeholderGraphic() {
    auto& cache = system::frontEnds::BitmapFrontEnd::instance();
    // A cached entry that is no longer loaded is not reused; a fresh tile is built and added under
    // the same key.
    if (auto g = cache.get(kPlaceholderKey); g && g->isLoaded()) return g;
    auto bitmap = core::make<openfl::display::BitmapData>(16, 16, true, 0xFF3E5F8Au);
    bitmap->fillRect(0, 0, 8, 8, 0xFFFFFFFFu);
    bitmap->fillRect(8, 8, 8, 8, 0xFFFFFFFFu);
    auto g = core::make<graphics::FlxGraphic>(kPlaceholderKey, bitmap, true);
    // The tile is shared, so it must outlive the moment when the last sprite showing it gives back
    // its use.
    g->destroyOnNoUse = false;
    cache.addGraphic(g);
    return g;
}

// Whether the quad's bounding box (rotated corners included) shows in the camera.
bool cornersOnCamera(const FlxCamera& camera, const platform::QuadVertex (&corners)[4]) {
    // All four corners are compared because a flip, a negative scale or a turn can put any of them
    // at an extreme. The box can reach into view while the turned quad does not, which only costs
    // a needless draw.
    const float x0 = std::min(std::min(corners[0].x, corners[1].x), std::min(corners[2].x, corners[3].x));
    const float x1 = std::max(std::max(corners[0].x, corners[1].x), std::max(corners[2].x, corners[3].x));
    const float y0 = std::min(std::min(corners[0].y, corners[1].y), std::min(corners[2].y, corners[3].y));
    const float y1 = std::max(std::max(corners[0].y, corners[1].y), std::max(corners[2].y, corners[3].y));
    return camera.containsRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

// The points and the controller must exist before loadGraphic runs, since loading resets the
// origin and drops animations. Virtual calls made from here reach this class's versions, not a
// subclass's overrides.
FlxSprite::FlxSprite(double x, double y, const std::string& simpleGraphic)
    : FlxObject(x, y), offset(core::make<FlxPoint>()), origin(core::make<FlxPoint>()),
      scale(core::make<FlxPoint>(1, 1)), colorTransform(core::make<ColorTransform>()) {
    animation_ = core::make<FlxAnimationController>(this);
    if (!simpleGraphic.empty()) loadGraphic(simpleGraphic);
}

// Delegates first, so the points and the controller are ready. A null graphic leaves the sprite
// without frames, and draw then loads the placeholder.
FlxSprite::FlxSprite(double x, double y, const core::Ref<FlxGraphic>& graphic) : FlxSprite(x, y) {
    if (graphic) loadGraphic(graphic);
}

// The controller is reference counted and may outlive the sprite, so its back pointer is cleared,
// but only if it still points here. The use count is not tied to the reference and must be given
// back by hand; after destroy graphic_ is null, so it is not given back twice.
FlxSprite::~FlxSprite() {
    if (animation_ && animation_->sprite() == this) animation_->setSprite(nullptr);
    if (graphic_) graphic_->decrementUseCount();
}

// The loader lives in the shared cache, so setting it affects every later load by key, not one
// sprite.
void FlxSprite::setImageLoader(ImageLoader loader) {
    system::frontEnds::BitmapFrontEnd::instance().setImageLoader(std::move(loader));
}

// ---- pictures ---------------------------------------------------------------

FlxSprite& FlxSprite::makeGraphic(int width, int height, FlxColor color, bool unique, const std::string& key) {
    // No larger than a picture read from a file may be: a script's huge size must not take the memory.
    constexpr int maxSide = core::ScriptSandbox::maxBitmapSide;
    // A side of exactly maxSide passes. A refused size leaves the current picture in place and
    // still returns the sprite, so chained calls go on.
    if (width > maxSide || height > maxSide) {
        core::trace("makeGraphic: " + std::to_string(width) + " x " + std::to_string(height) +
                    " is larger than " + std::to_string(maxSide) + " pixels a side");
        return *this;
    }
    auto g = FlxGraphic::fromRectangle(width, height, color.argb(), unique, key);
    set_frames(g->imageFrame());
    return *this;
}

// The other two overloads end here once they have a graphic. Failure is checked before anything
// changes, so the sprite keeps its old picture.
FlxSprite& FlxSprite::loadGraphic(const core::Ref<FlxGraphic>& source, bool animated, int fw, int fh, bool unique,
                                  const std::string& key) {
    if (!source || !source->isLoaded()) {
        core::trace("Could not load a graphic: " + std::string(source ? "it was destroyed" : "none was given"));
        return *this;
    }
    core::Ref<FlxGraphic> g = source;
    // The copy takes the source's key when none is given.
    if (unique) g = FlxGraphic::fromBitmapData(source->bitmap, true, key.empty() ? source->key : key);
    if (!animated) {
        set_frames(g->imageFrame());
        return *this;
    }
    // A cell size of 0: squares as tall as the image, or the whole image.
    if (fw <= 0) fw = std::min(g->height(), g->width());
    // Runs after fw is settled and builds on it: a 96x32 image with both sizes 0 gives 32x32
    // cells, with fw 16 and fh 0 it gives 16x16, and a 20x50 image with both 0 gives 20x20.
    if (fh <= 0) fh = std::min(fw, g->height());
    set_frames(FlxTileFrames::fromGraphic(g, fw, fh));
    return *this;
}

FlxSprite& FlxSprite::loadGraphic(const std::string& source, bool animated, int fw, int fh, bool unique,
                                  const std::string& key) {
    auto g = FlxGraphic::fromAssetKey(source, unique, key);
    if (!g) {
        core::trace("Could not load the graphic \"" + source + "\"");
        return *this;
    }
    // fromAssetKey has already dealt with unique and key, so they are not passed on; passing
    // unique again would make a second copy.
    return loadGraphic(g, animated, fw, fh, false, "");
}

FlxSprite& FlxSprite::loadGraphic(const core::Ref<BitmapData>& bitmap, bool animated, int fw, int fh, bool unique,
                                  const std::string& key) {
    auto g = FlxGraphic::fromBitmapData(bitmap, unique, key);
    if (!g) {
        core::trace("Could not load a graphic: no bitmap was given");
        return *this;
    }
    return loadGraphic(g, animated, fw, fh, false, "");
}

FlxSprite& FlxSprite::loadGraphicFromSprite(const FlxSprite& other) {
    // Without this check set_frames would destroy the very animations that are to be copied.
    if (&other == this) return *this;
    // Must come before copyFrom, because set_frames drops this sprite's animations. The clip
    // rectangle is shared as an object, so both sprites refer to the same one afterwards.
    set_frames(other.frames_);
    if (animation_ && other.animation_) animation_->copyFrom(*other.animation_);
    set_clipRect(other.clipRect_);
    return *this;
}

// The new graphic is counted before the old one is released, and graphic_ already points to the
// new one when the old count drops. The local reference keeps the old object alive through its own
// decrement. Setting the same graphic again leaves the count alone.
void FlxSprite::set_graphic(const core::Ref<FlxGraphic>& graphic) {
    if (graphic_ == graphic) return;
    if (graphic) graphic->incrementUseCount();
    core::Ref<FlxGraphic> old = std::move(graphic_);
    graphic_ = graphic;
    if (old) old->decrementUseCount();
}

void FlxSprite::set_frames(const core::Ref<FlxFramesCollection>& frames) { setFrames(frames, false); }

// Does the work for set_frames. Null frames release the graphic but leave the frame size, hitbox
// and origin as they were.
void FlxSprite::setFrames(const core::Ref<FlxFramesCollection>& frames, bool saveAnimations) {
    if (animation_ && !saveAnimations) animation_->destroyAnimations();
    if (!frames) {
        frames_.reset();
        frame_.reset();
        set_graphic(nullptr);
        return;
    }
    // Keep the new collection alive while the old graphic may go away.
    core::Ref<FlxFramesCollection> keep = frames;
    set_graphic(frames->parent);
    frames_ = keep;
    // For an empty collection there is no first frame and frame_ ends up null; the calls below
    // then set the frame size and hitbox to 0. Their order matters: the hitbox and the origin are
    // both computed from the frame size.
    set_frame(frames_->getByIndex(0));
    resetFrameSize();
    resetSizeFromFrame();
    centerOrigin();
    // Frame 0 was shown above, so the kept animation's index is assigned again, now that frames_
    // holds the new collection.
    if (saveAnimations && animation_ && animation_->curAnim) animation_->set_frameIndex(animation_->get_frameIndex());
}

// Null means back to the first frame, if there is one. The frame size follows the new frame but
// the hitbox and origin do not, so animation frames of different sizes leave the collision box
// unchanged.
void FlxSprite::set_frame(const core::Ref<FlxFrame>& frame) {
    if (frame)
        frame_ = frame;
    else if (frames_ && frames_->numFrames() > 0)
        frame_ = frames_->getByIndex(0);
    else
        frame_.reset();
    if (frame_) resetFrameSize();
    updateDrawnFrame();
}

int FlxSprite::numFrames() const { return frames_ ? frames_->numFrames() : 0; }

core::Ref<openfl::display::BitmapData> FlxSprite::get_pixels() const {
    return graphic_ ? graphic_->bitmap : nullptr;
}

// Goes through loadGraphic as a still picture, so animations are dropped and the size is reset.
// Null is ignored.
void FlxSprite::set_pixels(const core::Ref<BitmapData>& bitmap) {
    if (!bitmap) return;
    loadGraphic(bitmap);
}

void FlxSprite::updateFramePixels() {
    if (!frame_) return;
    // Both are tested because drawFrame_ stays behind, out of date, after the clip rectangle is
    // removed.
    const FlxFrame& shown = clipRect_ && drawFrame_ ? *drawFrame_ : *frame_;
    // Never more than the frame itself holds, whatever a script set the frame size to.
    int w = std::clamp(frameWidth, 0, core::Std::int_(std::lround(shown.sourceSize->x)));
    int h = std::clamp(frameHeight, 0, core::Std::int_(std::lround(shown.sourceSize->y)));
    // The bitmap is kept between calls while its size still fits, so a holder of framePixels may
    // see its contents change.
    if (!framePixels || !framePixels->readable() || framePixels->width() != w || framePixels->height() != h)
        framePixels = core::make<BitmapData>(w, h, true, 0);
    shown.paint(*framePixels);
    bool fx = checkFlipX(), fy = checkFlipY();
    if (!fx && !fy) return;
    auto& px = framePixels->texture()->mutablePixels();
    // Address of a pixel's first byte, with four bytes a pixel, row by row: at width 10, pixel (3,
    // 2) starts at (2 * 10 + 3) * 4 = 92.
    auto at = [&](int x, int y) { return &px[(std::size_t(y) * w + x) * 4]; };
    if (fx)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x) std::swap_ranges(at(x, y), at(x, y) + 4, at(w - 1 - x, y));
    // Whole rows trade places up to the middle; with an odd height the middle row stays. The loop
    // above does the same with columns: at width 5, 0 and 1 swap with 4 and 3.
    if (fy)
        for (int y = 0; y < h / 2; ++y) std::swap_ranges(at(0, y), at(0, y) + std::size_t(w) * 4, at(0, h - 1 - y));
    // The swaps wrote straight into the texture's pixels, so the bitmap has to be told of the
    // change.
    framePixels->markChanged();
}

// The old controller is detached only if it still belongs to this sprite. Null is accepted, which
// is why other methods test animation_ before using it.
void FlxSprite::set_animation(const core::Ref<FlxAnimationController>& controller) {
    if (animation_ == controller) return;
    if (animation_ && animation_->sprite() == this) animation_->setSprite(nullptr);
    animation_ = controller;
    if (animation_) animation_->setSprite(this);
}

// ---- geometry ---------------------------------------------------------------

void FlxSprite::setGraphicSize(double w, double h) {
    // Truncated before the test, so a width of 0.9 counts as not given. The height is not
    // truncated.
    w = std::trunc(w);
    if (w <= 0 && h <= 0) return;
    // A frame side of 0 gives a factor of 1 rather than a division by zero. With a 50x100 frame, a
    // request for 100 x 0 gives sx 2, and sy is then copied from it.
    double sx = frameWidth > 0 ? w / frameWidth : 1;
    double sy = frameHeight > 0 ? h / frameHeight : 1;
    if (w <= 0) sx = sy;
    else if (h <= 0) sy = sx;
    scale->set(sx, sy);
}

// The offset makes the scaled picture cover the hitbox. For a frame 100 wide at scale 0.5 the
// hitbox is 50 and the offset 25; scaling about the origin at 50 moves the left edge in by 25, and
// the offset takes it back to x.
void FlxSprite::updateHitbox() {
    set_width(std::abs(scale->x) * frameWidth);
    set_height(std::abs(scale->y) * frameHeight);
    offset->set(-0.5 * (width - frameWidth), -0.5 * (height - frameHeight));
    centerOrigin();
}

void FlxSprite::resetSize() {
    resetFrameSize();
    resetSizeFromFrame();
}

// Fractions of the source size are cut off. Without a frame both sides are 0.
void FlxSprite::resetFrameSize() {
    if (frame_) {
        frameWidth = core::Std::int_(frame_->sourceSize->x);
        frameHeight = core::Std::int_(frame_->sourceSize->y);
    } else {
        frameWidth = frameHeight = 0;
    }
}

void FlxSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

// The offset is written in either case. With a frame 100 wide, a hitbox of 60 and x at 50, the
// offset becomes 20; with adjustPosition x becomes 70, so the picture is drawn from 50 and the
// hitbox sits in its middle.
void FlxSprite::centerOffsets(bool adjustPosition) {
    offset->set((frameWidth - width) * 0.5, (frameHeight - height) * 0.5);
    if (adjustPosition) {
        set_x(x + offset->x);
        set_y(y + offset->y);
    }
}

void FlxSprite::centerOrigin() { origin->set(frameWidth * 0.5, frameHeight * 0.5); }

// Works from the hitbox alone: offset, scale and angle play no part.
core::Ref<math::FlxPoint> FlxSprite::getGraphicMidpoint(core::Ref<FlxPoint> point) const {
    if (!point) point = FlxPoint::get();
    point->set(x + width * 0.5, y + height * 0.5);
    return point;
}

// Tests the drawn quad, so scale, turn and offset count. A sprite with nothing to draw falls back
// to the base class test, and with no camera at all the answer is false.
bool FlxSprite::isOnScreen(const FlxCamera* camera) const {
    camera = defaultCamera(camera);
    if (!camera) return false;
    platform::Quad q;
    if (!buildQuad(camera->scroll->x, camera->scroll->y, q)) return FlxObject::isOnScreen(camera);
    return cornersOnCamera(*camera, q.v);
}

// ---- look -------------------------------------------------------------------

void FlxSprite::set_alpha(double a) {
    // NaN is the one value not equal to itself, and clamp would let it through; it becomes 0.
    if (!(a == a)) a = 0;
    alpha_ = std::clamp(a, 0.0, 1.0);
    updateColorTransform();
}

void FlxSprite::set_color(FlxColor c) {
    // The alpha byte is forced to full so that the comparison with WHITE works: 0x00FFFFFF is
    // stored as 0xFFFFFFFF and counts as no tint.
    color_ = FlxColor(0xFF000000u | (c.argb() & 0xFFFFFFu));
    updateColorTransform();
}

// Colour and alpha are stored too, since a later set_color or set_alpha rebuilds all four
// multipliers from them. Offsets set here survive those calls.
void FlxSprite::setColorTransform(double rm, double gm, double bm, double am, double ro, double go, double bo,
                                  double ao) {
    color_ = FlxColor::fromRGBFloat(rm, gm, bm);
    alpha_ = std::clamp(am, 0.0, 1.0);
    colorTransform->setMultipliers(rm, gm, bm, alpha_);
    colorTransform->setOffsets(ro, go, bo, ao);
    useColorTransform = alpha_ != 1 || color_ != FlxColor::WHITE || colorTransform->hasOffsets();
}

// Runs after each change of alpha or colour. The flag is false when the transform would change
// nothing, and draw then passes none to the camera.
void FlxSprite::updateColorTransform() {
    if (!colorTransform) return;
    colorTransform->setMultipliers(color_.redFloat(), color_.greenFloat(), color_.blueFloat(), alpha_);
    useColorTransform = alpha_ != 1 || color_ != FlxColor::WHITE || colorTransform->hasOffsets();
}

void FlxSprite::set_clipRect(const core::Ref<FlxRect>& rect) {
    clipRect_ = rect;
    updateDrawnFrame();
}

// The clipped copy goes into a frame of the sprite's own, because frame_ may be shared with other
// sprites and must stay whole. The copy is made once and refilled.
void FlxSprite::updateDrawnFrame() {
    if (!frame_ || !clipRect_) return;
    if (!drawFrame_) drawFrame_ = core::make<FlxFrame>(frame_->parent);
    frame_->clipInto(*drawFrame_, clipRect_->x, clipRect_->y, clipRect_->width, clipRect_->height);
}

// The two flips cancel out: a flipped sprite playing a flipped animation is drawn unflipped.
bool FlxSprite::checkFlipX() const {
    bool f = flipX;
    if (animation_ && animation_->curAnim && animation_->curAnim->flipX) f = !f;
    return f;
}

bool FlxSprite::checkFlipY() const {
    bool f = flipY;
    if (animation_ && animation_->curAnim && animation_->curAnim->flipY) f = !f;
    return f;
}

// ---- life -------------------------------------------------------------------

void FlxSprite::update(float elapsed) {
    FlxObject::update(elapsed);
    if (animation_) animation_->update(elapsed);
}

// On false the quad is left untouched, as buildCorners gives up before writing a corner.
bool FlxSprite::buildQuad(double scrollX, double scrollY, platform::Quad& quad) const {
    if (!buildCorners(scrollX, scrollY, quad.v)) return false;
    quad.texture = graphic_ ? graphic_->texture() : nullptr;
    quad.blend = blend;
    quad.smoothing = antialiasing;
    quad.alpha = float(alpha_);
    return true;
}

// Corners run top left, top right, bottom right, bottom left of the unflipped, unturned picture. A
// clip that leaves no content yields false.
bool FlxSprite::buildCorners(double scrollX, double scrollY, platform::QuadVertex (&corners)[4]) const {
    const FlxFrame* f = clipRect_ && drawFrame_ ? drawFrame_.get() : frame_.get();
    if (!f) return false;
    double cw = f->contentWidth(), ch = f->contentHeight();
    if (cw <= 0 || ch <= 0) return false;
    const double ox = f->offset->x, oy = f->offset->y;
    // The picture's left and right, top and bottom inside the sprite's box (flipped within it),
    // about the origin and scaled; the turn and the shift then place each corner.
    double left = ox, right = ox + cw, top = oy, bottom = oy + ch;
    // Mirrors within the full source box, so trimmed margins change sides too. With a source width
    // of 100, an offset of 10 and content 30 wide, left goes from 10 to 90 and right from 40 to
    // 60; left now exceeds right, which mirrors the texture.
    if (checkFlipX()) {
        left = f->sourceSize->x - left;
        right = f->sourceSize->x - right;
    }
    if (checkFlipY()) {
        top = f->sourceSize->y - top;
        bottom = f->sourceSize->y - bottom;
    }
    const double orx = origin->x, ory = origin->y, sx = scale->x, sy = scale->y;
    // Edges are taken relative to the origin, scaled, and moved back by the origin in tx and ty. A
    // frame 100 wide with origin 50 and scale 2 gives -100 and 100, and so spans x - 50 to x + 150
    // at zero offset and scroll.
    left = (left - orx) * sx;
    right = (right - orx) * sx;
    top = (top - ory) * sy;
    bottom = (bottom - ory) * sy;
    double sinA = 0, cosA = 1;
    if (angle != 0) math::FlxAngle::sinCos(angle, sinA, cosA);
    // The origin is added after scaling and turning, which makes it the fixed point of both.
    const double tx = x - offset->x - scrollX * scrollFactor->x + orx;
    const double ty = y - offset->y - scrollY * scrollFactor->y + ory;
    // Each edge turned once; a corner is then the sum of its two edges. Named values, not a small
    // array: packing an array just stored back into registers stalls on every sprite.
    const double lc = left * cosA, ls = left * sinA, rc = right * cosA, rs = right * sinA;
    const double tc = top * cosA, ts = top * sinA, bc = bottom * cosA, bs = bottom * sinA;
    // Standard rotation: x is x * cos - y * sin, and y is x * sin + y * cos, put together from the
    // products above.
    corners[0].x = float(lc - ts + tx);
    corners[0].y = float(ls + tc + ty);
    corners[1].x = float(rc - ts + tx);
    corners[1].y = float(rs + tc + ty);
    corners[2].x = float(rc - bs + tx);
    corners[2].y = float(rs + bc + ty);
    corners[3].x = float(lc - bs + tx);
    corners[3].y = float(ls + bc + ty);
    f->cornerUVs(corners);
    if (!antialiasing && angle == 0 && std::abs(sx) == 1 && std::abs(sy) == 1 && snapsToPixels()) {
        // Texels one to one with pixels, sampled nearest: on a half pixel each column's sample falls on
        // a texel edge and rounding picks the left or the right texel unevenly (doubled and missing
        // columns). On whole pixels every texel lands on its own pixel.
        float left = corners[0].x, top = corners[0].y;
        // The smallest values are searched for because after a flip corner 0 is no longer the top
        // left one.
        for (const auto& v : corners) {
            left = std::min(left, v.x);
            top = std::min(top, v.y);
        }
        // Rounds the top left to the nearest whole pixel, halves upward: 10.5 moves by 0.5 to 11,
        // 10.3 by -0.3 to 10. The same shift goes to all four corners, so the size does not
        // change.
        const float dx = std::floor(left + 0.5f) - left, dy = std::floor(top + 0.5f) - top;
        for (auto& v : corners) {
            v.x += dx;
            v.y += dy;
        }
    }
    return true;
}

void FlxSprite::draw() {
    // This comes before the alpha test, so even a fully transparent sprite takes the placeholder.
    // Loading it replaces the sprite's frames for good and resets its animations, hitbox and
    // origin.
    if (!frame_ || (graphic_ && !graphic_->isLoaded())) {
        // Nothing to show: the placeholder, as a frameless sprite always did.
        loadGraphic(placeholderGraphic());
        if (!frame_) return;
    }
    if (alpha_ == 0 || !graphic_) return;
    const platform::Texture* texture = graphic_->texture();
    if (!texture) return;
    platform::ShaderProgram* program = shader ? shader->program() : nullptr;
    const ColorTransform* transform = useColorTransform ? colorTransform.get() : nullptr;
    platform::QuadVertex corners[4];
    for (const auto& camera : getCameras()) {
        if (!camera || !camera->visible || !camera->exists) continue;
        // Returns instead of going on to the next camera, because whether there is anything to
        // draw depends on the frame, not on the scroll.
        if (!buildCorners(camera->scroll->x, camera->scroll->y, corners)) return;
        if (!cornersOnCamera(*camera, corners)) continue;
        camera->drawPixels(texture, corners, transform, blend, antialiasing, program);
    }
}

// A second call does nothing. Releasing the graphic through set_graphic gives back its use count
// and leaves null for the destructor to find.
void FlxSprite::destroy() {
    if (isDestroyed()) return;
    FlxObject::destroy();
    if (animation_) animation_->destroy();
    frames_.reset();
    frame_.reset();
    drawFrame_.reset();
    framePixels.reset();
    clipRect_.reset();
    shader.reset();
    set_graphic(nullptr);
}

} // namespace flixel

using flixel::FlxSprite;

namespace {

using flixel::graphics::FlxGraphic;
using openfl::display::BitmapData;

// loadGraphic from a script: a key, a graphic or a bitmap.
FlxSprite& loadAny(FlxSprite& self, const core::Value& source, bool animated, int fw, int fh, bool unique,
                   const std::string& key) {
    // A string is taken as a key; other values are tried as a graphic, then as a bitmap. Anything
    // else is traced and leaves the sprite unchanged.
    if (source.isString()) return self.loadGraphic(source.asString(), animated, fw, fh, unique, key);
    if (auto g = source.instance<FlxGraphic>()) return self.loadGraphic(g, animated, fw, fh, unique, key);
    if (auto b = source.instance<BitmapData>()) return self.loadGraphic(b, animated, fw, fh, unique, key);
    core::trace("Could not load a graphic from " + source.toString());
    return self;
}

} // namespace

REFLECT(FlxSprite, "flixel.FlxSprite", flixel::FlxObject)
    .ctorFn([](core::Args args) -> core::Value {
        // More than three arguments, or a position that is neither a number nor null, gives an
        // empty value instead of a sprite.
        if (args.size() > 3) return {};
        for (std::size_t i = 0; i < args.size() && i < 2; ++i)
            if (!args[i].isNumber() && !args[i].isNull()) return {};
        double x = args.size() > 0 ? args[0].toFloat() : 0, y = args.size() > 1 ? args[1].toFloat() : 0;
        auto sprite = core::make<FlxSprite>(x, y);
        // The picture is loaded as a still one; if that fails, the sprite is returned all the
        // same.
        if (args.size() > 2 && !args[2].isNull()) loadAny(*sprite, args[2], false, 0, 0, false, "");
        return core::Value(sprite);
    })
    .property("frameWidth", [](FlxSprite& s) { return s.frameWidth; })
    .property("frameHeight", [](FlxSprite& s) { return s.frameHeight; })
    .field("offset", &FlxSprite::offset)
    .field("origin", &FlxSprite::origin)
    .field("scale", &FlxSprite::scale)
    .property("alpha", &FlxSprite::get_alpha, &FlxSprite::set_alpha)
    .property("color", &FlxSprite::get_color, &FlxSprite::set_color)
    .field("colorTransform", &FlxSprite::colorTransform)
    .field("useColorTransform", &FlxSprite::useColorTransform)
    .field("flipX", &FlxSprite::flipX)
    .field("flipY", &FlxSprite::flipY)
    .field("antialiasing", &FlxSprite::antialiasing)
    .property(
        "blend", [](FlxSprite& s) { return s.blend; },
        [](FlxSprite& s, openfl::display::BlendMode b) { s.set_blend(b); })
    .field("shader", &FlxSprite::shader)
    .property("clipRect", &FlxSprite::get_clipRect,
              [](FlxSprite& s, core::Ref<flixel::math::FlxRect> r) { s.set_clipRect(r); })
    .property("frames", &FlxSprite::get_frames, &FlxSprite::set_frames)
    .property("frame", &FlxSprite::get_frame, &FlxSprite::set_frame)
    .property("graphic", &FlxSprite::get_graphic, &FlxSprite::set_graphic)
    .property("pixels", &FlxSprite::get_pixels, &FlxSprite::set_pixels)
    .field("framePixels", &FlxSprite::framePixels)
    .property("numFrames", &FlxSprite::numFrames)
    .property("animation", &FlxSprite::get_animation, &FlxSprite::set_animation)
    .method("makeGraphic",
            [](FlxSprite& s, int w, int h, core::Value color, bool unique, std::string key) -> FlxSprite* {
                // A null colour from a script means white, the same as the C++ default.
                flixel::util::FlxColor c =
                    color.isNull() ? flixel::util::FlxColor::WHITE : core::Convert<flixel::util::FlxColor>::from(color);
                s.makeGraphic(w, h, c, unique, key);
                return &s;
            })
    .method("loadGraphic",
            [](FlxSprite& s, core::Value source, bool animated, int fw, int fh, bool unique,
               std::string key) -> FlxSprite* { return &loadAny(s, source, animated, fw, fh, unique, key); })
    .method("loadGraphicFromSprite",
            [](FlxSprite& s, core::Ref<FlxSprite> other) -> FlxSprite* {
                // A null sprite is ignored, and the call still returns its own sprite for
                // chaining.
                if (other) s.loadGraphicFromSprite(*other);
                return &s;
            })
    .method("setGraphicSize", [](FlxSprite& s, double w, double h) { s.setGraphicSize(w, h); })
    .method("updateHitbox", &FlxSprite::updateHitbox)
    .method("resetSize", &FlxSprite::resetSize)
    .method("resetFrameSize", &FlxSprite::resetFrameSize)
    .method("resetSizeFromFrame", &FlxSprite::resetSizeFromFrame)
    .method("centerOffsets", [](FlxSprite& s, bool adjust) { s.centerOffsets(adjust); })
    .method("centerOrigin", &FlxSprite::centerOrigin)
    .method("getGraphicMidpoint",
            [](FlxSprite& s, core::Ref<flixel::math::FlxPoint> p) { return s.getGraphicMidpoint(p); })
    .method("updateFramePixels", &FlxSprite::updateFramePixels)
    .method("setColorTransform",
            [](FlxSprite& s, core::Args a) {
                // A missing or non-numeric argument takes its default, so a call without arguments
                // resets to multipliers of 1 and offsets of 0.
                auto num = [&](std::size_t i, double d) { return i < a.size() && a[i].isNumber() ? a[i].asFloat() : d; };
                s.setColorTransform(num(0, 1), num(1, 1), num(2, 1), num(3, 1), num(4, 0), num(5, 0), num(6, 0),
                                    num(7, 0));
                return core::Value();
            })
    .method("isOnScreen", [](FlxSprite& s, core::Ref<flixel::FlxCamera> cam) { return s.isOnScreen(cam.get()); })
    .method("checkFlipX", &FlxSprite::checkFlipX)
    .method("checkFlipY", &FlxSprite::checkFlipY);
