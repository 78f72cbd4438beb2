/*
 * Builds a scenery sprite that is either animated from an atlas or a still image. The first
 * animation listed becomes idleAnim, which dance plays again; a still image has none, so dance
 * does nothing unless one is set later.
 */
#include "objects/BGSprite.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"

#include "core/Reflect.hpp"

namespace objects {

BGSprite::BGSprite(const core::Value& image, double x, double y, double scrollX, double scrollY,
                   const std::optional<std::vector<std::string>>& animArray, bool loop)
    : FlxSprite(x, y) {
    const std::string key = image.isString() ? image.asString() : std::string();
    // An empty list still loads the atlas but starts no animation.
    if (animArray) {
        set_frames(backend::Paths::getSparrowAtlas(key));
        for (const std::string& name : *animArray) {
            animation()->addByPrefix(name, name, 24, loop);
            // True only for the first name, so later ones are added without being played.
            if (idleAnim.isNull()) {
                idleAnim = name;
                animation()->play(name);
            }
        }
    } else {
        if (image.isString()) {
            if (core::Ref<FlxGraphic> graphic = backend::Paths::image(key)) loadGraphic(graphic);
        }
        // A still image has nothing to animate, so its update is skipped; motion such as velocity
        // needs active turned back on.
        active = false;
    }
    scrollFactor->set(scrollX, scrollY);
    antialiasing = backend::ClientPrefs::data && backend::ClientPrefs::data->antialiasing;
}

void BGSprite::dance(bool forceplay) {
    if (idleAnim.isString()) animation()->play(idleAnim.asString(), forceplay);
}

} // namespace objects

using objects::BGSprite;

REFLECT(BGSprite, "objects.BGSprite", flixel::FlxSprite)
    .ctorFn([](core::Args args) -> core::Value {
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : core::Value(); };
        const core::Value list = arg(5);
        std::optional<std::vector<std::string>> names;
        // Anything but an array leaves names empty and gives a still image.
        if (list.isArray()) names = core::Convert<std::vector<std::string>>::from(list);
        // Missing positions default to 0 and missing scroll factors to 1.
        return core::Value(core::make<BGSprite>(arg(0).isString() ? arg(0) : core::Value(), arg(1).toFloat(0),
                                                arg(2).toFloat(0), arg(3).toFloat(1), arg(4).toFloat(1),
                                                names, arg(6).truthy()));
    })
    .field("idleAnim", &BGSprite::idleAnim)
    .method("dance",
            [](BGSprite& sprite, core::Args args) { sprite.dance(!args.empty() && args[0].truthy()); });
