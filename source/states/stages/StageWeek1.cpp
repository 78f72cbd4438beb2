/*
 * Draws the theatre scenery and runs a spotlight that follows a chart event. create() adds the
 * fixed scenery; the spotlight's three sprites are built by whichever comes first, eventPushed()
 * or eventCalled(), and a set vornhalLight marks them as built. eventCalled() then turns the
 * event's first number into a mode for spotlight(), which shows, re-aims or hides the set. Tweens
 * and timers started there can outlast the stage, so their callbacks hold weak references.
 */
#include "states/stages/StageWeek1.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/SaveVariables.hpp"
#include "objects/BGSprite.hpp"
#include "objects/Character.hpp"
#include "states/ChartEventRecord.hpp"
#include "states/stages/objects/VornhalFog.hpp"

#include "flixel/FlxG.hpp"
#include "flixel/tweens/FlxEase.hpp"
#include "flixel/tweens/FlxTween.hpp"
#include "flixel/util/FlxTimer.hpp"

#include "core/Reflect.hpp"

#include <cmath>

namespace states::stages {

using ::objects::BGSprite;

namespace {
const std::string kSpotlightEvent = "Vornhall Spotlight";
constexpr double kLightAlpha = 0.375;
constexpr double kZoomStep = 0.12;

// Resized to `factor` times its width (whole pixels), the height following.
void widen(BGSprite& sprite, double factor) {
    // The product is cut to whole pixels, and updateHitbox() has to follow so that width and
    // height match the new scale.
    sprite.setGraphicSize(static_cast<int>(sprite.width * factor));
    sprite.updateHitbox();
}
} // namespace

StageWeek1::StageWeek1() = default;
StageWeek1::~StageWeek1() = default;

void StageWeek1::create() {
    add(core::make<BGSprite>("stageback", -600, -200, 0.9, 0.9));

    auto front = core::make<BGSprite>("stagefront", -650, 600, 0.9, 0.9);
    widen(*front, 1.1);
    add(front);

    // Low quality stops here with just the wall and floor; when no settings are loaded, the full
    // scenery is built.
    if (backend::ClientPrefs::data && backend::ClientPrefs::data->lowQuality) return;

    auto leftLight = core::make<BGSprite>("stage_light", -125, -100, 0.9, 0.9);
    widen(*leftLight, 1.1);
    add(leftLight);
    auto rightLight = core::make<BGSprite>("stage_light", 1225, -100, 0.9, 0.9);
    widen(*rightLight, 1.1);
    rightLight->flipX = true;
    add(rightLight);

    auto curtains = core::make<BGSprite>("stagecurtains", -500, -300, 1.3, 1.3);
    widen(*curtains, 0.9);
    add(curtains);
}

void StageWeek1::eventPushed(states::ChartEventRecord& event) {
    // Built once: a second push (events merged from two files) must not stack a second set.
    if (event.event == kSpotlightEvent && !vornhalLight) buildSpotlight();
}

void StageWeek1::eventCalled(const std::string& eventName, const std::string&, const std::string&,
                             std::optional<double> flValue1, std::optional<double>, double) {
    if (eventName != kSpotlightEvent) return;
    // A script can fire the event by name without the chart ever pushing it.
    if (!vornhalLight) buildSpotlight();
    spotlight(spotlightMode(flValue1));
}

int StageWeek1::spotlightMode(std::optional<double> value) {
    // Adding 0.5 before the floor sends 1.5 to 2 and -0.5 to 0, where std::round would give -1.
    // NaN is caught first because casting it to int is undefined.
    const double v = value.value_or(0);
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::floor(v + 0.5));
}

void StageWeek1::buildSpotlight() {
    using flixel::FlxG;
    // The dimming sheet goes in first, so the light and fog are drawn over it. All three sprites
    // start hidden, which lets the set be built long before the event fires.
    vornhalBlack = core::make<BGSprite>(core::Value(), -800, -400, 0, 0);
    vornhalBlack->makeGraphic(2 * FlxG::width, 2 * FlxG::height, flixel::util::FlxColor::BLACK);
    vornhalBlack->set_alpha(0.25);
    vornhalBlack->set_visible(false);
    add(vornhalBlack);

    vornhalLight = core::make<BGSprite>("spotlight", 400, -400);
    vornhalLight->set_alpha(kLightAlpha);
    vornhalLight->set_blend(flixel::FlxSprite::BlendMode::ADD);
    vornhalLight->set_visible(false);
    add(vornhalLight);

    vornhalFog = core::make<objects::VornhalFog>();
    vornhalFog->set_visible(false);
    add(vornhalFog);
}

void StageWeek1::spotlight(int mode) {
    using flixel::tweens::FlxTween;
    const core::Value fog(vornhalFog);
    // Every mode outside 1 to 3 switches the spotlight off. The zoom change is relative: from 0.9,
    // mode 1 goes to 1.02 and this branch takes it back to 0.9, so the two belong in pairs.
    if (mode < 1 || mode > 3) {
        vornhalBlack->set_visible(false);
        vornhalLight->set_visible(false);
        set_defaultCamZoom(get_defaultCamZoom() - kZoomStep);
        flixel::tweens::TweenOptions options;
        core::WeakRef<objects::VornhalFog> weakFog(vornhalFog);
        options.onComplete = [weakFog](FlxTween&) {
            // The fog is hidden only after its 0.7 second fade; hiding it at once would cut the
            // fade off.
            if (auto f = weakFog.lock()) f->set_visible(false);
        };
        FlxTween::tween(fog, core::Value::object({{"alpha", 0}}), 0.7, options);
        return;
    }

    // Modes 2 and 3 skip this block: they re-aim a light that an earlier mode 1 made visible,
    // without zooming in again.
    if (mode == 1) {
        vornhalBlack->set_visible(true);
        vornhalLight->set_visible(true);
        vornhalFog->set_visible(true);
        set_defaultCamZoom(get_defaultCamZoom() + kZoomStep);
    }

    // Blanks the light for 0.12 seconds, so it blinks whenever it is aimed.
    vornhalLight->set_alpha(0);
    core::WeakRef<BGSprite> weakLight(vornhalLight);
    flixel::util::FlxTimer::wait(0.12, [weakLight] {
        if (auto light = weakLight.lock()) light->set_alpha(kLightAlpha);
    });

    if (core::Ref<::objects::Character> target = mode == 3 ? get_boyfriend() : get_dad()) {
        // Centres the light on the singer and puts its lower edge 50 below theirs. With y 100,
        // height 400 and a light 700 high, y becomes -150 and the edge lies at 550, against the
        // singer's 500. Without a singer the light stays where it was.
        vornhalLight->x = target->getGraphicMidpoint()->x - vornhalLight->width / 2;
        vornhalLight->y = target->y + target->height - vornhalLight->height + 50;
    }

    flixel::tweens::TweenOptions options;
    options.ease = flixel::tweens::FlxEase::quadInOut;
    FlxTween::tween(fog, core::Value::object({{"alpha", 0.7}}), 1.5, options);
}

} // namespace states::stages

using states::stages::StageWeek1;

REFLECT(StageWeek1, "states.stages.StageWeek1", backend::BaseStage)
    .ctorFn([](core::Args) -> core::Value {
        return core::Convert<core::Ref<StageWeek1>>::to(backend::BaseStage::add<StageWeek1>());
    })
    .field("vornhalBlack", &StageWeek1::vornhalBlack)
    .field("vornhalLight", &StageWeek1::vornhalLight)
    .field("vornhalFog", &StageWeek1::vornhalFog);
