/*
 * Moves the camera towards its target by a share of the remaining distance, then calls the
 * remaining per-frame camera steps itself. The follow step runs first, so updateScroll() works on
 * the scroll position it has just set.
 */
#include "backend/QuarvCamera.hpp"

#include "flixel/FlxObject.hpp"
#include "flixel/FlxSprite.hpp"

#include "core/Reflect.hpp"

namespace backend {

QuarvCamera::QuarvCamera(double x, double y, int width, int height, double zoom)
    : flixel::FlxCamera(x, y, width, height, zoom) {}

void QuarvCamera::update(float elapsed) {
    if (target) updateFollowDelta(elapsed);
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    updateFlashSpritePosition();
    updateShake(elapsed);
}

double QuarvCamera::set_followLerp(double value) {
    followLerp = value;
    return value;
}

void QuarvCamera::updateFollowDelta(double elapsed) {
    if (!target) return;
    updateScrollTarget();
    // The share is followLerp per 1/60 s: at 0.04, a frame of 1/60 s gives 0.04 and one of 1/30 s
    // gives 0.08. From 1 up the scroll is set to the goal, as a larger share would overshoot.
    const double mult = followLerp / (1.0 / 60.0) * elapsed;
    if (mult >= 1) {
        scroll->x = _scrollTarget->x;
        scroll->y = _scrollTarget->y;
    } else {
        scroll->x += (_scrollTarget->x - scroll->x) * mult;
        scroll->y += (_scrollTarget->y - scroll->y) * mult;
    }
}

} // namespace backend

using backend::QuarvCamera;

REFLECT(QuarvCamera, "backend.QuarvCamera", flixel::FlxCamera)
    .ctor<double, double, int, int, double>(0)
    .method("updateFollowDelta", [](QuarvCamera& c, core::Value elapsed) {
        c.updateFollowDelta(elapsed.isNull() ? 0.0 : elapsed.toFloat());
    })
    .method("set_followLerp", &QuarvCamera::set_followLerp);
