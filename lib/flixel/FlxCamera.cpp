/*
 * Turns what game objects draw into quads in window pixels and plays them back with a background,
 * screen effects and shader filters. Each update() moves the scroll towards the target, clamps it,
 * then advances flash, fade and shake. For drawing, clearDrawStack() must come first: it opens
 * collection and caches the window mapping that drawPixels() and pushQuad() apply as quads arrive.
 * render() adds the effect quads, closes collection and submits the stack, directly or by way of
 * off-screen targets. flashSprite holds the camera's centre, shake included, and the coordinate
 * conversions read their position from it.
 */
#include "flixel/FlxCamera.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/math/FlxAngle.hpp"
#include "flixel/openfl/geom/ColorTransform.hpp"
#include "flixel/system/frontEnds/CameraFrontEnd.hpp"

#include "core/Reflect.hpp"
#include "platform/graphics/RenderTarget.hpp"
#include "platform/graphics/Renderer.hpp"

#include "flixel/math/FlxRandom.hpp"
#include "flixel/openfl/filters/ShaderFilter.hpp"
#include "flixel/system/FlxShader.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace flixel {

using math::FlxPoint;
using math::FlxRect;
using util::FlxColor;

double FlxCamera::defaultZoom = 1.0;
const FlxBasic::CameraList* FlxCamera::_defaultCameras = nullptr;

namespace {
// The game's random source when there is one, so seeded runs shake the same way.
double shakeRandom(double lo, double hi) {
    if (FlxG::random) return FlxG::random->float_(lo, hi);
    static std::minstd_rand gen(0x5eed);
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    return lo + (hi - lo) * dist(gen);
}
} // namespace

FlxCamera::FlxCamera(double x, double y, int width, int height, double zoom)
    : x(x), y(y), scroll(core::make<FlxPoint>()), bgColor(FlxColor::BLACK), targetOffset(core::make<FlxPoint>()),
      followLead(core::make<FlxPoint>()), _scrollTarget(core::make<FlxPoint>()),
      flashSprite(core::make<openfl::display::Sprite>()) {
    // The zoom must be settled before the size, since a missing size is the game's size divided by
    // it: a 1280 wide game at zoom 2 gives a camera 640 wide.
    if (zoom == 0) zoom = defaultZoom;
    this->width = width > 0 ? width : std::max(1, static_cast<int>(FlxG::width / zoom));
    this->height = height > 0 ? height : std::max(1, static_cast<int>(FlxG::height / zoom));
    // Has to be set before setZoom(), which measures the margins against it; with both equal they
    // start at 0.
    initialZoom = zoom;
    if (FlxG::cameras) bgColor = FlxG::cameras->bgColor();
    // The largest value set_followLerp() allows, so a new camera jumps straight to its target: 1
    // at 60 updates, 0.5 at 120.
    followLerp = 60.0 / std::max(1, FlxG::updateFramerate());
    quads_.reserve(256);
    setZoom(zoom);
    updateFlashSpritePosition();
}

FlxCamera::~FlxCamera() = default;

// ---- geometry ---------------------------------------------------------------

void FlxCamera::setZoom(double z) {
    zoom_ = z == 0 ? defaultZoom : z;
    calcMarginX();
    calcMarginY();
}

// The strip hidden on each side by zooming in from initialZoom. At width 1280, initialZoom 1 and
// zoom 2 the margin is 0.5 * 1280 * 1 / 2 = 320; zooming out makes it negative, so more than the
// width is visible.
void FlxCamera::calcMarginX() { viewMarginX = 0.5 * width * (zoom_ - initialZoom) / zoom_; }
void FlxCamera::calcMarginY() { viewMarginY = 0.5 * height * (zoom_ - initialZoom) / zoom_; }

void FlxCamera::setSize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    calcMarginX();
    calcMarginY();
    flashOffsetX_ = width * initialZoom * 0.5;
    flashOffsetY_ = height * initialZoom * 0.5;
    updateFlashSpritePosition();
}

void FlxCamera::setPosition(double nx, double ny) {
    x = nx;
    y = ny;
    updateFlashSpritePosition();
}

void FlxCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                                std::optional<double> maxY) {
    minScrollX = minX;
    maxScrollX = maxX;
    minScrollY = minY;
    maxScrollY = maxY;
    updateScroll();
}

void FlxCamera::setScrollBoundsRect(double bx, double by, double bw, double bh, bool updateWorld) {
    if (updateWorld) FlxG::worldBounds().set(bx, by, bw, bh);
    setScrollBounds(bx, bx + bw, by, by + bh);
}

bool FlxCamera::containsPoint(double px, double py, double w, double h) const { return containsRect(px, py, w, h); }

// Takes its place from flashSprite, so a shake moves the whole rectangle, and its size from
// initialZoom, so a later zoom changes the picture inside but not the rectangle. The angle is not
// applied. A camera 1280 wide at initialZoom 1 and game scale 1.5 is 1920 window pixels wide.
void FlxCamera::windowRect(double& wx, double& wy, double& ww, double& wh) const {
    double s = FlxG::game ? FlxG::game->scale() : 1.0;
    double ox = FlxG::game ? FlxG::game->offsetX() : 0.0;
    double oy = FlxG::game ? FlxG::game->offsetY() : 0.0;
    wx = ox + (flashSprite->x - flashOffsetX_) * s;
    wy = oy + (flashSprite->y - flashOffsetY_) * s;
    ww = width * initialZoom * s;
    wh = height * initialZoom * s;
}

// Cached for toWindow(), which runs for each quad. The sine and cosine are a snapshot, so this has
// to run before quads are collected.
void FlxCamera::updateWindowMapping() {
    double s = FlxG::game ? FlxG::game->scale() : 1.0;
    double ox = FlxG::game ? FlxG::game->offsetX() : 0.0;
    double oy = FlxG::game ? FlxG::game->offsetY() : 0.0;
    winScale_ = s;
    winX_ = ox;
    winY_ = oy;
    math::FlxAngle::sinCos(angle, sinA_, cosA_);
}

void FlxCamera::screenToWindow(double sx, double sy, double& wx, double& wy) const {
    // Zoom about the view, then turn about the camera centre, then into the window.
    double left = flashSprite->x - flashOffsetX_, top = flashSprite->y - flashOffsetY_;
    double gx = left + zoom_ * (sx - viewMarginX);
    double gy = top + zoom_ * (sy - viewMarginY);
    if (angle != 0) {
        double rad = angle * std::numbers::pi / 180.0;
        double cs = std::cos(rad), sn = std::sin(rad);
        double dx = gx - flashSprite->x, dy = gy - flashSprite->y;
        gx = flashSprite->x + dx * cs - dy * sn;
        gy = flashSprite->y + dx * sn + dy * cs;
    }
    double s = FlxG::game ? FlxG::game->scale() : 1.0;
    wx = (FlxG::game ? FlxG::game->offsetX() : 0.0) + gx * s;
    wy = (FlxG::game ? FlxG::game->offsetY() : 0.0) + gy * s;
}

// Undoes screenToWindow() in reverse order: window shift and scale, then the turn with the angle
// negated, then the zoom. For an unturned camera at 0, 1280 wide, margin 320, zoom 2, game scale
// 1.5 and no offset, wx 960 becomes gx 640 and then 640 / 2 + 320 = 640.
void FlxCamera::windowToScreen(double wx, double wy, double& sx, double& sy) const {
    double s = FlxG::game ? FlxG::game->scale() : 1.0;
    double gx = (wx - (FlxG::game ? FlxG::game->offsetX() : 0.0)) / s;
    double gy = (wy - (FlxG::game ? FlxG::game->offsetY() : 0.0)) / s;
    if (angle != 0) {
        double rad = -angle * std::numbers::pi / 180.0;
        double cs = std::cos(rad), sn = std::sin(rad);
        double dx = gx - flashSprite->x, dy = gy - flashSprite->y;
        gx = flashSprite->x + dx * cs - dy * sn;
        gy = flashSprite->y + dx * sn + dy * cs;
    }
    double left = flashSprite->x - flashOffsetX_, top = flashSprite->y - flashOffsetY_;
    sx = (gx - left) / zoom_ + viewMarginX;
    sy = (gy - top) / zoom_ + viewMarginY;
}

void FlxCamera::invalidateCachedRendering() {
    if (flashSprite) flashSprite->invalidateCachedRendering();
}

// ---- update -----------------------------------------------------------------

void FlxCamera::update(float elapsed) {
    // The order matters: following may push the scroll out of bounds, so the clamp comes after it,
    // and shake adds to flashSprite, so the position is reset just before it or the offsets would
    // pile up.
    if (target) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    updateFlashSpritePosition();
    updateShake(elapsed);
}

void FlxCamera::updateScrollTarget() {
    // Without a dead zone the target's midpoint, plus targetOffset, is put in the centre of the
    // view.
    if (!deadzone) {
        auto mid = target->getMidpoint();
        mid->addPoint(*targetOffset);
        _scrollTarget->set(mid->x - width * 0.5, mid->y - height * 0.5);
        mid->put();
    } else {
        double targetX = target->x + targetOffset->x;
        double targetY = target->y + targetOffset->y;
        if (style == FlxCameraFollowStyle::SCREEN_BY_SCREEN) {
            // Pages by whole views: the target must have left the visible area entirely on the
            // left or top, but only its origin has to pass the right or bottom edge. deadzone is
            // not read here; it only has to be non-null to reach this branch.
            double viewL = scroll->x + viewMarginX, viewR = scroll->x + width - viewMarginX;
            double viewT = scroll->y + viewMarginY, viewB = scroll->y + height - viewMarginY;
            if (targetX >= viewR)
                _scrollTarget->x += viewWidth();
            else if (targetX + target->width < viewL)
                _scrollTarget->x -= viewWidth();
            if (targetY >= viewB)
                _scrollTarget->y += viewHeight();
            else if (targetY + target->height < viewT)
                _scrollTarget->y -= viewHeight();
            bindScrollPos(*_scrollTarget);
        } else {
            // Moves the scroll target only as far as needed to keep the target inside the dead
            // zone. With deadzone x 560 and width 160, a target at 1000 that is 20 wide allows 300
            // to 440, so a scroll target of 0 becomes 300. If the target is larger than the zone,
            // the later right or bottom test wins.
            double edge = targetX - deadzone->x;
            if (_scrollTarget->x > edge) _scrollTarget->x = edge;
            edge = targetX + target->width - deadzone->x - deadzone->width;
            if (_scrollTarget->x < edge) _scrollTarget->x = edge;
            edge = targetY - deadzone->y;
            if (_scrollTarget->y > edge) _scrollTarget->y = edge;
            edge = targetY + target->height - deadzone->y - deadzone->height;
            if (_scrollTarget->y < edge) _scrollTarget->y = edge;
        }
        if (dynamic_cast<FlxSprite*>(target.get())) {
            // Lead applies to sprites only. The first call after follow() records the present
            // position, so it adds no lead; after that a move of 10 with followLead 0.5 shifts the
            // scroll target by 5 further.
            if (!_lastTargetPosition) _lastTargetPosition = core::make<FlxPoint>(target->x, target->y);
            _scrollTarget->x += (target->x - _lastTargetPosition->x) * followLead->x;
            _scrollTarget->y += (target->y - _lastTargetPosition->y) * followLead->y;
            _lastTargetPosition->set(target->x, target->y);
        }
    }
}

void FlxCamera::updateFollow() {
    updateScrollTarget();
    const double rate = std::max(1, FlxG::updateFramerate());
    // At the upper limit of followLerp the scroll jumps to its target; below it, each update
    // covers followLerp * rate / 60 of the remaining distance. At rate 120 a followLerp of 0.25
    // covers half.
    if (followLerp >= 60.0 / rate) {
        scroll->copyFrom(*_scrollTarget);
    } else {
        scroll->x += (_scrollTarget->x - scroll->x) * followLerp * rate / 60.0;
        scroll->y += (_scrollTarget->y - scroll->y) * followLerp * rate / 60.0;
    }
}

void FlxCamera::updateScroll() { bindScrollPos(*scroll); }

void FlxCamera::bindScrollPos(FlxPoint& pos) {
    // Shifts the bounds outwards by the part of the camera area that zoom hides, so a zoomed-in
    // view can still reach the edge: lower bound 0, width 1280 and zoom 2 give -320. The upper
    // bound is applied last, so it wins when the range is narrower than the view.
    auto widen = [&](double bound, int size, double dir) { return bound + dir * (zoom_ - 1) * size / (2 * zoom_); };
    if (minScrollX) pos.x = std::max(pos.x, widen(*minScrollX, width, -1));
    if (maxScrollX) pos.x = std::min(pos.x, widen(*maxScrollX, width, 1) - width);
    if (minScrollY) pos.y = std::max(pos.y, widen(*minScrollY, height, -1));
    if (maxScrollY) pos.y = std::min(pos.y, widen(*maxScrollY, height, 1) - height);
}

void FlxCamera::updateFlash(float elapsed) {
    if (fxFlashAlpha_ <= 0) return;
    fxFlashAlpha_ -= elapsed / fxFlashDuration_;
    if (fxFlashAlpha_ <= 0) {
        fxFlashAlpha_ = 0;
        if (fxFlashComplete_) {
            // Moved out and cleared before the call, so the callback may start a new flash with
            // its own callback without this one wiping it. updateFade() and updateShake() do the
            // same.
            Callback done = std::move(fxFlashComplete_);
            fxFlashComplete_ = nullptr;
            done();
        }
    }
}

void FlxCamera::updateFade(float elapsed) {
    // The duration doubles as the running flag: non-zero while a fade is under way, set to 0 on
    // completion. A finished fade-out keeps alpha at 1, so the colour goes on covering the view
    // until another fade or stopFade().
    if (fxFadeDuration_ == 0) return;
    if (fxFadeIn_) {
        fxFadeAlpha_ -= elapsed / fxFadeDuration_;
        if (fxFadeAlpha_ > 0) return;
        fxFadeAlpha_ = 0;
    } else {
        fxFadeAlpha_ += elapsed / fxFadeDuration_;
        if (fxFadeAlpha_ < 1) return;
        fxFadeAlpha_ = 1;
    }
    fxFadeDuration_ = 0;
    if (fxFadeComplete_) {
        Callback done = std::move(fxFadeComplete_);
        fxFadeComplete_ = nullptr;
        done();
    }
}

void FlxCamera::updateShake(float elapsed) {
    // Offsets start from 0 on each update; they are not accumulated. An intensity of 0.05 on a
    // 1280 wide camera gives up to 64 either way, multiplied by the zoom.
    shakeX_ = shakeY_ = 0;
    if (fxShakeDuration_ <= 0) return;
    fxShakeDuration_ -= elapsed;
    if (fxShakeDuration_ <= 0) {
        fxShakeDuration_ = 0;
        if (fxShakeComplete_) {
            Callback done = std::move(fxShakeComplete_);
            fxShakeComplete_ = nullptr;
            done();
        }
        return;
    }
    if (util::hasX(fxShakeAxes_)) {
        double range = fxShakeIntensity_ * width;
        shakeX_ = shakeRandom(-range, range) * zoom_;
        flashSprite->x += shakeX_;
    }
    if (util::hasY(fxShakeAxes_)) {
        double range = fxShakeIntensity_ * height;
        shakeY_ = shakeRandom(-range, range) * zoom_;
        flashSprite->y += shakeY_;
    }
}

// flashSprite stands at the camera's centre, hence half the size is added to x and y; setting it
// here also removes any shake offset.
void FlxCamera::updateFlashSpritePosition() {
    flashOffsetX_ = width * initialZoom * 0.5;
    flashOffsetY_ = height * initialZoom * 0.5;
    if (!flashSprite) return;
    flashSprite->x = x + flashOffsetX_;
    flashSprite->y = y + flashOffsetY_;
}

double FlxCamera::set_followLerp(double value) {
    followLerp = std::clamp(value, 0.0, 60.0 / std::max(1, FlxG::updateFramerate()));
    return followLerp;
}

void FlxCamera::follow(const core::Ref<FlxObject>& newTarget, FlxCameraFollowStyle newStyle, double lerp) {
    style = newStyle;
    target = newTarget;
    set_followLerp(lerp < 0 ? 60.0 / std::max(1, FlxG::updateFramerate()) : lerp);
    // Forgotten so that the jump from the old target to the new one is not taken for movement and
    // turned into lead.
    _lastTargetPosition = nullptr;
    deadzone = nullptr;
    double helper, w = 0, h = 0;
    switch (style) {
    case FlxCameraFollowStyle::LOCKON:
        if (target) {
            w = target->width;
            h = target->height;
        }
        // The zone is as large as the target, so both edge tests give the same scroll and the
        // target is held in place. A 100 by 100 target in a 1280 by 720 camera gets (590, 285,
        // 100, 100), a quarter of its height above centre.
        deadzone = core::make<FlxRect>((width - w) / 2, (height - h) / 2 - h * 0.25, w, h);
        break;
    case FlxCameraFollowStyle::PLATFORMER:
        w = width / 8.0;
        h = height / 3.0;
        // At 1280 by 720 this is 160 by 240 at (560, 180), so the target can move a little before
        // the camera does.
        deadzone = core::make<FlxRect>((width - w) / 2, (height - h) / 2 - h * 0.25, w, h);
        break;
    case FlxCameraFollowStyle::TOPDOWN:
        helper = std::max(width, height) / 4.0;
        deadzone = core::make<FlxRect>((width - helper) / 2, (height - helper) / 2, helper, helper);
        break;
    case FlxCameraFollowStyle::TOPDOWN_TIGHT:
        helper = std::max(width, height) / 8.0;
        deadzone = core::make<FlxRect>((width - helper) / 2, (height - helper) / 2, helper, helper);
        break;
    case FlxCameraFollowStyle::SCREEN_BY_SCREEN:
        deadzone = core::make<FlxRect>(0, 0, width, height);
        break;
    case FlxCameraFollowStyle::NO_DEAD_ZONE: break;
    }
}

void FlxCamera::snapToTarget() {
    // Refreshes _scrollTarget first; the copy then skips any smoothing. Without a target,
    // _scrollTarget is copied as it stands. The scroll bounds are applied at the next update.
    if (target) updateFollow();
    scroll->copyFrom(*_scrollTarget);
}

void FlxCamera::focusOn(double px, double py) { scroll->set(px - width * 0.5, py - height * 0.5); }

void FlxCamera::flash(FlxColor color, double duration, Callback onComplete, bool force) {
    if (!force && fxFlashAlpha_ > 0) return;
    fxFlashColor_ = color;
    // Avoids a division by zero in updateFlash() and lets an instant flash end, callback included,
    // at the next update that has time in it.
    fxFlashDuration_ = duration <= 0 ? 0.000001 : duration;
    fxFlashComplete_ = std::move(onComplete);
    fxFlashAlpha_ = 1;
}

void FlxCamera::fade(FlxColor color, double duration, bool fadeIn, Callback onComplete, bool force) {
    if (fxFadeDuration_ > 0 && !force) return;
    fxFadeColor_ = color;
    fxFadeDuration_ = duration <= 0 ? 0.000001 : duration;
    fxFadeIn_ = fadeIn;
    fxFadeComplete_ = std::move(onComplete);
    fxFadeAlpha_ = fadeIn ? 0.999999 : 0.000001;
}

void FlxCamera::shake(double intensity, double duration, Callback onComplete, bool force, util::FlxAxes axes) {
    if (!force && fxShakeDuration_ > 0) return;
    fxShakeIntensity_ = intensity;
    fxShakeDuration_ = duration;
    fxShakeComplete_ = std::move(onComplete);
    fxShakeAxes_ = axes;
}

void FlxCamera::stopFlash() {
    // Stopping discards the callback without calling it; only an effect that runs to its end calls
    // it.
    fxFlashAlpha_ = 0;
    fxFlashComplete_ = nullptr;
}

void FlxCamera::stopFade() {
    fxFadeAlpha_ = 0;
    fxFadeDuration_ = 0;
    fxFadeComplete_ = nullptr;
}

void FlxCamera::stopShake() {
    fxShakeDuration_ = 0;
    fxShakeComplete_ = nullptr;
    shakeX_ = shakeY_ = 0;
    // Takes the current shake offset off at once instead of at the next update.
    updateFlashSpritePosition();
}

void FlxCamera::stopFX() {
    stopFlash();
    stopFade();
    stopShake();
}

// ---- drawing ----------------------------------------------------------------

void FlxCamera::clearDrawStack() {
    // clear() keeps the vectors' storage for the next frame. The mapping must be fresh before
    // collecting_ opens, since quads are converted as they arrive.
    quads_.clear();
    valuedQuads_.clear();
    quadValues_.clear();
    updateWindowMapping();
    collecting_ = true;
}

void FlxCamera::pushQuad(platform::Quad& q) {
    // Only between the game's lock and render: a camera no longer in the list
    // (still named by some object) must not pile up quads nobody draws.
    if (!collecting_) return;
    quads_.push_back(q);
    toWindow(quads_.back());
}

void FlxCamera::submitQuads(platform::Renderer& renderer) const {
    // Runs of quads without per-quad values go in whole; each valued one with its values.
    const std::span<const platform::Quad> all(quads_);
    std::size_t from = 0;
    for (std::size_t k = 0; k < valuedQuads_.size(); ++k) {
        const std::size_t at = valuedQuads_[k];
        // Submission order is paint order. With ten quads and a valued one at index 3, this sends
        // 0 to 2, then 3 alone, then 4 to 9; two valued neighbours give an empty run between them.
        renderer.submit(all.subspan(from, at - from));
        platform::Quad q = quads_[at];
        // Set on a copy at submission, because quadValues_ may have moved while it grew. Entry k
        // belongs to valuedQuads_[k], so the two must be filled together.
        q.shaderValues = &quadValues_[k * platform::kMaxQuadShaderValues];
        renderer.submit(q);
        from = at + 1;
    }
    renderer.submit(all.subspan(from));
}

void FlxCamera::toWindow(platform::Quad& q) const {
    toWindow(q.v, q.v);
    q.alpha *= static_cast<float>(alpha);
}

void FlxCamera::toWindow(const platform::QuadVertex (&in)[4], platform::QuadVertex (&out)[4]) const {
    // Screen space to window pixels: zoom about the view, turn about the centre. Unturned, that is
    // one scale and one shift per axis.
    const double left = flashSprite->x - flashOffsetX_, top = flashSprite->y - flashOffsetY_;
    const double cx = flashSprite->x, cy = flashSprite->y;
    if (angle == 0) {
        // In floats, as the corners are: the error stays far below a thousandth of a pixel.
        const float scale = static_cast<float>(zoom_ * winScale_);
        const float dx = static_cast<float>(winX_ + (left - zoom_ * viewMarginX) * winScale_);
        const float dy = static_cast<float>(winY_ + (top - zoom_ * viewMarginY) * winScale_);
        // Field by field: the corners were just written that way, and reading one back whole
        // would wait for the writes to land.
        for (int i = 0; i < 4; ++i) {
            const float x = in[i].x, y = in[i].y, u = in[i].u, v = in[i].v;
            out[i].x = dx + x * scale;
            out[i].y = dy + y * scale;
            out[i].u = u;
            out[i].v = v;
        }
        return;
    }
    for (int i = 0; i < 4; ++i) {
        double gx = left + zoom_ * (in[i].x - viewMarginX);
        double gy = top + zoom_ * (in[i].y - viewMarginY);
        double dx = gx - cx, dy = gy - cy;
        gx = cx + dx * cosA_ - dy * sinA_;
        gy = cy + dx * sinA_ + dy * cosA_;
        out[i].x = static_cast<float>(winX_ + gx * winScale_);
        out[i].y = static_cast<float>(winY_ + gy * winScale_);
        out[i].u = in[i].u;
        out[i].v = in[i].v;
    }
}

void FlxCamera::drawPixels(const platform::Texture* texture, const platform::QuadVertex (&corners)[4],
                           const openfl::geom::ColorTransform* ct, openfl::display::BlendMode blend, bool smoothing,
                           platform::ShaderProgram* shader) {
    if (!collecting_) return;
    // Built in place: sprites draw thousands of these a frame.
    platform::Quad& q = quads_.emplace_back();
    q.texture = texture;
    toWindow(corners, q.v);
    if (ct) {
        q.colorMultiplier[0] = static_cast<float>(ct->redMultiplier);
        q.colorMultiplier[1] = static_cast<float>(ct->greenMultiplier);
        q.colorMultiplier[2] = static_cast<float>(ct->blueMultiplier);
        q.colorMultiplier[3] = 1.0f;
        q.alpha = static_cast<float>(ct->alphaMultiplier);
        q.colorOffset[0] = static_cast<float>(ct->redOffset / 255.0);
        q.colorOffset[1] = static_cast<float>(ct->greenOffset / 255.0);
        q.colorOffset[2] = static_cast<float>(ct->blueOffset / 255.0);
        q.colorOffset[3] = static_cast<float>(ct->alphaOffset / 255.0);
    }
    q.blend = blend;
    q.smoothing = smoothing || antialiasing;
    q.shader = shader;
    // A shared shader's per-quad values as they are now, not when the frame is rendered.
    if (shader && !shader->quadSlots().empty()) {
        // An index rather than a pointer, since quads_ may reallocate as it grows. Its values
        // occupy one fixed-size block, zero-filled first, so that submitQuads() can find block k
        // by multiplication.
        valuedQuads_.push_back(static_cast<std::uint32_t>(quads_.size() - 1));
        const std::size_t at = quadValues_.size();
        quadValues_.resize(at + platform::kMaxQuadShaderValues, 0.0f);
        shader->copyQuadValues(&quadValues_[at]);
    }
    // Last, because a colour transform assigns alpha: a multiplier of 0.5 on a camera at 0.5 gives
    // 0.25.
    q.alpha *= static_cast<float>(alpha);
}

// Maps the w by h rectangle through the matrix and hands it on. The position and texture tables
// must list the corners in the same order, here clockwise from the top left. With a = 2, c = 0, tx
// = 5 and w = 10 the right edge lands at 25.
void FlxCamera::drawPixels(const platform::Texture* texture, float u0, float v0, float u1, float v1, double w,
                           double h, double a, double b, double c, double d, double tx, double ty,
                           const openfl::geom::ColorTransform* ct, openfl::display::BlendMode blend, bool smoothing,
                           platform::ShaderProgram* shader) {
    platform::QuadVertex corners[4];
    const double px[4] = {0, w, w, 0};
    const double py[4] = {0, 0, h, h};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        corners[i].x = static_cast<float>(a * px[i] + c * py[i] + tx);
        corners[i].y = static_cast<float>(b * px[i] + d * py[i] + ty);
        corners[i].u = us[i];
        corners[i].v = vs[i];
    }
    drawPixels(texture, corners, ct, blend, smoothing, shader);
}

void FlxCamera::fill(FlxColor color, bool blendAlpha, double fxAlpha) {
    if (fxAlpha <= 0) return;
    platform::Quad q;
    // A little past the view on every side, so a turned camera has no gaps.
    double margin = angle != 0 ? std::max(width, height) : 0;
    // In screen space, starting at the margins, because pushQuad() applies the zoom. Turned, a
    // 1280 by 720 camera gets 1280 extra on each side.
    q.setRect(static_cast<float>(viewMarginX - margin), static_cast<float>(viewMarginY - margin),
              static_cast<float>(viewWidth() + 2 * margin), static_cast<float>(viewHeight() + 2 * margin));
    q.colorMultiplier[0] = static_cast<float>(color.redFloat());
    q.colorMultiplier[1] = static_cast<float>(color.greenFloat());
    q.colorMultiplier[2] = static_cast<float>(color.blueFloat());
    q.alpha = static_cast<float>(std::min(1.0, fxAlpha));
    // Without blending the fill replaces what is below (within this camera).
    if (!blendAlpha) q.alpha = 1.0f;
    pushQuad(q);
}

void FlxCamera::drawFX() {
    if (fxFlashAlpha_ > 0) {
        int a = fxFlashColor_.alpha();
        // A colour given without alpha counts as opaque. Otherwise its alpha scales the effect:
        // 128 halfway through a flash gives 128 * 0.5 / 255, about 0.25.
        fill(fxFlashColor_, true, (a <= 0 ? 255 : a) * fxFlashAlpha_ / 255.0);
    }
    if (fxFadeAlpha_ > 0) {
        int a = fxFadeColor_.alpha();
        fill(fxFadeColor_, true, (a <= 0 ? 255 : a) * fxFadeAlpha_ / 255.0);
    }
}

void FlxCamera::render(platform::Renderer& renderer) {
    renderedQuads_ = 0;
    if (!visible || !exists) {
        // A hidden camera still has to close collection, or it would go on taking quads after
        // render().
        collecting_ = false;
        return;
    }
    // Must precede the closing of collection, as the effects go through pushQuad(); being last on
    // the stack, they cover what was drawn.
    drawFX();
    collecting_ = false;
    double wx, wy, ww, wh;
    windowRect(wx, wy, ww, wh);
    const int ix = static_cast<int>(std::lround(wx)), iy = static_cast<int>(std::lround(wy));
    const int iw = std::max(1, static_cast<int>(std::lround(ww))), ih = std::max(1, static_cast<int>(std::lround(wh)));

    // The background goes under everything the state drew.
    platform::Quad bg;
    bool hasBg = bgColor.alpha() > 0;
    if (hasBg) {
        bg.setRect(static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(ww), static_cast<float>(wh));
        bg.colorMultiplier[0] = static_cast<float>(bgColor.redFloat());
        bg.colorMultiplier[1] = static_cast<float>(bgColor.greenFloat());
        bg.colorMultiplier[2] = static_cast<float>(bgColor.blueFloat());
        bg.alpha = static_cast<float>(bgColor.alphaFloat() * alpha);
    }

    std::vector<platform::ShaderProgram*>& passes = passes_;
    // Kept as a member so its storage is reused between frames. Filters without a shader or a
    // program are skipped; if none is left the camera draws straight to the window.
    passes.clear();
    if (filtersEnabled)
        for (const auto& f : filters)
            if (f && f->shader && f->shader->program()) passes.push_back(f->shader->program());

    if (passes.empty()) {
        renderer.setViewport(ix, iy, iw, ih);
        renderer.setView(static_cast<float>(ix), static_cast<float>(iy), static_cast<float>(iw),
                         static_cast<float>(ih));
        // An opaque background is a clear of the camera's own rectangle (the viewport's scissor
        // bounds it): the same pixels as the quad, without shading and blending the whole view.
        if (hasBg && bg.alpha >= 1.0f)
            renderer.clear(bg.colorMultiplier[0], bg.colorMultiplier[1], bg.colorMultiplier[2], 1.0f);
        else if (hasBg)
            renderer.submit(bg);
        submitQuads(renderer);
        renderedQuads_ = static_cast<int>(quads_.size());
        return;
    }

    // Filters: draw into a target the size of the camera, then through each
    // filter in turn; the last pass lands in the window.
    auto ensure = [&](std::shared_ptr<platform::RenderTarget>& t) {
        if (!t)
            t = platform::RenderTarget::create(iw, ih);
        else if (t->width() != iw || t->height() != ih)
            t->resize(iw, ih);
    };
    ensure(targetA_);
    renderer.beginTarget(*targetA_);
    // The target may still hold an earlier frame, so it is emptied first. The view starts at the
    // camera's window position, because the quads are already in window pixels.
    renderer.clear(0u);
    renderer.setView(static_cast<float>(ix), static_cast<float>(iy), static_cast<float>(iw), static_cast<float>(ih));
    if (hasBg) renderer.submit(bg);
    submitQuads(renderer);
    renderer.endTarget();
    renderedQuads_ = static_cast<int>(quads_.size());

    platform::RenderTarget* src = targetA_.get();
    for (std::size_t i = 0; i < passes.size(); ++i) {
        bool last = i + 1 == passes.size();
        platform::RenderTarget* dst = nullptr;
        if (!last) {
            // The two targets swap roles so that a pass never reads the one it writes: with three
            // filters the picture goes A to B, B to A, then A to the window. A single filter does
            // not need targetB_.
            auto& other = src == targetA_.get() ? targetB_ : targetA_;
            ensure(other);
            dst = other.get();
            renderer.beginTarget(*dst);
            renderer.clear(0u);
        } else {
            renderer.setViewport(ix, iy, iw, ih);
            renderer.setView(static_cast<float>(ix), static_cast<float>(iy), static_cast<float>(iw),
                             static_cast<float>(ih));
        }
        platform::Quad q = last ? platform::Quad::rect(src->texture().get(), static_cast<float>(ix),
                                                       static_cast<float>(iy), static_cast<float>(iw),
                                                       static_cast<float>(ih))
                                : platform::Quad::rect(src->texture().get(), 0, 0, static_cast<float>(iw),
                                                       static_cast<float>(ih));
        q.shader = passes[i];
        q.smoothing = true;
        renderer.submit(q);
        if (!last) {
            renderer.endTarget();
            src = dst;
        }
    }
}

void FlxCamera::destroy() {
    target = nullptr;
    fxFlashComplete_ = nullptr;
    fxFadeComplete_ = nullptr;
    fxShakeComplete_ = nullptr;
    quads_.clear();
    valuedQuads_.clear();
    quadValues_.clear();
    filters.clear();
    targetA_.reset();
    targetB_.reset();
    FlxBasic::destroy();
}

} // namespace flixel

using flixel::FlxCamera;
using flixel::FlxCameraFollowStyle;
using flixel::FlxObject;
using flixel::util::FlxColor;

REFLECT_ENUM(FlxCameraFollowStyle, "flixel.FlxCameraFollowStyle")
    .value("LOCKON", FlxCameraFollowStyle::LOCKON)
    .value("PLATFORMER", FlxCameraFollowStyle::PLATFORMER)
    .value("TOPDOWN", FlxCameraFollowStyle::TOPDOWN)
    .value("TOPDOWN_TIGHT", FlxCameraFollowStyle::TOPDOWN_TIGHT)
    .value("SCREEN_BY_SCREEN", FlxCameraFollowStyle::SCREEN_BY_SCREEN)
    .value("NO_DEAD_ZONE", FlxCameraFollowStyle::NO_DEAD_ZONE);

namespace {
// A script callback that may be null.
FlxCamera::Callback callbackOf(const core::Value& fn) {
    // The effect updates test for an empty callback before calling it. The closure holds its own
    // copy of the value for as long as the effect is pending.
    if (!fn.isFunction()) return nullptr;
    return [fn]() { fn.call({}); };
}
double numberOr(const core::Value& v, double fallback) { return v.isNumber() ? v.asFloat() : fallback; }
} // namespace

// Width, height, zoom and followLerp go through their setters, which keep margins and limits
// right. x and y are plain fields, so a change shows once update() has repositioned flashSprite.
REFLECT(FlxCamera, "flixel.FlxCamera", flixel::FlxBasic)
    .ctor<double, double, int, int, double>(0)
    .field("x", &FlxCamera::x)
    .field("y", &FlxCamera::y)
    .property("width", [](FlxCamera& c) { return c.width; }, [](FlxCamera& c, int w) { c.setSize(w, c.height); })
    .property("height", [](FlxCamera& c) { return c.height; }, [](FlxCamera& c, int h) { c.setSize(c.width, h); })
    .property("zoom", &FlxCamera::zoom, &FlxCamera::setZoom)
    .field("initialZoom", &FlxCamera::initialZoom, core::ReadOnly)
    .field("scroll", &FlxCamera::scroll, core::ReadOnly)
    .field("angle", &FlxCamera::angle)
    .field("alpha", &FlxCamera::alpha)
    .field("bgColor", &FlxCamera::bgColor)
    .field("antialiasing", &FlxCamera::antialiasing)
    .field("target", &FlxCamera::target)
    .field("targetOffset", &FlxCamera::targetOffset, core::ReadOnly)
    .field("deadzone", &FlxCamera::deadzone)
    .field("style", &FlxCamera::style)
    .field("followLead", &FlxCamera::followLead, core::ReadOnly)
    .property("followLerp", [](FlxCamera& c) { return c.followLerp; },
              [](FlxCamera& c, double v) { c.set_followLerp(v); })
    .field("viewMarginX", &FlxCamera::viewMarginX, core::ReadOnly)
    .field("viewMarginY", &FlxCamera::viewMarginY, core::ReadOnly)
    .field("filtersEnabled", &FlxCamera::filtersEnabled)
    .field("filters", &FlxCamera::filters)
    .method("setFilters", [](FlxCamera& c, const std::vector<core::Ref<openfl::filters::ShaderFilter>>& f) {
        c.filters = f;
    })
    .field("flashSprite", &FlxCamera::flashSprite, core::ReadOnly)
    .method("follow", [](FlxCamera& c, const core::Ref<FlxObject>& t, const core::Value& style, const core::Value& lerp) {
        // A null style means LOCKON, and a lerp that is not a number becomes -1, which follow()
        // takes as no smoothing.
        FlxCameraFollowStyle s = style.isNull() ? FlxCameraFollowStyle::LOCKON
                                                : core::Convert<FlxCameraFollowStyle>::from(style);
        c.follow(t, s, numberOr(lerp, -1));
    })
    .method("snapToTarget", &FlxCamera::snapToTarget)
    .method("focusOn", [](FlxCamera& c, const core::Ref<flixel::math::FlxPoint>& p) {
        if (p) c.focusOn(p->x, p->y);
    })
    .method("flash", [](FlxCamera& c, const core::Value& color, const core::Value& duration, const core::Value& done,
                        bool force) {
        c.flash(color.isNull() ? FlxColor::WHITE : core::Convert<FlxColor>::from(color), numberOr(duration, 1),
                callbackOf(done), force);
    })
    .method("fade", [](FlxCamera& c, const core::Value& color, const core::Value& duration, bool fadeIn,
                       const core::Value& done, bool force) {
        c.fade(color.isNull() ? FlxColor::BLACK : core::Convert<FlxColor>::from(color), numberOr(duration, 1),
               fadeIn, callbackOf(done), force);
    })
    .method("shake", [](FlxCamera& c, const core::Value& intensity, const core::Value& duration,
                        const core::Value& done, const core::Value& force, const core::Value& axes) {
        // Unlike flash and fade, force counts as true when null, so a script's new shake replaces
        // a running one unless it passes false.
        c.shake(numberOr(intensity, 0.05), numberOr(duration, 0.5), callbackOf(done),
                force.isNull() || force.asBool(),
                axes.isNull() ? flixel::util::FlxAxes::XY : core::Convert<flixel::util::FlxAxes>::from(axes));
    })
    .method("stopFX", &FlxCamera::stopFX)
    .method("setPosition", &FlxCamera::setPosition)
    .method("setSize", &FlxCamera::setSize)
    .method("setScrollBoundsRect", &FlxCamera::setScrollBoundsRect)
    .method("invalidateCachedRendering", &FlxCamera::invalidateCachedRendering)
    .staticField("defaultZoom", &FlxCamera::defaultZoom);
