/*
 * Covers or uncovers the screen with a black sprite and a gradient that travel down it together.
 * The constructor sizes both and starts a tween on the gradient alone; each update then places the
 * black against the gradient's opaque edge. A fade-in closes itself when its tween ends, while a
 * fade-out runs the static finishCallback, which destroy also runs if leTween is still set. The
 * static nextCamera has to be set before construction, which uses it once and clears it.
 */
#include "backend/CustomFadeTransition.hpp"

#include "flixel/FlxCamera.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxSprite.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxGradient.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <cmath>

namespace backend {

using flixel::FlxG;
using flixel::FlxSprite;
using flixel::util::FlxColor;

std::function<void()> CustomFadeTransition::finishCallback;
core::Ref<flixel::FlxCamera> CustomFadeTransition::nextCamera;

CustomFadeTransition::CustomFadeTransition(double duration, bool transIn) : isTransIn(transIn) {
    double cameraZoom = FlxG::camera ? FlxG::camera->zoom() : 1.0;
    // A zoom that is not a number would give sprites of no defined size.
    if (std::isnan(cameraZoom)) cameraZoom = 1.0;
    // Zooming out shows more than the screen, so the sprites grow by 1/zoom: at 0.5 a 1280-wide
    // game gets 2560. Zooms above 1 keep the screen size, and the 0.05 floor avoids dividing by
    // zero.
    const double zoom = std::min(std::max(cameraZoom, 0.05), 1.0);
    const int width = static_cast<int>(FlxG::width / zoom);
    const int height = static_cast<int>(FlxG::height / zoom);

    std::vector<FlxColor> colors = transIn ? std::vector<FlxColor>{FlxColor(0x00000000u), FlxColor(0xFF000000u)}
                                           : std::vector<FlxColor>{FlxColor(0xFF000000u), FlxColor(0x00000000u)};
    transGradient = flixel::util::FlxGradient::createGradientFlxSprite(1, height, colors, 1, 90, true);
    transGradient->scale->x = width;
    transGradient->updateHitbox();
    transGradient->scrollFactor->set(0, 0);
    add(transGradient);

    transBlack = core::make<FlxSprite>();
    transBlack->makeGraphic(1, height + 400, FlxColor(0xFF000000u));
    transBlack->scale->x = width;
    transBlack->updateHitbox();
    transBlack->scrollFactor->set(0, 0);
    add(transBlack);

    // Centres the wider sprites: 2560 over a 1280 screen moves them 640 left.
    transGradient->x -= (width - FlxG::width) * 0.5;
    transBlack->x = transGradient->x;

    flixel::tweens::TweenOptions options;
    options.ease = &flixel::tweens::FlxEase::linear;
    core::WeakRef<CustomFadeTransition> self(this);
    if (transIn) {
        // With height 720 the gradient starts at -1120, so attachBlack puts the 1120-tall black at
        // -400 and its bottom edge at 720, covering the screen from the start.
        transGradient->y = transBlack->y - transBlack->height;
        // This tween is not kept for destroy to cancel, so it holds only a weak reference and does
        // nothing once the substate is gone.
        options.onComplete = [self](flixel::tweens::FlxTween&) {
            if (CustomFadeTransition* t = self.get()) t->close();
        };
        flixel::tweens::FlxTween::tween(core::Value(transGradient),
                                        core::Value::object({{"y", transGradient->height + 50}}), duration, options);
    } else {
        transGradient->y = -transGradient->height;
        // A fade-out does not close itself; what follows is up to the callback.
        options.onComplete = [](flixel::tweens::FlxTween&) {
            if (finishCallback) {
                auto callback = finishCallback;
                callback();
            }
        };
        leTween = flixel::tweens::FlxTween::tween(core::Value(transGradient),
                                                  core::Value::object({{"y", transGradient->height + 50}}),
                                                  duration, options);
    }

    if (nextCamera) {
        transBlack->setCameras({nextCamera});
        transGradient->setCameras({nextCamera});
    }
    nextCamera = nullptr;
}

CustomFadeTransition::~CustomFadeTransition() = default;

void CustomFadeTransition::attachBlack() {
    if (!transBlack || !transGradient) return;
    if (isTransIn)
        transBlack->y = transGradient->y + transGradient->height;
    else
        transBlack->y = transGradient->y - transBlack->height;
}

void CustomFadeTransition::update(float elapsed) {
    attachBlack();
    MusicBeatSubstate::update(elapsed);
    attachBlack();
}

void CustomFadeTransition::destroy() {
    // The constructor sets leTween only for a fade-out, so ending one early still runs the
    // callback.
    if (leTween) {
        if (finishCallback) {
            // A copy: the callback may replace itself.
            auto callback = finishCallback;
            callback();
        }
        leTween->cancel();
        leTween = nullptr;
    }
    MusicBeatSubstate::destroy();
    transBlack = nullptr;
    transGradient = nullptr;
}

void CustomFadeTransition::resetForTests() {
    finishCallback = nullptr;
    nextCamera = nullptr;
}

} // namespace backend

using backend::CustomFadeTransition;

REFLECT(CustomFadeTransition, "backend.CustomFadeTransition", backend::MusicBeatSubstate)
    .ctor<double, bool>()
    .field("leTween", &CustomFadeTransition::leTween)
    .field("isTransIn", &CustomFadeTransition::isTransIn)
    .field("transBlack", &CustomFadeTransition::transBlack)
    .field("transGradient", &CustomFadeTransition::transGradient)
    .staticField("finishCallback", &CustomFadeTransition::finishCallback)
    .staticField("nextCamera", &CustomFadeTransition::nextCamera);
