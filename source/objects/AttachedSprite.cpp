/*
 * Builds a sprite that copies another sprite's place and, by switches, its look on each update.
 * The constructor chooses the graphic; the owner then sets sprTracker, and until that happens
 * update does only the base work.
 */
#include "objects/AttachedSprite.hpp"

#include "backend/ClientPrefs.hpp"
#include "backend/Paths.hpp"
#include "backend/SaveVariables.hpp"
#include "core/Reflect.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"

namespace objects {

AttachedSprite::AttachedSprite(const std::string& file, const std::string& anim, const std::string& library,
                               bool loop)
    : FlxSprite(0, 0) {
    if (!anim.empty()) {
        set_frames(backend::Paths::getSparrowAtlas(file, library));
        animation()->addByPrefix("idle", anim, 24, loop);
        animation()->play("idle");
    } else if (!file.empty()) {
        loadGraphic(backend::Paths::image(file, library));
    }
    // Smoothing is on when no preferences are loaded.
    antialiasing = backend::ClientPrefs::data ? backend::ClientPrefs::data->antialiasing : true;
    // Still until it takes the followed sprite's scroll factor.
    scrollFactor->set(0, 0);
}

void AttachedSprite::update(float elapsed) {
    // Runs first, so the followed position overrides any motion the base update applied.
    FlxSprite::update(elapsed);
    if (!sprTracker) return;
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    scrollFactor->set(sprTracker->scrollFactor->x, sprTracker->scrollFactor->y);
    if (copyAngle) set_angle(sprTracker->angle + angleAdd);
    // Multiplied, so a followed alpha of 0.8 with alphaMult 0.5 gives 0.4, and a hidden tracker
    // stays hidden. The angle is added to instead.
    if (copyAlpha) set_alpha(sprTracker->get_alpha() * alphaMult);
    if (copyVisible) set_visible(sprTracker->visible);
}

REFLECT(objects::AttachedSprite, "objects.AttachedSprite", flixel::FlxSprite)
    .ctor<std::string, std::string, std::string, bool>(0)
    .field("sprTracker", &AttachedSprite::sprTracker)
    .field("xAdd", &AttachedSprite::xAdd)
    .field("yAdd", &AttachedSprite::yAdd)
    .field("angleAdd", &AttachedSprite::angleAdd)
    .field("alphaMult", &AttachedSprite::alphaMult)
    .field("copyAngle", &AttachedSprite::copyAngle)
    .field("copyAlpha", &AttachedSprite::copyAlpha)
    .field("copyVisible", &AttachedSprite::copyVisible);

} // namespace objects
