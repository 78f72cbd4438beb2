/*
 * Shows a picture that eases vertically towards a slot and can alternate between two colours.
 * update does both jobs: it moves y a fraction of the remaining distance, then picks the colour
 * from the accumulated flash time. set_isFlashing resets that time and applies the starting
 * colour, so the setter and update share _flashingElapsed.
 */
#include "objects/MenuItem.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"

#include "flixel/FlxG.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <cmath>

namespace objects {

using flixel::util::FlxColor;

MenuItem::MenuItem(double x, double y, const std::string& weekName) : FlxSprite(x, y) {
    // Without an image for the name, no graphic is loaded and the item still takes part in the
    // layout.
    if (auto graphic = backend::Paths::image("storymenu/" + weekName)) loadGraphic(graphic);
    antialiasing = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
}

bool MenuItem::set_isFlashing(bool value) {
    isFlashing = value;
    _flashingElapsed = 0;
    set_color(value ? _flashColor : FlxColor::WHITE);
    return isFlashing;
}

void MenuItem::update(float elapsed) {
    FlxSprite::update(elapsed);
    // The fraction is capped at 1 so a long frame lands on the slot instead of overshooting. A
    // frame of 1/60 s covers about 17% of the distance, and one of 0.1 s (1.02 before the cap)
    // covers all of it. A targetY of 2 leads to y 720.
    const double t = std::clamp(elapsed * 10.2, 0.0, 1.0);
    y += (targetY * 120 + 480 - y) * t;

    if (!isFlashing) return;
    _flashingElapsed += elapsed;
    const auto n =
        static_cast<long long>(std::floor(_flashingElapsed * flixel::FlxG::updateFramerate() * flashes_ps));
    // Even counts show the highlight and odd ones white. The count starts at 0, which agrees with
    // the colour set_isFlashing has just applied.
    set_color(n % 2 == 0 ? _flashColor : FlxColor::WHITE);
}

} // namespace objects

REFLECT(objects::MenuItem, "objects.MenuItem", flixel::FlxSprite)
    .ctorFn([](core::Args args) -> core::Value {
        if (args.size() > 3) return {};
        const core::Value& name = core::detail::argAt(args, 2);
        return core::Value(core::make<objects::MenuItem>(core::detail::argAt(args, 0).toFloat(),
                                                         core::detail::argAt(args, 1).toFloat(),
                                                         name.isString() ? name.asString() : std::string()));
    })
    .field("targetY", &objects::MenuItem::targetY)
    .property(
        "isFlashing", [](objects::MenuItem& item) { return item.isFlashing; },
        [](objects::MenuItem& item, bool value) { item.set_isFlashing(value); })
    .field("_flashingElapsed", &objects::MenuItem::_flashingElapsed)
    .field("_flashColor", &objects::MenuItem::_flashColor)
    .field("flashes_ps", &objects::MenuItem::flashes_ps)
    .method("set_isFlashing", [](objects::MenuItem& item, core::Args args) {
        const core::Value& value = core::detail::argAt(args, 0);
        // Called without an argument, this switches flashing on, like the C++ default.
        return item.set_isFlashing(value.isNull() ? true : value.truthy());
    });
