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
    if (!deadzone) {
        auto mid = target->getMidpoint();
        mid->addPoint(*targetOffset);
        _scrollTarget->set(mid->x - width * 0.5, mid->y - height * 0.5);
        mid->put();
    } else {
        const double targetX = target->x + targetOffset->x;
        const double targetY = target->y + targetOffset->y;
        if (style == flixel::FlxCameraFollowStyle::SCREEN_BY_SCREEN) {
            const double viewLeft = scroll->x + viewMarginX, viewRight = scroll->x + width - viewMarginX;
            const double viewTop = scroll->y + viewMarginY, viewBottom = scroll->y + height - viewMarginY;
            const double viewW = width - 2 * viewMarginX, viewH = height - 2 * viewMarginY;
            if (targetX >= viewRight)
                _scrollTarget->x += viewW;
            else if (targetX + target->width < viewLeft)
                _scrollTarget->x -= viewW;
            if (targetY >= viewBottom)
                _scrollTarget->y += viewH;
            else if (targetY + target->height < viewTop)
                _scrollTarget->y -= viewH;
            bindScrollPos(*_scrollTarget);
        } else {
            double edge = targetX - deadzone->x;
            if (_scrollTarget->x > edge) _scrollTarget->x = edge;
            edge = targetX + target->width - deadzone->x - deadzone->width;
            if (_scrollTarget->x < edge) _scrollTarget->x = edge;
            edge = targetY - deadzone->y;
            if (_scrollTarget->y > edge) _scrollTarget->y = edge;
            edge = targetY + target->height - deadzone->y - deadzone->height;
            if (_scrollTarget->y < edge) _scrollTarget->y = edge;
        }
        if (dynamic_cast<flixel::FlxSprite*>(target.get())) {
            if (!_lastTargetPosition) _lastTargetPosition = core::make<FlxPoint>(target->x, target->y);
            _scrollTarget->x += (target->x - _lastTargetPosition->x) * followLead->x;
            _scrollTarget->y += (target->y - _lastTargetPosition->y) * followLead->y;
            _lastTargetPosition->x = target->x;
            _lastTargetPosition->y = target->y;
        }
    }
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
